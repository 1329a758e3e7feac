#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace marlek
{
inline const juce::String presetFileExtension { ".marlekpreset" };
inline const juce::String presetRootTag { "MarlekPreset" };
// The processor's parameter tree type, also the element that holds a preset's values.
inline const juce::String parameterTreeType { "MarlekParameters" };

// A preset document: root "MarlekPreset" (name, category, version) holding a copy of the
// parameter tree with the current values, in JUCE's default XML text format. Of the copy's
// elements naming a parameter only the one holding its value is written, and foreign content
// only where the document still passes the scan's limits (see dropForeignContentThatDoesNotFit).
juce::String buildPresetXml (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                             const juce::String& category);

// The file called `leafName` directly inside `folder`, or nothing when the name would not name
// such a file: empty, made only of dots and spaces (the folder itself or its parent, also after
// Windows drops trailing dots and spaces; JUCE's directory scan skips such names too), or
// holding a separator. Unlike File::getChildFile, a
// leading "~" or "/" is never read as a path of its own.
std::optional<juce::File> childFileNamed (const juce::File& folder, const juce::String& leafName);

// Writes text with CRLF line ends through a temporary file that then replaces the target.
bool writePresetText (const juce::File& target, const juce::String& text);
} // namespace marlek
