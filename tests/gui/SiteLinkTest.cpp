/*
 * Checks site links from the joining of their parts to the moment they leave the program. The link
 * builder is compared with complete expected addresses, and the link opener runs against recorders
 * that take the place of the process-wide openers. The folder opener runs for real, but finds a
 * fake xdg-open script first on PATH. The openers and PATH are shared by the whole process, so
 * each test that changes one puts it back.
 */
#include "RecordingOpeners.h"

#include "feed/SiteSettings.h"
#include "gui/common/SiteLink.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>

using marlek::gui::SiteLink;

TEST (SiteLink, everyKindJoinsBasePathTrackingQueryCampaignAndFragment)
{
    const juce::String base = marlek::siteBaseUrl;
    // The query goes before any fragment: download with "update" must end in
    // "utm_campaign=update#download", since text after the # would belong to the fragment. An
    // empty campaign still keeps the bare "utm_campaign=".
    const juce::String query = "?utm_source=marlek&utm_medium=plugin&utm_campaign=";
    const struct
    {
        SiteLink kind;
        const char* campaign;
        juce::String expected;
    } cases[] {
        { SiteLink::home, "news", base + "/marlek/" + query + "news" },
        { SiteLink::presets, "about", base + "/marlek/presets/" + query + "about" },
        { SiteLink::presets, "preset-menu", base + "/marlek/presets/" + query + "preset-menu" },
        { SiteLink::spotify, "about", base + "/go/spotify" + query + "about" },
        { SiteLink::appleMusic, "about", base + "/go/apple-music" + query + "about" },
        { SiteLink::youtube, "about", base + "/go/youtube" + query + "about" },
        { SiteLink::instagram, "about", base + "/go/instagram" + query + "about" },
        { SiteLink::download, "update", base + "/marlek/" + query + "update#download" },
        { SiteLink::root, "about", base + "/" + query + "about" },
        { SiteLink::home, "", base + "/marlek/" + query },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (marlek::gui::buildSiteLink (c.kind, c.campaign), c.expected);
    }
    // The expected strings use the same base, so the table would not notice a trailing slash that
    // turned "/marlek/" into "//marlek/".
    EXPECT_FALSE (base.endsWithChar ('/'));
}

TEST (SiteLink, onlyHttpAndHttpsLinksReachTheOpener)
{
    // Must exist before the first openLink call, or an accepted link would go to the real opener.
    marlek::test::RecordingOpeners openers;
    const char* refused[] {
        "", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "ftp://example.org/x",
        "mailto:a@b.example", "https://", "https://example.org/a b", "\"; rm -rf ~; \"", "https://example.org/\n-x",
    };
    for (const char* url : refused)
        marlek::gui::openLink (url);
    EXPECT_TRUE (openers.urls.isEmpty()) << openers.urls.joinIntoString (" | ");

    const auto own = marlek::gui::buildSiteLink (SiteLink::download, "update");
    marlek::gui::openLink (own);
    marlek::gui::openLink ("http://example.org/news?id=3");
    // Comparing whole arrays also checks the order, that each link arrived once and that its text
    // is unchanged.
    EXPECT_EQ (openers.urls, juce::StringArray (own, "http://example.org/news?id=3"));
}

TEST (SiteLink, aFolderIsHandedToXdgOpenAsOneArgumentWithoutAShell)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("marlek-folder", {});
    const auto bin = scratch.getChildFile ("bin");
    bin.createDirectory();
    const auto log = scratch.getChildFile ("opened.txt");
    const auto marker = scratch.getChildFile ("ran");
    // One output line per argument, so a path split at its spaces would show up as several lines.
    // The last argument keeps plain line feeds, which the #! line needs.
    bin.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.getFullPathName() + "'; done\n",
                                                   false, false, "\n");
    bin.getChildFile ("xdg-open").setExecutePermission (true);
    const juce::String oldPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    // A folder name that a shell would turn into a command.
    const auto folder = scratch.getChildFile ("My Presets $(touch " + marker.getFullPathName() + ") `id` \"q\"");
    // The name contains the marker's full path, so its slashes make this a chain of nested
    // directories.
    ASSERT_TRUE (folder.createDirectory());

    // Had this missing folder been passed on, its path would be an extra line in the log and fail
    // the comparison below.
    marlek::gui::openFolder (scratch.getChildFile ("missing"));
    marlek::gui::openFolder (folder);
    // The script creates the log before it writes the line: wait for the whole line.
    const bool opened = marlek::test::pumpMessagesUntil ([&] { return log.loadFileAsString().endsWithChar ('\n'); }, marlek::test::eventuallyMs);
    // Restored before the assertions, because a failing ASSERT leaves the test at once.
    setenv ("PATH", oldPath.toRawUTF8(), 1);

    ASSERT_TRUE (opened);
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ (lines, juce::StringArray (folder.getFullPathName()));
    EXPECT_FALSE (marker.exists());
    scratch.deleteRecursively();
}
