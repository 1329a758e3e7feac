#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "presets/UntrustedXml.h"

#include <optional>

namespace
{
// Far beyond any preset (a full one is a few kilobytes); larger entries are skipped unread.
constexpr juce::int64 largestPackEntryBytes = 1024 * 1024;

// A real pack holds tens of presets of about a kilobyte each. Beyond either limit the archive
// is refused whole before anything is written: a few kilobytes of zip can point hundreds of
// directory records at one entry that inflates to a megabyte.
constexpr int largestPackPresetCount = 2000;
constexpr juce::int64 largestPackTotalBytes = 64 * 1024 * 1024;

bool isPresetEntryName (const juce::String& entryName)
{
    return entryName.endsWithIgnoreCase (marlek::presetFileExtension);
}

// An entry that the import reads at all; the others are skipped without a look.
bool isReadableEntry (const juce::ZipFile::ZipEntry& entry)
{
    return ! entry.isSymbolicLink && entry.uncompressedSize >= 0 && entry.uncompressedSize <= largestPackEntryBytes;
}

// Counts the preset entries and adds up the sizes the archive declares for those it would
// read. readEntryText never takes more than the declared size, so the sum bounds what the
// import can write.
bool isWithinPackLimits (const juce::ZipFile& zip)
{
    int presetCount = 0;
    juce::int64 declaredBytes = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr || ! isPresetEntryName (entry->filename))
            continue;

        if (++presetCount > largestPackPresetCount)
            return false;

        if (isReadableEntry (*entry))
            declaredBytes += entry->uncompressedSize;

        if (declaredBytes > largestPackTotalBytes)
            return false;
    }
    return true;
}

// The entry's own file name without folders or extension; archives may use either separator.
juce::String entryBaseName (const juce::String& entryName)
{
    const auto lastSeparator = juce::jmax (entryName.lastIndexOfChar ('/'), entryName.lastIndexOfChar ('\\'));
    const auto fileName = entryName.substring (lastSeparator + 1);
    const auto dot = fileName.lastIndexOfChar ('.');
    return dot >= 0 ? fileName.substring (0, dot) : fileName;
}

// Reads at most the size the archive's directory declares (itself within the size limit),
// which is what the pack limits counted. JUCE's reader stops there by itself only when that
// size is not 0, and the data may inflate to far more.
std::optional<juce::String> readEntryText (juce::ZipFile& zip, int index)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || ! isReadableEntry (*entry))
        return std::nullopt;

    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
    if (stream == nullptr)
        return juce::String();

    const auto declaredBytes = entry->uncompressedSize;
    juce::MemoryBlock content;
    stream->readIntoMemoryBlock (content, (ssize_t) declaredBytes + 1);
    if ((juce::int64) content.getSize() > declaredBytes)
        return std::nullopt;

    return juce::String::createStringFromData (content.getData(), (int) content.getSize());
}

// The folder for a pack's category, always directly inside the preset folder. A category that
// would name the preset folder itself or its parent falls back as if the pack gave none.
juce::File categoryFolder (const juce::File& presetsFolder, const juce::String& category,
                           const juce::String& packName)
{
    const auto legal = juce::File::createLegalFileName (category);
    if (legal.isEmpty())
        return presetsFolder;

    if (const auto folder = marlek::childFileNamed (presetsFolder, legal))
        return *folder;

    if (const auto folder = marlek::childFileNamed (presetsFolder, juce::File::createLegalFileName (packName)))
        return *folder;

    return presetsFolder.getChildFile ("Imported");
}
} // namespace

juce::String PresetLibrary::importPack (const juce::File& zipFile)
{
    const auto presetsFolder = getPresetsFolder();
    const auto packName = zipFile.getFileNameWithoutExtension();

    const auto nothingInstalled = "No Marlek presets found in " + zipFile.getFileName() + ".";

    juce::ZipFile zip (new juce::FileInputSource (zipFile));
    if (! isWithinPackLimits (zip))
        return nothingInstalled;

    int written = 0;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr || ! isPresetEntryName (entry->filename))
            continue;

        const auto text = readEntryText (zip, i);
        if (! text.has_value())
            continue;

        const auto root = marlek::parseUntrustedXml (*text);
        if (root == nullptr || ! root->hasTagName (marlek::presetRootTag))
            continue;

        const auto category = root->hasAttribute ("category") ? root->getStringAttribute ("category") : packName;
        const auto name = root->hasAttribute ("name") ? root->getStringAttribute ("name")
                                                      : entryBaseName (entry->filename);

        const auto folder = categoryFolder (presetsFolder, category, packName);
        const auto target = marlek::childFileNamed (folder, juce::File::createLegalFileName (name)
                                                                + marlek::presetFileExtension);
        if (! target.has_value() || ! target->isAChildOf (presetsFolder))
            continue;

        if (folder.createDirectory().failed())
            continue;

        if (marlek::writePresetText (*target, *text))
            ++written;
    }

    if (written == 0)
        return nothingInstalled;

    rescan();
    notifyChange();
    return {};
}
