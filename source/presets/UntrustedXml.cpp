#include "presets/UntrustedXml.h"

namespace marlek
{
bool isSafeToParseXml (const juce::String& text)
{
    // Counts every '<' that could open an element, wherever it stands: an upper bound on the
    // nesting that cannot be fooled by markup hidden in attribute values or comments.
    int elementCount = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '<')
            continue;

        const auto next = p[1];
        if (next == '/' || next == '?')
            continue;

        if (next == '!')
        {
            if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) != 0
                && p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) != 0)
                return false;
            continue;
        }

        if (++elementCount > largestXmlElementCount)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (! isSafeToParseXml (text))
        return nullptr;
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::File& file)
{
    return parseUntrustedXml (file.loadFileAsString());
}
} // namespace marlek
