/*
 * Checks that preset text and files which could hang, crash or mislead the XML reader are refused,
 * and that ordinary ones still load. The first test passes strings straight to the text check and
 * the parser and expects both to agree. The second puts one file or link at a time into the preset
 * folder and follows it through scan, listing and loading. Calls that might never return run under
 * finishesInTime(), so a hang is reported as a failure.
 */
#include "presets/PresetFiles.h"
#include "presets/PresetTestSupport.h"
#include "presets/UntrustedXml.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

using namespace marlek;
using namespace marlek::test;

namespace
{
// The root counts as one element, so count = 3 gives a name of "<a><a>". The tags sit inside an
// attribute value, where a parser would create no elements, which shows that the limit applies to
// the raw text.
juce::String elementsInOneAttribute (int count)
{
    return "<MarlekPreset name=\"" + juce::String::repeatedString ("<a>", count - 1) + "\"/>";
}

// The names are numbered to keep them distinct, so only the count can be the reason for a refusal:
// count = 2 gives a0 and a1.
juce::String manyAttributes (int count)
{
    std::string text = "<MarlekPreset";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"\"";
    return juce::String (text + "/>");
}

// A preset document of exactly this many bytes.
juce::String documentOfSize (int bytes)
{
    // The shell is 23 characters long and the filler goes between its quotes, so 100 bytes means
    // 77 times "x". The text is plain ASCII, so characters and bytes are the same; sizes below 23
    // can't be made.
    const juce::String shell = "<MarlekPreset name=\"\"/>";
    return shell.replace ("\"\"", "\"" + juce::String::repeatedString ("x", bytes - shell.length()) + "\"");
}
} // namespace

TEST (UntrustedXml, presetsPassAndOnlyTypeDeclarationsOrElementFloodsAreRefused)
{
    MarlekAudioProcessor processor;
    struct Case
    {
        const char* label;
        juce::String text;
        bool safe;
    };
    // Limits are tested in pairs, at the largest allowed value and one above it. Deep nesting uses
    // the full element count below the root, which makes one too many. In the last attribute row,
    // limit - 1 attributes bring one equals sign each and the changed value adds two, so the text
    // holds limit + 1 of them although it has fewer real attributes.
    const Case cases[] = {
        { "a written preset", buildPresetXml (processor.valueTreeState, "Name", "User"), true },
        { "comments and character data",
          "<?xml version=\"1.0\"?><!-- note --><MarlekPreset><![CDATA[<<<]]><MarlekParameters/></MarlekPreset>", true },
        { "the most elements allowed", elementsInOneAttribute (largestXmlElementCount), true },
        { "one element more, even hidden in an attribute", elementsInOneAttribute (largestXmlElementCount + 1), false },
        { "deep nesting", deeplyNestedPresetText (largestXmlElementCount), false },
        { "a document type", selfExpandingPresetText(), false },
        { "a document type without entities", "<!DOCTYPE MarlekPreset><MarlekPreset/>", false },
        { "a declaration after white space", " \r\n<?xml version=\"1.0\"?><MarlekPreset/>", true },
        { "a processing instruction followed by text", "<a><?x?>b", false },
        { "a processing instruction after the declaration", "<?xml version=\"1.0\"?><?x?><MarlekPreset/>", false },
        { "a declaration that is not closed", "<?xml version=\"1.0\"<MarlekPreset/>", false },
        { "an instruction named like a declaration", "<?xmlfoo?><MarlekPreset/>", false },
        { "the most attributes allowed", manyAttributes (largestXmlAttributeCount), true },
        { "one attribute more, even inside a value", manyAttributes (largestXmlAttributeCount - 1).replace ("a0=\"\"", "a0=\"==\""), false },
        { "the largest document allowed", documentOfSize (largestXmlDocumentBytes), true },
        { "one byte more", documentOfSize (largestXmlDocumentBytes + 1), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (isSafeToParseXml (c.text), c.safe);
        // The parser has to return a document exactly when the check passes. This also proves that
        // each accepted text really parses and isn't merely let through.
        EXPECT_EQ (finishesInTime (c.label, [&] { return parseUntrustedXml (c.text) != nullptr; }), c.safe);
    }
}

namespace
{
using UntrustedPresetFiles = CleanPresetFolder;

// Searches by file, because the listed name comes from the content and differs between cases.
// Returns -1 if the file is not listed.
int indexOfFile (const PresetLibrary& library, const juce::File& file)
{
    const auto entries = library.getEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].file == file)
            return (int) i;
    return -1;
}

// Takes the number as text, so that values such as "nan" or "1e999" reach the file unchanged.
juce::String presetWithCutoff (const juce::String& value)
{
    return presetText ("MarlekPreset", { { "name", "Case" } }, { { "cutoff", value } });
}
} // namespace

