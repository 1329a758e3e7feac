#include "GuiTestSupport.h"

#include "gui/common/NewsTape.h"
#include "gui/common/WebLink.h"

#include "support/Deadline.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using marlek::gui::isOpenableWebLink;

namespace
{
// Puts a fake xdg-open first on PATH that records its arguments, one per line,
// or lists the descriptors it holds open ("ls -l" lines, "... <fd> -> <target>").
class FakeBrowser
{
public:
    enum class Records
    {
        arguments,
        descriptors
    };

    explicit FakeBrowser (Records records = Records::arguments)
    {
        // Inside this process's own temporary HOME: test processes running side
        // by side must not share one fake browser and its log.
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("marlek-browser", {});
        folder.createDirectory();
        log = folder.getChildFile ("opened.txt");
        script = folder.getChildFile ("xdg-open");
        // The log appears by a rename once it is whole, so a reader waiting for
        // it never sees it half written.
        const auto partial = "'" + folder.getChildFile ("opened.partial").getFullPathName() + "'";
        // The listing is of the shell's own descriptors ($$). Its output goes to
        // the file by exec, which moves standard output for good: a redirection
        // of one command would make the shell keep a copy of the old one.
        const juce::String record = records == Records::arguments
                                        ? "for a in \"$@\"; do printf '%s\\n' \"$a\" >> " + partial + "; done\n"
                                        : "exec > " + partial + "\nls -l /proc/$$/fd\n";
        script.replaceWithText ("#!/bin/sh\n" + record + "mv " + partial + " '" + log.getFullPathName() + "'\n",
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

    juce::File folder, log, script;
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
        // A backslash after the slashes passed, and browsers read it as one more slash.
        { "https://\\example.org", false },
        { "https://\\\\example.org", false },
        { "https://example.org\\@other.example/", false },
        { "https://?q=1", false },
        { "https://#top", false },
        { "https://example.org/a\\b", true },
        { "https://example.org?q=1", true },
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

// Only ASCII controls and the space were refused: a no-break space, a line separator or a
// right-to-left override passed into the link handed to xdg-open.
TEST (WebLink, controlFormatAndSeparatorCharactersAndStraySurrogatesAreRefusedButLettersStay)
{
    auto linkWith = [] (std::initializer_list<juce::juce_wchar> codePoints)
    {
        juce::String url ("https://example.org/a");
        for (const auto c : codePoints)
            url += juce::String::charToString (c);
        return url + "b";
    };
    const struct
    {
        const char* label;
        juce::String url;
        bool openable;
    } cases[] {
        { "e with acute", linkWith ({ 0xe9 }), true },
        { "Cyrillic and Japanese", linkWith ({ 0x43f, 0x440, 0x65e5, 0x672c }), true },
        { "copyright sign", linkWith ({ 0xa9 }), true },
        { "an emoji", linkWith ({ 0x1f3b8 }), true },
        { "an emoji as a surrogate pair", linkWith ({ 0xd83c, 0xdfb8 }), true },
        { "delete", linkWith ({ 0x7f }), false },
        { "next line", linkWith ({ 0x85 }), false },
        { "no-break space", linkWith ({ 0xa0 }), false },
        { "soft hyphen", linkWith ({ 0xad }), false },
        { "Arabic letter mark", linkWith ({ 0x61c }), false },
        { "Ogham space", linkWith ({ 0x1680 }), false },
        { "Mongolian vowel separator", linkWith ({ 0x180e }), false },
        { "en quad", linkWith ({ 0x2000 }), false },
        { "zero-width space", linkWith ({ 0x200b }), false },
        { "left-to-right mark", linkWith ({ 0x200e }), false },
        { "line separator", linkWith ({ 0x2028 }), false },
        { "paragraph separator", linkWith ({ 0x2029 }), false },
        { "right-to-left override", linkWith ({ 0x202e }), false },
        { "narrow no-break space", linkWith ({ 0x202f }), false },
        { "word joiner", linkWith ({ 0x2060 }), false },
        { "first strong isolate", linkWith ({ 0x2068 }), false },
        { "ideographic space", linkWith ({ 0x3000 }), false },
        { "byte order mark", linkWith ({ 0xfeff }), false },
        { "interlinear annotation anchor", linkWith ({ 0xfff9 }), false },
        { "musical beam", linkWith ({ 0x1d173 }), false },
        { "language tag", linkWith ({ 0xe0001 }), false },
        { "tag letter", linkWith ({ 0xe0041 }), false },
        { "language tag as a surrogate pair", linkWith ({ 0xdb40, 0xdc01 }), false },
        { "lone high surrogate", linkWith ({ 0xd800 }), false },
        { "lone high surrogate at the end", juce::String ("https://example.org/") + juce::String::charToString (0xdbff), false },
        { "lone low surrogate", linkWith ({ 0xdfff }), false },
        { "pair in the wrong order", linkWith ({ 0xdc00, 0xd800 }), false },
        { "two high surrogates", linkWith ({ 0xd800, 0xd800, 0xdc00 }), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (marlek::test::finishesInTime (c.label, [&] { return isOpenableWebLink (c.url); }), c.openable);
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

// The browser once held the host's sockets and pipes open (descriptors 3, 4
// and 251 in one host) and could keep them busy after the host closed them.
TEST (WebLink, theBrowserInheritsNoDescriptorOfTheHost)
{
    FakeBrowser browser (FakeBrowser::Records::descriptors);

    // Inheritable descriptors, as a host's audio device, project file or socket may be.
    int pipeEnds[2] = { -1, -1 };
    ASSERT_EQ (pipe (pipeEnds), 0);
    const auto heldFile = browser.folder.getChildFile ("project.txt");
    ASSERT_TRUE (heldFile.replaceWithText ("a host's open file"));
    const int file = open (heldFile.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (file, 0);
    const int highFile = dup2 (file, 251);
    ASSERT_EQ (highFile, 251);

    const bool started = marlek::gui::openWebLink ("https://example.org/");
    const auto listing = started ? browser.opened (marlek::test::eventuallyMs) : juce::StringArray();
    for (const int fd : { pipeEnds[0], pipeEnds[1], file, highFile })
        close (fd);
    ASSERT_TRUE (started);

    int listed = 0;
    for (const auto& line : listing)
    {
        if (! line.contains (" -> "))
            continue; // the "total" line
        ++listed;
        const auto fd = line.upToFirstOccurrenceOf (" -> ", false, false).trimEnd().fromLastOccurrenceOf (" ", false, false).getIntValue();
        const auto target = line.fromFirstOccurrenceOf (" -> ", false, false);
        SCOPED_TRACE (line);
        // Beyond the standard three, the only one allowed is the shell reading its own script.
        if (fd > 2)
        {
            EXPECT_EQ (target, browser.script.getFullPathName()) << "descriptor " << fd << " was inherited";
        }
    }
    EXPECT_GE (listed, 1) << listing.joinIntoString ("\n");
}

// Before, the opener was reported as started when no xdg-open could be run: the intermediate
// child exited with 0 whatever became of its own child.
TEST (WebLink, startingTheOpenerReportsWhetherXdgOpenRan)
{
    FakeBrowser browser;
    EXPECT_TRUE (marlek::gui::startXdgOpen ("https://example.org/started"));
    EXPECT_EQ (browser.opened (marlek::test::eventuallyMs), juce::StringArray ("https://example.org/started"));

    // Only the fake's folder on PATH (this machine may have a real xdg-open): it holds one that
    // cannot be run, then none at all.
    setenv ("PATH", browser.folder.getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (browser.script.setExecutePermission (false));
    EXPECT_FALSE (marlek::gui::startXdgOpen ("https://example.org/not-executable"));

    ASSERT_TRUE (browser.script.deleteFile());
    EXPECT_FALSE (marlek::gui::startXdgOpen ("https://example.org/missing"));
    EXPECT_FALSE (marlek::gui::openWebLink ("https://example.org/missing"));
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
