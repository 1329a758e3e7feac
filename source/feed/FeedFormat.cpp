#include "feed/FeedFormat.h"

namespace marlek
{
std::optional<FeedData> parseFeedText (const juce::String& text)
{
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
