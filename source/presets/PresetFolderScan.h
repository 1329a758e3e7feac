#pragma once

#include <juce_core/juce_core.h>

namespace marlek
{
// Every file below `folder`, at any depth, whose name matches "*.marlekpreset" by the platform's
// case rule (hidden files included); nothing when the folder is missing.
//
// The scan stays inside the folder: a link to a folder is never descended, wherever it leads (so
// a link to "/" or back up the tree costs nothing), and a link to a file is listed only when it
// resolves to a file inside the folder. The folder itself may be a link.
juce::Array<juce::File> findPresetFilesInside (const juce::File& folder);

// True when findPresetFilesInside would list this file (given a preset file name): it lies below
// the folder with no link to a folder on the way, and is no link that leads out of the folder.
bool isFoundInside (const juce::File& file, const juce::File& folder);
} // namespace marlek
