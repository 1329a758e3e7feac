#include "presets/UntrustedXml.h"

#include "presets/NumberText.h"
#include "presets/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace marlek
{
namespace
{
using TextPointer = juce::String::CharPointerType;

// Just after the XML declaration when the text opens with one (white space may come first),
// else the start of the text. The files we write begin with it; it ends at its first "?>".
TextPointer afterLeadingDeclaration (TextPointer start)
{
    const auto declaration = start.findEndOfWhitespace();
    if (declaration.compareUpTo (juce::CharPointer_ASCII ("<?xml"), 5) != 0)
        return start;

    const auto afterName = declaration + 5;
    if (! (afterName.isWhitespace() || *afterName == '?'))
        return start;

    const auto close = afterName.indexOf (juce::CharPointer_ASCII ("?>"));
    if (close < 0)
        return start;

    return afterName + (close + 2);
}

bool hasBase64Attribute (const juce::XmlElement& element)
{
    const auto count = element.getNumAttributes();
    for (int i = 0; i < count; ++i)
        if (element.getAttributeName (i).startsWith ("base64:"))
            return true;

    for (const auto* child : element.getChildIterator())
        if (hasBase64Attribute (*child))
            return true;

    return false;
}

bool hasDuplicatedAttribute (const juce::XmlElement& element)
{
    const auto count = element.getNumAttributes();
    std::vector<juce::String> names;
    names.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        names.push_back (element.getAttributeName (i));

    std::sort (names.begin(), names.end());
    return std::adjacent_find (names.begin(), names.end()) != names.end();
}

void removeElementsWithDuplicatedAttributes (juce::XmlElement& parent)
{
    for (auto* child = parent.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (hasDuplicatedAttribute (*child))
            parent.removeChildElement (child, true);
        else
            removeElementsWithDuplicatedAttributes (*child);
        child = next;
    }
}
} // namespace

bool isSafeToParseXml (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > (size_t) largestXmlDocumentBytes)
        return false;

    // Counts every '<' that could open an element and every '=' that could follow an
    // attribute name, wherever they stand: upper bounds that cannot be fooled by markup
    // hidden in attribute values or comments.
    int elementCount = 0;
    int attributeCount = 0;
    for (auto p = afterLeadingDeclaration (text.getCharPointer()); ! p.isEmpty(); ++p)
    {
        if (*p == '=')
        {
            if (++attributeCount > largestXmlAttributeCount)
                return false;
            continue;
        }

        if (*p != '<')
            continue;

        const auto next = p[1];
        if (next == '/')
            continue;

        if (next == '?')
            return false;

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

    auto root = juce::parseXML (text);
    if (root == nullptr || hasBase64Attribute (*root) || hasDuplicatedAttribute (*root))
        return nullptr;

    removeElementsWithDuplicatedAttributes (*root);
    return root;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::File& file)
{
    const auto bytes = readRegularFile (file, (size_t) largestXmlDocumentBytes);
    if (! bytes.has_value())
        return nullptr;

    // Checks the bytes as UTF-8 and reads them as Latin-1 otherwise, as loadFileAsString does.
    return parseUntrustedXml (juce::String::createStringFromData (bytes->getData(), (int) bytes->getSize()));
}

std::optional<float> finiteFloatAttribute (const juce::XmlElement& element, const juce::String& name)
{
    const auto read = safeDoubleValue (element.getStringAttribute (name));
    if (! read.has_value())
        return std::nullopt;

    const auto value = *read;
    if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
        return std::nullopt;
    return (float) value;
}
} // namespace marlek
