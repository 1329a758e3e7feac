#include "feed/FeedFormat.h"

#include "presets/NumberText.h"

#include <limits>

namespace marlek
{
namespace
{
// JUCE's JSON parser recurses once per nesting level, so an answer made of nothing but
// brackets overflows the thread's stack long before it reaches the size limit. A feed
// is two levels deep; this leaves ample room for members it ignores.
constexpr int maxNestingDepth = 64;

bool isDigit (juce::juce_wchar c) { return juce::CharacterFunctions::isDigit (c); }

// JUCE's JSON parser reads a number's digits into a 64-bit integer and readDoubleValue its
// exponent into an int, neither checking for overflow, so every run of digits outside strings
// is held to the bounds of isSafeNumberText. The run's kind shows in the two characters
// before it: after a point that follows a digit it is a fraction, which readDoubleValue skips
// past without counting; after an "e" (and a sign) it is an exponent; anything else the
// parser may read as an integer, "-.5" included.
int longestDigitRunAfter (juce::juce_wchar beforePrevious, juce::juce_wchar previous)
{
    if (previous == '.' && isDigit (beforePrevious))
        return std::numeric_limits<int>::max();
    if (previous == 'e' || previous == 'E'
        || ((previous == '+' || previous == '-') && (beforePrevious == 'e' || beforePrevious == 'E')))
        return longestExponentDigits;
    return longestIntegerDigits;
}

// Follows the parser's own reading of strings (double or single quotes, a backslash
// escaping the next character), so brackets and digits inside texts do not count. Up to
// the point where the parser would give up, the depth is exactly its recursion depth.
bool isTooDeepOrTooLongForTheParser (const juce::String& text)
{
    int depth = 0;
    juce::juce_wchar openQuote = 0;
    juce::juce_wchar previous = 0, beforePrevious = 0;
    int digitRun = 0, longestDigitRun = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (openQuote != 0)
        {
            if (c == '\\' && ! p.isEmpty())
                p.getAndAdvance();
            else if (c == openQuote)
                openQuote = 0;
            previous = beforePrevious = 0;
            continue;
        }

        if (isDigit (c))
        {
            if (digitRun++ == 0)
                longestDigitRun = longestDigitRunAfter (beforePrevious, previous);
            if (digitRun > longestDigitRun)
                return true;
        }
        else
        {
            digitRun = 0;
        }

        if (c == '"' || c == '\'')
        {
            openQuote = c;
        }
        else if (c == '{' || c == '[')
        {
            if (++depth > maxNestingDepth)
                return true;
        }
        else if (c == '}' || c == ']')
        {
            --depth;
        }

        beforePrevious = previous;
        previous = c;
    }

    return false;
}
} // namespace

std::optional<FeedData> parseFeedText (const juce::String& text)
{
    if (isTooDeepOrTooLongForTheParser (text))
        return std::nullopt;

    const auto document = juce::JSON::parse (text);

    // var::isObject() also holds for arrays, so ask for the object itself.
    auto* root = document.getDynamicObject();

    if (root == nullptr)
        return std::nullopt;

    FeedData result;

    if (auto* news = root->getProperty ("news").getDynamicObject())
    {
        result.newsText = news->getProperty ("text").toString();
        result.newsUrl = news->getProperty ("url").toString();
    }

    result.latestVersion = root->getProperty ("latestVersion").toString();
    result.downloadUrl = root->getProperty ("downloadUrl").toString();
    return result;
}
} // namespace marlek