// Each of these files in the preset folder once hung the host at every start, or loaded a
// value that broke the audio. A file is either left out of the list (and applying it changes
// nothing) or listed and loaded with the cutoff given.
TEST_F (UntrustedPresetFiles, hostileFilesAreLeftOutOrLoadSafelyAndQuickly)
{
    MarlekAudioProcessor processor;
    auto& library = processor.presetLibrary;
    // Expected when a file loads but gives no usable cutoff entry: either none at all or one with
    // a duplicated attribute.
    const auto defaultCutoff = defaultPlainValue (processor, "cutoff");
    // Expected when the cutoff text is not a usable number. It then reads as 0, which lies below
    // the range and is moved to its lower end of 40 Hz.
    const auto cutoffAtZero = processor.valueTreeState.getParameter ("cutoff")->getNormalisableRange().snapToLegalValue (0.0f);
    const auto file = presetsFolder().getChildFile ("User/Case.marlekpreset");
    // Stays empty; as a case's cutoff it means that the file must not be listed.
    const std::optional<float> leftOut;

    auto writeText = [file] (const juce::String& text) { writeFile (file, text); };
    // Writes raw bytes, which the Latin-1 case needs: a lone 0xE9 is not valid UTF-8 and could not
    // pass through a text write unchanged.
    auto writeBytes = [file] (const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    };
    // mkfifo() fails if the path already exists, so this relies on the wipe before each case.
    auto makePipe = [] (const juce::File& at)
    {
        at.getParentDirectory().createDirectory();
        ASSERT_EQ (mkfifo (at.getFullPathName().toRawUTF8(), 0600), 0);
    };
    // Inside the preset folder, where the scan follows a link to a file, but not itself listed.
    const auto elsewhere = presetsFolder().getChildFile ("Library/target.xml");

    struct Case
    {
        const char* label;
        // Run only when the case's turn comes, because all cases write to the same path.
        std::function<void()> make;
        std::optional<float> cutoff;
        juce::String listedName = "Case";
    };
    const Case cases[] = {
        { "a preset as written", [&] { writeText (presetWithCutoff ("1234")); }, 1234.0f },
        { "a declaration after white space",
          [&] { writeText ("\r\n " + presetWithCutoff ("1234")); }, 1234.0f },
        { "a link to a preset file",
          [&] { writeFile (elsewhere, presetWithCutoff ("1234"));
                // The target was written to another folder, so the one that holds the link doesn't
                // exist yet.
                file.getParentDirectory().createDirectory();
                ASSERT_TRUE (elsewhere.createSymbolicLink (file, true)); }, 1234.0f },
        // Read as Latin-1, as before: the bytes are checked as UTF-8 first.
        { "a name in Latin-1", [&] { writeBytes ("<MarlekPreset name=\"Caf\xe9\"><MarlekParameters/></MarlekPreset>"); },
          defaultCutoff, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")) },
        // JUCE's reader looped for ever on a processing instruction followed by text.
        { "nine bytes that hung the host", [&] { writeText ("<a><?x?>b"); }, leftOut },
        { "a processing instruction inside a preset",
          [&] { writeText (presetWithCutoff ("1234").replace ("<MarlekParameters>", "<MarlekParameters><?x?>b")); }, leftOut },
        // Opening a named pipe waited for a writer for ever.
        { "a named pipe", [&] { makePipe (file); }, leftOut },
        { "a link to a named pipe",
          [&] { makePipe (elsewhere);
                file.getParentDirectory().createDirectory();
                ASSERT_TRUE (elsewhere.createSymbolicLink (file, true)); }, leftOut },
        { "a base64 attribute", [&] { writeText ("<MarlekPreset name=\"B\" base64:x=\"2000000000.A\"/>"); }, leftOut },
        { "a base64 attribute on a parameter",
          [&] { writeText (presetWithCutoff ("1").replace ("value=", "base64:value=")); }, leftOut },
        { "a file of 300 KB", [&] { writeText (presetText ("MarlekPreset", { { "name", juce::String::repeatedString ("x", 300 * 1024) } })); },
          leftOut },
        { "20,000 attributes", [&] { writeText (manyAttributes (20000)); }, leftOut },
        { "a root with a duplicated attribute", [&] { writeText ("<MarlekPreset name=\"A\" name=\"B\"/>"); }, leftOut },
        // The first of two equal attributes was loaded, the last one saved again.
        { "a parameter with a duplicated value",
          [&] { writeText (presetWithCutoff ("300").replace ("value=\"300\"", "value=\"300\" value=\"5000\"")); }, defaultCutoff },
        // NaN passed JUCE's range clamps into the engine.
        { "nan", [&] { writeText (presetWithCutoff ("nan")); }, cutoffAtZero },
        { "-inf", [&] { writeText (presetWithCutoff ("-inf")); }, cutoffAtZero },
        { "an exponent beyond a double", [&] { writeText (presetWithCutoff ("1e999")); }, cutoffAtZero },
        { "an exponent beyond a float", [&] { writeText (presetWithCutoff ("1e39")); }, cutoffAtZero },
        // JUCE's reader overflowed an int on this one.
        { "an exponent of eleven digits", [&] { writeText (presetWithCutoff ("1e99999999999")); }, cutoffAtZero },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Removes the previous case's file, pipe or link, so nothing is written through an old
        // link.
        wipe();
        c.make();
        // Differs from each cutoff expected below, so both a load that did nothing and a refused
        // file that still changed something would show.
        setPlainValue (processor, "cutoff", 333.0f);

        finishesInTime (std::string ("rescan: ") + c.label, [&] { library.rescan(); });
        const auto index = indexOfFile (library, file);

        if (! c.cutoff.has_value())
        {
            EXPECT_EQ (index, -1);
            // The factory presets alone; a link target or pipe must not appear under another path
            // either.
            EXPECT_EQ (library.getNumEntries(), 28);
            // Goes around the list, so the file is opened and judged again without the help of the
            // scan.
            finishesInTime (std::string ("apply: ") + c.label, [&] { library.applyPresetFile (file); });
            EXPECT_NEAR (plainValue (processor, "cutoff"), 333.0f, 0.01f);
            continue;
        }

        // Stops here on -1, before the index is used to read an entry and load it.
        ASSERT_GE (index, 0);
        EXPECT_EQ (library.getEntries()[(size_t) index].name, c.listedName);
        finishesInTime (std::string ("load: ") + c.label, [&] { library.loadPreset (index); });
        EXPECT_NEAR (plainValue (processor, "cutoff"), *c.cutoff, 0.01f);
    }
}
