#include "presets/PresetTestSupport.h"
#include "support/StateBlockFraming.h"
#include "processor/ParameterIds.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <optional>

using namespace marlek;
using namespace marlek::test;

using StateBlockTest = CleanPresetFolder;

namespace
{
// The XML text of a saved block, as bytes that may be edited into invalid UTF-8.
std::string savedText (MarlekAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

// The saved text with the whole PARAM element of `cutoff` replaced.
std::string withCutoffElement (std::string text, const std::string& element)
{
    const auto start = text.rfind ("<PARAM", text.find ("id=\"cutoff\""));
    const auto end = text.find ("/>", start) + 2;
    return text.replace (start, end - start, element);
}

std::string withCutoffValue (const std::string& text, const std::string& value)
{
    return withCutoffElement (text, "<PARAM id=\"cutoff\" value=\"" + value + "\"/>");
}

// Inserted just after the root's start tag.
std::string insideRoot (std::string text, const std::string& inserted)
{
    return text.insert (text.find ('>', text.find ("<MarlekParameters")) + 1, inserted);
}

// Inserted just after the root's tag name, before its attributes.
std::string afterRootTag (std::string text, const std::string& inserted)
{
    return text.insert (text.find ("<MarlekParameters") + 17, inserted);
}

std::string manyAttributes (int count)
{
    std::string text = "<MarlekParameters";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"\"";
    return text + "/>";
}

} // namespace

// Each of these blocks once hung the host, read past its buffer, asked for gigabytes or left
// a parameter at NaN. A block is either refused whole (nothing changes) or restored with the
// cutoff given, everything else as saved; a restored one saves and restores again unchanged.
TEST_F (StateBlockTest, hostileBlocksAreRefusedOrRestoredSafelyAndQuickly)
{
    MarlekAudioProcessor source;
    source.setCurrentProgram (3);
    setPlainValue (source, "cutoff", 1234.0f);
    setPlainValue (source, "sub", 0.123f);
    const auto text = savedText (source);
    const auto defaultCutoff = defaultPlainValue (source, "cutoff");
    ASSERT_NE (text.find ("<PARAM id=\"cutoff\" value=\"1234"), std::string::npos) << text;

    const std::optional<float> refused;
    const unsigned char nineBytes[] = { 0x56, 0x43, 0x32, 0x21, 0x01, 0x00, 0x00, 0x00, 0xff };
    struct Case
    {
        const char* label;
        juce::MemoryBlock block;
        std::optional<float> cutoff;
    };
    const Case cases[] = {
        { "the saved block itself", framed (text), 1234.0f },
        { "a leading declaration after white space", framed (" \n" + text), 1234.0f },
        // JUCE's reader looped for ever on a processing instruction followed by text.
        { "nine bytes that hung the host", framed (juce::String ("<a><?x?>b")), refused },
        { "a processing instruction inside the state", framed (insideRoot (text, "<?x?>b")), refused },
        { "a processing instruction before the root", framed (juce::String ("<?x?><MarlekParameters/>")), refused },
        { "a second declaration", framed (insideRoot (text, "<?xml version=\"1.0\"?>")), refused },
        // Invalid UTF-8 made the text reader step over the terminating zero.
        { "framing, length 1, one byte 0xff and no zero", juce::MemoryBlock (nineBytes, sizeof (nineBytes)), refused },
        { "a stray byte 0xff", framed (insideRoot (text, "\xff")), refused },
        { "a character cut off at the end", framed (text + "\xe2\x82"), refused },
        // ValueTree::fromXml allocated the size written before the dot, or threw bad_alloc.
        { "a base64 attribute asking for 2 GB",
          framed (juce::String ("<MarlekParameters base64:x=\"2000000000.A\"/>")), refused },
        { "a base64 attribute asking for SIZE_MAX", framed (juce::String ("<MarlekParameters base64:x=\"-1.A\"/>")), refused },
        { "a base64 attribute on a parameter", framed (withCutoffElement (text, "<PARAM id=\"cutoff\" base64:value=\"8.AAAA\"/>")),
          refused },
        // Restoring and saving these took tens of seconds.
        { "20,000 attributes in 189 KB", framed (manyAttributes (20000)), refused },
        { "40,000 attributes in 389 KB", framed (manyAttributes (40000)), refused },
        { "an attribute of 300 KB", framed (afterRootTag (text, " x=\"" + std::string (300 * 1024, 'x') + "\"")), refused },
        // The first of two equal attributes was restored, the last one saved.
        { "the root with a duplicated attribute", framed (afterRootTag (text, " program=\"9\"")), refused },
        { "a parameter with a duplicated value", framed (withCutoffElement (text, "<PARAM id=\"cutoff\" value=\"300\" value=\"0\"/>")),
          defaultCutoff },
        // NaN passed JUCE's range clamps into the engine and broke the next save.
        { "nan", framed (withCutoffValue (text, "nan")), defaultCutoff },
        { "inf", framed (withCutoffValue (text, "inf")), defaultCutoff },
        { "-inf", framed (withCutoffValue (text, "-inf")), defaultCutoff },
        { "an exponent beyond a double", framed (withCutoffValue (text, "1e999")), defaultCutoff },
        { "an exponent beyond a float", framed (withCutoffValue (text, "-1e39")), defaultCutoff },
        { "the largest float is clamped as before", framed (withCutoffValue (text, "3.4e38")), 8000.0f },
        // JUCE's reader overflowed an int on these.
        { "an exponent of eleven digits", framed (withCutoffValue (text, "1e99999999999")), defaultCutoff },
        { "nineteen digits before the point", framed (withCutoffValue (text, "1234567890123456789")), defaultCutoff },
        { "a four-digit exponent is still a number", framed (withCutoffValue (text, "1.5e0003")), 1500.0f },
        { "a long fraction is still a number", framed (withCutoffValue (text, "1234." + std::string (40, '5'))), 1234.5555f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        MarlekAudioProcessor target;
        target.setCurrentProgram (20);
        target.presetLibrary.loadPreset (11);
        setPlainValue (target, "cutoff", 333.0f);
        const auto before = allPlainValues (target);

        finishesInTime (c.label, [&] { target.setStateInformation (c.block.getData(), (int) c.block.getSize()); });

        if (! c.cutoff.has_value())
        {
            EXPECT_EQ (allPlainValues (target), before);
            EXPECT_EQ (target.getCurrentProgram(), 20);
            EXPECT_EQ (target.presetLibrary.getCurrentIndex(), 11);
            continue;
        }

        EXPECT_NEAR (plainValue (target, "cutoff"), *c.cutoff, 0.01f);
        EXPECT_NEAR (plainValue (target, "sub"), 0.123f, 1.0e-6f);
        EXPECT_EQ (target.getCurrentProgram(), 3);
        for (const auto* id : parameterIds)
        {
            if (juce::String (id) != "cutoff")
            {
                EXPECT_EQ (plainValue (target, id), plainValue (source, id)) << id;
            }
        }

        const auto again = finishesInTime (c.label, [&]
        {
            juce::MemoryBlock block;
            target.getStateInformation (block);
            return block;
        });
        MarlekAudioProcessor reloaded;
        reloaded.setStateInformation (again.getData(), (int) again.getSize());
        EXPECT_EQ (allPlainValues (reloaded), allPlainValues (target));
    }
}
