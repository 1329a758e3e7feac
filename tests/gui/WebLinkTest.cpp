#include "GuiTestSupport.h"

#include "gui/common/NewsTape.h"
#include "gui/common/WebLink.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>

using marlek::gui::isOpenableWebLink;

namespace
{
// Puts a fake xdg-open first on PATH that records its arguments, one per line.
class FakeBrowser
{
public:
    FakeBrowser()
    {
        // Inside this process's own temporary HOME: test processes running side
        // by side must not share one fake browser and its log.
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("marlek-browser", {});
        folder.createDirectory();
        log = folder.getChildFile ("opened.txt");
        const auto script = folder.getChildFile ("xdg-open");
        // The log appears by a rename once it is whole, so a reader waiting for
        // it never sees it half written.
        const auto partial = folder.getChildFile ("opened.partial");
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + partial.getFullPathName() + "'; done\n"
                                "mv '" + partial.getFullPathName() + "' '" + log.getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        if (const char* p = std::getenv ("PATH"))
            oldPath = p;
        setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~FakeBrowser()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::StringArray opened (int waitMs) const
    {
        marlek::test::pumpMessagesUntil ([this] { return log.existsAsFile(); }, waitMs);
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File folder, log;
    juce::String oldPath;
};
} // namespace

TEST (WebLink, onlyAbsoluteHttpAddressesWithoutSpacesAreOpenable)
{
    const struct
    {
        const char* url;
        bool openable;
    } cases[] {
        { "https://www.tesselmoor.example/marlek/?utm_source=marlek#download", true },
        { "http://example.org", true },
        { "HTTPS://EXAMPLE.ORG/", true },
        { "", false },
        { "https://", false },
        { "https:///etc/passwd", false },
        { "file:///etc/passwd", false },
        { "/usr/bin/xterm", false },
        { "javascript:alert(1)", false },
        { "mailto:a@b.example", false },
        { "https://example.org/a b", false },
        { "https://example.org/\n--help", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        EXPECT_EQ (isOpenableWebLink (c.url), c.openable);
    }
}

TEST (WebLink, theAddressReachesTheBrowserAsOneArgumentWithoutAShell)
{
    FakeBrowser browser;
    const auto marker = browser.folder.getChildFile ("pwned");
    const juce::String url = "https://example.org/?q=$(touch${IFS}" + marker.getFullPathName() + ")&x=`id`\"';touch${IFS}" + marker.getFullPathName();
    ASSERT_TRUE (marlek::gui::openWebLink (url));
    const auto opened = browser.opened (marlek::test::eventuallyMs);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], url);
    EXPECT_FALSE (marker.exists());

    EXPECT_FALSE (marlek::gui::openWebLink ("file:///bin/sh"));
}

TEST (NewsTape, aClickOpensItsLinkAndIgnoresAnEmptyOne)
{
    FakeBrowser browser;
    marlek::gui::NewsTape news;
    news.setBounds (0, 0, 316, 40);

    news.setNews ("Plain news >", {});
    news.mouseUp (marlek::test::mouseEventAt (news, { 100.0f, 20.0f }));
    juce::Thread::sleep (200);
    EXPECT_TRUE (browser.opened (0).isEmpty());

    news.setNews ("Update available: v1.0.1 >", "https://example.org/marlek/#download");
    news.mouseUp (marlek::test::mouseEventAt (news, { 100.0f, 20.0f }));
    EXPECT_EQ (browser.opened (marlek::test::eventuallyMs), juce::StringArray ("https://example.org/marlek/#download"));
}
