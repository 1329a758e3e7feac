#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace marlek
{
// The XML document of a plug-in state block in the framing of copyXmlToBinary: "VC2!", the
// text's length, the text, a zero byte. Unlike getXmlFromBinary it checks the bytes before
// anything reads them as text, since the block may come from a crafted project: nothing when
// the framing is wrong, the text is not valid UTF-8 or larger than largestXmlDocumentBytes,
// or it is not safe to parse (see parseUntrustedXml). A direct child whose "value" is not a
// finite number is dropped, so its parameter restores as if the block had no value for it.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace marlek
