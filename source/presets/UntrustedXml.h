#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace marlek
{
// JUCE's XML reader recurses once per nested element and expands the entities that a document
// type declares without any limit, so a crafted preset file, pack entry or state block could
// overflow the stack. No preset or plug-in state declares a document type or holds anywhere
// near this many elements.
inline constexpr int largestXmlElementCount = 512;

// False for text that declares a document type or opens more elements than any preset could.
bool isSafeToParseXml (const juce::String& text);

// The parsed document, or nothing when the text does not parse or is not safe to parse.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::File& file);
} // namespace marlek
