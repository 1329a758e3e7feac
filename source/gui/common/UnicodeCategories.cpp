/*
 * Answers whether a character lies in a fixed table of code point ranges, by binary search.
 */
#include "gui/common/UnicodeCategories.h"

#include <algorithm>
#include <iterator>

namespace marlek::gui
{
namespace
{
// Both ends are inclusive, so a single character has first equal to last.
struct CodePointRange
{
    juce::juce_wchar first, last;
};

// Every code point of the categories Cc, Cf, Zs, Zl and Zp in Unicode 15, in ascending order.
constexpr CodePointRange controlFormatOrSeparatorRanges[] = {
    { 0x0000, 0x0020 },   { 0x007f, 0x00a0 },   { 0x00ad, 0x00ad },   { 0x0600, 0x0605 },   { 0x061c, 0x061c },
    { 0x06dd, 0x06dd },   { 0x070f, 0x070f },   { 0x0890, 0x0891 },   { 0x08e2, 0x08e2 },   { 0x1680, 0x1680 },
    { 0x180e, 0x180e },   { 0x2000, 0x200f },   { 0x2028, 0x202f },   { 0x205f, 0x2064 },   { 0x2066, 0x206f },
    { 0x3000, 0x3000 },   { 0xfeff, 0xfeff },   { 0xfff9, 0xfffb },   { 0x110bd, 0x110bd }, { 0x110cd, 0x110cd },
    { 0x13430, 0x1343f }, { 0x1bca0, 0x1bca3 }, { 0x1d173, 0x1d17a }, { 0xe0001, 0xe0001 }, { 0xe0020, 0xe007f },
};
} // namespace

bool isControlFormatOrSeparator (juce::juce_wchar c)
{
    const auto* end = std::end (controlFormatOrSeparatorRanges);
    // Finds the first range that ends at or after c, which needs the table ascending and without
    // overlaps. For 0x41 that is 0x7f to 0xa0, which starts too late, so the answer is false;
    // 0x2003 falls inside 0x2000 to 0x200f. Past the last range the search gives end, which must
    // not be read.
    const auto* range = std::lower_bound (std::begin (controlFormatOrSeparatorRanges), end, c,
                                          [] (const CodePointRange& r, juce::juce_wchar value) { return r.last < value; });
    return range != end && range->first <= c;
}
} // namespace marlek::gui
