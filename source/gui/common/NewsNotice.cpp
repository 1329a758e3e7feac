#include "gui/common/NewsNotice.h"

#include "feed/VersionCompare.h"
#include "gui/common/SiteLink.h"
#include "gui/common/WebLink.h"

namespace marlek::gui
{
namespace
{
// The feed comes from the network: a link the browser must not be handed is dropped here,
// so the strip keeps the normal cursor and ignores clicks instead.
juce::String safeFeedLink (const juce::String& link)
{
    return isOpenableWebLink (link) ? link : juce::String();
}
} // namespace

NewsNotice newsNoticeFor (const FeedData& feed)
{
    if (isNewerVersion (feed.latestVersion, runningVersion))
    {
        auto link = safeFeedLink (feed.downloadUrl);
        if (link.isEmpty())
            link = buildSiteLink (SiteLink::download, "update");
        return { "Update available: v" + feed.latestVersion + " >", link };
    }

    if (feed.newsText.isNotEmpty())
        return { feed.newsText + " >", safeFeedLink (feed.newsUrl) };

    return { "Presets, updates & tips >", buildSiteLink (SiteLink::home, "news") };
}
} // namespace marlek::gui
