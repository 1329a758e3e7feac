/*
 * Walks a preset folder recursively and collects the preset files that really lie in it. The walk
 * and the single-file check share one link test, which compares resolved paths, so a file saved
 * alone is judged as a full scan would judge it. Both resolve the folder first and give up when
 * that fails.
 */
#include "presets/PresetFolderScan.h"

#include "presets/PresetFiles.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
#endif

namespace marlek
{
namespace
{
// Where a path really leads, with every link along it resolved; empty when it leads nowhere.
juce::File resolvedFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.getLinkedTarget();
#else
    char resolved[PATH_MAX];
    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::File (juce::String (juce::CharPointer_UTF8 (resolved)));
#endif
}

bool isPresetFileName (const juce::String& fileName)
{
    return fileName.matchesWildcard ("*" + presetFileExtension, ! juce::File::areFileNamesCaseSensitive());
}

bool isFileLinkInside (const juce::File& file, const juce::File& realFolder)
{
    // A plain file needs no resolving, as callers have ruled out folder links above it. A dangling
    // link resolves to an empty path, which is inside nothing.
    return ! file.isSymbolicLink() || resolvedFile (file).isAChildOf (realFolder);
}

void addPresetFilesBelow (const juce::File& directory, const juce::File& realFolder, juce::Array<juce::File>& found)
{
    // One level at a time, so the link test below runs before a subfolder is entered.
    for (const auto& item : juce::RangedDirectoryIterator (directory, false, "*", juce::File::findFilesAndDirectories,
                                                           juce::File::FollowSymlinks::no))
    {
        const auto& file = item.getFile();
        // A folder named "x.marlekpreset" is descended, never listed.
        if (item.isDirectory())
        {
            if (! file.isSymbolicLink())
                addPresetFilesBelow (file, realFolder, found);
        }
        else if (isPresetFileName (file.getFileName()) && isFileLinkInside (file, realFolder))
        {
            found.add (file);
        }
    }
}
} // namespace

juce::Array<juce::File> findPresetFilesInside (const juce::File& folder)
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;

    // If /p links to /data/p, links inside resolve below /data/p and would not match the
    // unresolved /p.
    const auto realFolder = resolvedFile (folder);
    if (realFolder != juce::File())
        addPresetFilesBelow (folder, realFolder, found);
    return found;
}

bool isFoundInside (const juce::File& file, const juce::File& folder)
{
    // Being below the folder also guarantees that the climb ends.
    if (! file.isAChildOf (folder) || ! folder.isDirectory())
        return false;

    // For folder/A/B/file this checks B, then A; the folder itself may be a link.
    for (auto directory = file.getParentDirectory(); directory != folder; directory = directory.getParentDirectory())
        if (directory.isSymbolicLink())
            return false;

    const auto realFolder = resolvedFile (folder);
    return realFolder != juce::File() && isFileLinkInside (file, realFolder);
}
} // namespace marlek
