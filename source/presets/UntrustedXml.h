#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace marlek
{
// JUCE's XML reader recurses once per nested element and expands the entities that a document
// type declares without any limit, so a crafted preset file, pack entry or state block could
// overflow the stack. No preset or plug-in state declares a document type or holds anywhere
// near this many elements.
inline constexpr int largestXmlElementCount = 512;

// Reading, checking and storing an element's attributes costs time that grows with the square
// of their number (JUCE's string pool and its linear attribute lists). A real state or preset
// has about 55.
inline constexpr int largestXmlAttributeCount = 1024;

// A real state or preset file is one or two kilobytes.
inline constexpr int largestXmlDocumentBytes = 256 * 1024;

// False for text that JUCE's XML reader cannot be trusted with: larger than any preset, with
// a document type, a processing instruction other than a leading XML declaration (JUCE loops
// for ever on one followed by text inside an element), or more elements or attributes than
// any preset could hold.
bool isSafeToParseXml (const juce::String& text);

// The parsed document, or nothing when the text does not parse, is not safe to parse, or
// carries an attribute whose name starts with "base64:" (ValueTree::fromXml would decode it
// into a block of whatever size its text claims). Elements with a duplicated attribute are
// unusable, since readers disagree on which of the two counts: they are removed with
// everything inside them, and a document whose root has one gives nothing.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

// The same for a file, read only when it is a regular file of at most largestXmlDocumentBytes
// (a named pipe in the preset folder would block the reader for ever).
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::File& file);

// The attribute read as a number the way JUCE reads it (missing or non-numeric text reads as
// 0), or nothing when that number is not finite as a 32-bit float ("nan", "inf", 1e999, 1e39)
// or its text has more digits than JUCE reads safely (see isSafeNumberText).
std::optional<float> finiteFloatAttribute (const juce::XmlElement& element, const juce::String& name);
} // namespace marlek
