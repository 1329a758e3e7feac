/*
 * Checks which text and link the news strip offers, in two stages. The first test feeds plain data
 * to newsNoticeFor() and compares the notice it picks. The second sends JSON through the shared
 * feed into a live PedalView, waits for the strip to change, then clicks it and looks at what was
 * asked to open.
 */
#include "GuiTestSupport.h"
#include "PedalViewProbe.h"
#include "PedalViewTestSupport.h"
#include "RecordingOpeners.h"

#include "feed/SiteSettings.h"
#include "gui/common/NewsNotice.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
const juce::String site = marlek::siteBaseUrl;
// The campaign name is appended last. A fragment has to follow the whole query, so the download
// link ends in "utm_campaign=update#download".
const juce::String query = "?utm_source=marlek&utm_medium=plugin&utm_campaign=";
} // namespace

TEST (NewsNotice, updateBeatsNewsWhichBeatsTheStandingInvitation)
{
    const juce::String invitationLink = site + "/marlek/" + query + "news";
    const juce::String productDownload = site + "/marlek/" + query + "update#download";
    const struct
    {
        const char* what;
        // Filled in the order news text, news link, latest version, download link.
        marlek::FeedData feed;
        juce::String text, link;
    } cases[] {
        { "newer version with news", { "New pack out", "https://news.example/pack", "1.0.1", "https://dl.example/marlek-1.0.1.zip" },
          "Update available: v1.0.1 >", "https://dl.example/marlek-1.0.1.zip" },
        { "newer version, no download link", { "", "", "1.0.1", "" }, "Update available: v1.0.1 >", productDownload },
        { "two-part newer version", { "", "", "1.1", "" }, "Update available: v1.1 >", productDownload },
        { "same version", { "New pack out", "https://news.example/pack", "1.0.0", "https://dl.example/x.zip" },
          "New pack out >", "https://news.example/pack" },
        { "older version", { "New pack out", "https://news.example/pack", "0.9.9", "https://dl.example/x.zip" },
          "New pack out >", "https://news.example/pack" },
        { "same version written longer", { "", "", "1.0.0.0", "https://dl.example/x.zip" }, "Presets, updates & tips >", invitationLink },
        { "news without link", { "Tour dates", "", "", "" }, "Tour dates >", "" },
        { "empty feed", {}, "Presets, updates & tips >", invitationLink },
        { "link only, no text", { "", "https://news.example/pack", "", "" }, "Presets, updates & tips >", invitationLink },
        // Feed links come from the network: anything but plain http(s) counts as missing.
        { "news linking a local file", { "Click me", "file:///usr/bin/xterm", "", "" }, "Click me >", "" },
        { "news linking a script", { "Click me", "javascript:alert(1)", "", "" }, "Click me >", "" },
        { "news link with a shell quote", { "Click me", "https://x.example/\"; id; \"", "", "" }, "Click me >", "" },
        { "update linking a program", { "", "", "2.0", "/usr/bin/xterm" }, "Update available: v2.0 >", productDownload },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto notice = marlek::gui::newsNoticeFor (c.feed);
        EXPECT_EQ (notice.text, c.text);
        // A rejected link has two outcomes. News keeps its text and ends up with an empty link,
        // whereas an update falls back to the product's download page, so the update rows still
        // lead somewhere.
        EXPECT_EQ (notice.link, c.link);
    }
}

TEST (NewsStrip, followsTheFeedFromTheFirstFrameAndOnEveryChangeAndOpensOnlyItsOwnLink)
{
    marlek::test::QuietFeed quietFeed;
    marlek::test::RecordingOpeners openers;
    MarlekAudioProcessor processor;
    PedalView view (processor);
    auto& news = PedalViewProbe::newsTape (view);

    // Nothing has been pumped yet, so the invitation must already be in place when the constructor
    // returns.
    EXPECT_EQ (news.getText(), "Presets, updates & tips >");
    EXPECT_EQ (news.getUrl(), site + "/marlek/" + query + "news");
    EXPECT_TRUE (news.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    // The steps run in order on one view, so each has to replace what the one before left behind.
    // The final empty object must bring back the invitation and its link after a step that had
    // none.
    const struct
    {
        const char* json;
        juce::String text, link;
    } steps[] {
        { R"({"news":{"text":"Tour dates","url":"https://news.example/tour"},"latestVersion":"1.0.1"})",
          "Update available: v1.0.1 >", site + "/marlek/" + query + "update#download" },
        { R"({"news":{"text":"Tour dates"},"latestVersion":"1.0.0"})", "Tour dates >", "" },
        { R"({"news":{"text":"Free pack","url":"file:///bin/sh"}})", "Free pack >", "" },
        { R"({})", "Presets, updates & tips >", site + "/marlek/" + query + "news" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.json);
        quietFeed.feed->applyFeedText (s.json);
        // The strip learns of new feed text through the message loop, so the text is awaited
        // before the link and cursor are read. A timeout ends the test, since those checks would
        // only describe the previous step.
        ASSERT_TRUE (marlek::test::pumpMessagesUntil ([&] { return news.getText() == s.text; }, marlek::test::eventuallyMs)) << news.getText();
        EXPECT_EQ (news.getUrl(), s.link);
        const auto cursor = s.link.isEmpty() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor;
        EXPECT_TRUE (news.getMouseCursor() == cursor);

        // A click opens the strip's link; without one it does nothing.
        openers.urls.clear();
        news.mouseUp (marlek::test::mouseEventAt (news, { 150.0f, 20.0f }));
        // Comparing the whole list also catches a link opened twice, and an empty list proves that
        // a strip without a link asked for nothing.
        EXPECT_EQ (openers.urls, s.link.isEmpty() ? juce::StringArray() : juce::StringArray (s.link));
    }
}
