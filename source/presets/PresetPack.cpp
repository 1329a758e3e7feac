#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "presets/UntrustedXml.h"

#include <optional>

namespace
{
// Far beyond any preset (a full one is a few kilobytes); larger entries are skipped unread.
constexpr juce::int64 largestPackEntryBytes = 1024 * 1024;

bool isPresetEntryName (const juce::String& entryName)
{
    return entryName.endsWithIgnoreCase (marlek::presetFileExtension);
}

// The entry's own file name without folders or extension; archives may use either separator.
juce::String entryBaseName (const juce::String& entryName)
{
    const auto lastSeparator = juce::jmax (entryName.lastIndexOfChar ('/'), entryName.lastIndexOfChar ('\\'));
    const auto fileName = entryName.substring (lastSeparator + 1);
    const auto dot = fileName.lastIndexOfChar ('.');
    return dot >= 0 ? fileName.substring (0, dot) : fileName;
}

// Reads at most the size limit, whatever the entry's header claims, so that a crafted archive
// cannot make the import hold a huge entry in memory.
std::optional<juce::String> readEntryText (juce::ZipFile& zip, int index)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->isSymbolicLink || entry->uncompressedSize > largestPackEntryBytes)
        return std::nullopt;

    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
    if (stream == nullptr)
        return juce::String();

    juce::MemoryBlock content;
    stream->readIntoMemoryBlock (content, (ssize_t) largestPackEntryBytes + 1);
    if ((juce::int64) content.getSize() > largestPackEntryBytes)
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

    juce::ZipFile zip (new juce::FileInputSource (zipFile));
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
        return "No Marlek presets found in " + zipFile.getFileName() + ".";

    rescan();
    notifyChange();
    return {};
}
