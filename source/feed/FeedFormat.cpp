#include "feed/FeedFormat.h"

namespace marlek
{
namespace
{
// JUCE's JSON parser recurses once per nesting level, so an answer made of nothing but
// brackets overflows the thread's stack long before it reaches the size limit. A feed
// is two levels deep; this leaves ample room for members it ignores.
constexpr int maxNestingDepth = 64;

// Follows the parser's own reading of strings (double or single quotes, a backslash
// escaping the next character), so brackets inside texts do not count. Up to the
// point where the parser would give up, this is exactly its recursion depth.
bool isNestedDeeperThan (const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar openQuote = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (openQuote != 0)
        {
            if (c == '\\' && ! p.isEmpty())
                p.getAndAdvance();
            else if (c == openQuote)
                openQuote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            openQuote = c;
        }
        else if (c == '{' || c == '[')
        {
            if (++depth > maxDepth)
                return true;
        }
        else if (c == '}' || c == ']')
        {
            --depth;
        }
    }

    return false;
}
} // namespace

std::optional<FeedData> parseFeedText (const juce::String& text)
{
    if (isNestedDeeperThan (text, maxNestingDepth))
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
