/*
 * Takes the XML text out of a binary state block and parses it only after its framing, size and
 * encoding have been checked. parseStateBlock returns null at the first check that fails. A parsed
 * document then loses its direct children with unusable values, while the rest of it is kept.
 */
#include "processor/StateBlock.h"

#include "presets/UntrustedXml.h"

#include <cstring>

namespace marlek
{
namespace
{
constexpr juce::uint32 stateMagicNumber = 0x21324356; // "VC2!"

void dropChildrenWithNonFiniteValues (juce::XmlElement& root)
{
    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the removal, which deletes the child and its link to the next one.
        auto* next = child->getNextElement();
        if (child->hasAttribute ("value") && ! finiteFloatAttribute (*child, "value").has_value())
            root.removeChildElement (child, true);
        child = next;
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    // The first 8 bytes are the magic number and the length, so a block of 8 bytes or fewer has no
    // text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != stateMagicNumber)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // A stored length of 2^31 or more turns negative in the cast and is refused here too.
    if (length <= 0)
        return nullptr;

    // As in getXmlFromBinary: a length beyond the data is cut to the data, and the text ends
    // at its first zero byte.
    const auto* bytes = static_cast<const char*> (data) + 8;
    // With 108 bytes of data and a stored length of 500, 100 bytes are available.
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, length);
    const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, available));
    const auto textBytes = zero != nullptr ? (size_t) (zero - bytes) : available;

    if (textBytes == 0 || textBytes > (size_t) largestXmlDocumentBytes
        || ! juce::CharPointer_UTF8::isValidString (bytes, (int) textBytes))
        return nullptr;

    auto xml = parseUntrustedXml (juce::String::fromUTF8 (bytes, (int) textBytes));
    if (xml != nullptr)
        dropChildrenWithNonFiniteValues (*xml);
    return xml;
}
} // namespace marlek
