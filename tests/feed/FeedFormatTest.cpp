/*
 * Runs feed documents, links and version strings through the parsing, link-checking and comparing
 * functions, and compares the results with tables of expected values. A document goes into
 * parseFeedText, which gives back an optional record; an empty one means the text was not a feed.
 * Two tests carry the parsed fields further, into isNewerVersion and isOpenableWebLink, so they
 * also cover how the parser's output suits its consumers. The tests share no state, so they can
 * run in any order.
 */
#include "feed/FeedFormat.h"
#include "feed/VersionCompare.h"
#include "gui/common/WebLink.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

namespace
{
using marlek::FeedData;

// One row of the parser table. The expected record counts only when isFeed is true; rows for
// refused text leave it as {} and it is never compared.
struct FeedCase
{
    const char* description;
    juce::String text;
    bool isFeed;
    // Rows fill this by position: news text, news link, latest version, download link. Reordering
    // the members of FeedData would silently swap the expectations, since all four are text.
    FeedData expected;
};

TEST (FeedFormat, documentsBecomeRecordsAndEverythingElseIsNotAFeed)
{
    // This makes 200 opening brackets. The row that uses it puts one run on each side of an
    // escaped quote, so a depth count that took \" for the end of the text would see the second
    // run as real nesting and refuse a valid feed.
    const auto bracketRun = juce::String::repeatedString ("[{", 100);

    // The number rows pin limits from both sides: 18 digits after a minus pass while nineteen
    // nines fail, and the exponent -0308 passes while +99999 fails. A long fraction after "0." is
    // still accepted. These limits hold for numbers in unknown members too, but not for digits
    // inside quoted texts.
    const FeedCase cases[] = {
        { "all members",
          R"({"news":{"text":"New pack","url":"https://a.example/n"},"latestVersion":"1.2.0","downloadUrl":"https://a.example/d"})",
          true, { "New pack", "https://a.example/n", "1.2.0", "https://a.example/d" } },
        { "news with only a text", R"({"news":{"text":"Hello"}})", true, { "Hello", "", "", "" } },
        { "empty object", "{}", true, {} },
        { "unknown members are ignored", R"({"motd":"x","latestVersion":"1.0.1"})", true, { "", "", "1.0.1", "" } },
        { "news that is not an object gives no news", R"({"news":"just text","downloadUrl":"d"})", true, { "", "", "", "d" } },
        { "a number as version reads as its decimal text", R"({"latestVersion":2})", true, { "", "", "2", "" } },
        { "line breaks and unicode", "{\r\n \"news\": {\"text\": \"Caf\\u00e9 gig\"}\r\n}\r\n", true,
          { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 gig")), "", "", "" } },
        { "JSON array", R"([{"latestVersion":"9.0"}])", false, {} },
        { "empty array", "[]", false, {} },
        { "plain string", R"("latestVersion")", false, {} },
        { "plain number", "42", false, {} },
        { "null", "null", false, {} },
        { "broken JSON", R"({"news": {"text": "x")", false, {} },
        { "HTML error page", "<html><body>404 Not Found</body></html>", false, {} },
        { "empty text", "", false, {} },
        { "ignored members nested a few levels", R"({"extra":[[[{"a":[1]}]]],"latestVersion":"1.1"})", true, { "", "", "1.1", "" } },
        { "brackets and an escaped quote inside a text are not nesting",
          "{\"news\":{\"text\":\"" + bracketRun + "\\\"" + bracketRun + "\"}}", true,
          { bracketRun + "\"" + bracketRun, "", "", "" } },
        { "numbers as long as a feed could need and digits inside texts",
          R"({"latestVersion":"1.1","n":-123456789012345678,"f":0.10000000000000000555111512312578270211,"e":1.5E-0308,)"
          R"("news":{"text":"12345678901234567890123 1e99999999999"}})",
          true, { "12345678901234567890123 1e99999999999", "", "1.1", "" } },
        // JUCE's parser overflowed a signed integer on these numbers.
        { "nineteen nines", R"({"latestVersion":"1.1","n":9999999999999999999})", false, {} },
        { "nineteen nines after a minus and white space", R"({"latestVersion":"1.1","n":- 9999999999999999999})", false, {} },
        { "nineteen nines after a minus and a point", R"({"latestVersion":"1.1","n":-.9999999999999999999})", false, {} },
        { "a five-digit exponent", R"({"latestVersion":"1.1","n":1e+99999})", false, {} },
        // Before, this overflowed the stack inside the JSON parser.
        { "brackets nested far deeper than any feed", juce::String::repeatedString ("[", 200000), false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto parsed = marlek::parseFeedText (c.text);
        // A mismatch here ends the whole test, so later rows are not run. The field checks below
        // only add failures and carry on.
        ASSERT_EQ (parsed.has_value(), c.isFeed);

        // Refused text has no record to read, and dereferencing the empty optional would be
        // undefined.
        if (! parsed.has_value())
            continue;

        EXPECT_EQ (parsed->newsText, c.expected.newsText);
        EXPECT_EQ (parsed->newsUrl, c.expected.newsUrl);
        EXPECT_EQ (parsed->latestVersion, c.expected.latestVersion);
        EXPECT_EQ (parsed->downloadUrl, c.expected.downloadUrl);
    }
}

// The number 2 has to survive as the text "2", with no added decimals or quotes, and then win on
// its first component, 2 against 1.
TEST (FeedFormat, aVersionGivenAsTheNumberTwoIsNewerThanTheRunningOne)
{
    const auto parsed = marlek::parseFeedText (R"({"latestVersion":2})");
    ASSERT_TRUE (parsed.has_value());
    EXPECT_TRUE (marlek::isNewerVersion (parsed->latestVersion, "1.0.0"));
}

// JSON escapes put any code point into a link, also invisible ones, ones that reorder the text
// around them and halves of UTF-16 pairs; these all reached xdg-open. The parser keeps the
// text as given, and the link check refuses all but letters.
TEST (FeedFormat, linksWithHiddenCharactersFromEscapesAreNotOpenable)
{
    struct LinkCase
    {
        const char* escaped;
        bool openable;
    };
    const LinkCase cases[] = {
        { "https://a.example/caf\\u00e9", true },
        { "https://a.example/\\u043f\\u0440\\u0438", true },
        { "https://a.example/\\ud83c\\udfb8", true },
        { "https://a.example/a\\u00a0b", false },
        { "https://a.example/a\\u0085b", false },
        { "https://a.example/a\\u2028b", false },
        { "https://a.example/a\\u202eb", false },
        { "https://a.example/a\\u00adb", false },
        { "https://a.example/a\\u200bb", false },
        { "https://a.example/a\\ufeffb", false },
        { "https://a.example/a\\ud800", false },
        { "https://a.example/a\\udc00b", false },
        { "https://a.example/a\\ude00\\ud83d", false },
        { "https://a.example/a\\udb40\\udc01", false }, // a pair that names a format character
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.escaped);
        // Starting from a juce::String is what lets the + operators join the plain literals. The
        // same link goes into both link members.
        const auto text = juce::String ("{\"news\":{\"text\":\"x\",\"url\":\"") + c.escaped + "\"},\"downloadUrl\":\""
                          + c.escaped + "\"}";
        const auto parsed = marlek::test::finishesInTime (c.escaped, [&] { return marlek::parseFeedText (text); });
        // A refused link must not make the feed itself unreadable: parsing succeeds for these rows
        // too, and only the link check tells them apart.
        ASSERT_TRUE (parsed.has_value());
        EXPECT_EQ (marlek::gui::isOpenableWebLink (parsed->newsUrl), c.openable);
        EXPECT_EQ (marlek::gui::isOpenableWebLink (parsed->downloadUrl), c.openable);
    }
}

// The row asks whether candidate is newer than current, in the argument order of isNewerVersion.
// Equal versions expect false.
struct VersionCase
{
    const char* candidate;
    const char* current;
    bool newer;
};

TEST (VersionCompare, componentsCompareAsSignedNumbersWithMissingOnesAsZero)
{
    // The first differing component decides: "1.1" beats "1.0.9" because 1 is above 0 in second
    // place. An empty component counts as zero, so "1..2" reads as 1, 0, 2 and beats "1.0.1". Text
    // after the digits is ignored, which makes "1.0.0-beta" equal to "1.0.0", while "v2.0" starts
    // with no digit and does not beat "1.0.0". 4294967296 is 2 to the power 32, which would become
    // 0 if cut to 32 bits.
    const VersionCase cases[] = {
        { "", "1.0.0", false },
        { "", "", false },
        { "1.0.0", "1.0.0", false },
        { "1.0.1", "1.0.0", true },
        { "1.0.0", "1.0.1", false },
        { "1.1", "1.0.9", true },
        { "2", "1.9.9", true },
        { "1.0", "1.0.0", false },
        { "1.0.0.0", "1.0.0", false },
        { "1.0.0.1", "1.0.0", true },
        { "1.0.0-beta", "1.0.0", false },
        { "v2.0", "1.0.0", false },
        { "10.0", "9.9", true },
        { "9.9", "10.0", false },
        { "1.-1", "1.0", false },
        { "1.0", "1.-1", true },
        { "0.9.9", "1.0.0", false },
        { "1..2", "1.0.1", true },
        { " 1.2", "1.1", true },
        { "1.0.0", "", true },
        // getIntValue overflowed an int on the first and wrapped the others round.
        { "1.-2147483648", "1.0", false },
        { "4294967296", "1.0.0", true },
        { "1.0", "1.-99999999999", true },
    };

    for (const auto& c : cases)
    {
        // Names both versions in a failure message, as these rows have no description.
        SCOPED_TRACE (juce::String (c.candidate) + " against " + c.current);
        EXPECT_EQ (marlek::isNewerVersion (c.candidate, c.current), c.newer);
    }
}
} // namespace
