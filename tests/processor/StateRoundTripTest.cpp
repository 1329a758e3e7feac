#include "presets/PresetTestSupport.h"
#include "presets/UntrustedXml.h"
#include "processor/ParameterIds.h"
#include "support/Deadline.h"
#include "support/StateBlockFraming.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace marlek;
using namespace marlek::test;

using StateRoundTripTest = CleanPresetFolder;

namespace
{
juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

juce::MemoryBlock saveState (MarlekAudioProcessor& processor)
{
    return finishesInTime ("getStateInformation", [&]
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    });
}

void restoreState (MarlekAudioProcessor& processor, const juce::MemoryBlock& block)
{
    finishesInTime ("setStateInformation", [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
}

// A state text with the given foreign content on the root and on cutoff's PARAM child; of the
// parameters it names only cutoff, so that a save adds the other 24.
juce::String stateText (const juce::String& rootAttributes, const juce::String& rootChildren,
                        const juce::String& paramAttributes = {}, const juce::String& paramChildren = {})
{
    return "<MarlekParameters program=\"3\" presetName=\"Filter House\"" + rootAttributes
           + "><PARAM id=\"cutoff\" value=\"1234\"" + paramAttributes
           + (paramChildren.isEmpty() ? "/>" : ">" + paramChildren + "</PARAM>") + rootChildren + "</MarlekParameters>";
}

juce::String numbered (const juce::String& pattern, int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << pattern.replace ("#", juce::String (i));
    return text;
}

int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (auto at = text.indexOf (part); at >= 0; at = text.indexOf (at + part.length(), part))
        ++count;
    return count;
}

struct LimitCase
{
    const char* label;
    juce::String text;
    const char* keptPart; // foreign content that the saved text keeps this many times
    int kept;
};
} // namespace

// A state that loaded was saved larger than a load accepts (a save adds the missing PARAM
// children and escapes ">" and quotes), and the next load put every parameter back to its default.
TEST_F (StateRoundTripTest, aStateJustUnderEachLimitSavesAsOneThatRestoresTheSameValues)
{
    const auto greaterThans = juce::String::repeatedString (">", 200000);
    const auto quotes = juce::String::repeatedString ("\"", 100000);
    const auto padding = juce::String::repeatedString ("x", largestXmlDocumentBytes - 200);

    const LimitCase cases[] = {
        // 512 elements; the save would hold 536.
        { "elements", stateText ({}, numbered ("<Other n=\"#\"/>", 510)), "<Other ", 486 },
        { "the foreign elements kept are the first ones", stateText ({}, numbered ("<Other n=\"#\"/>", 510)), "<Other n=\"485\"/>", 1 },
        // 1,024 attributes; the save would hold 1,072.
        { "attributes", stateText (numbered (" a#=\"\"", 1020), {}), " a", 972 },
        { "equals signs inside a value", stateText (" note=\"" + juce::String::repeatedString ("=", 1018) + "\"", {}), "note=", 0 },
        // 200 KB of ">" saves as 800 KB, 100 KB of quotes as 600 KB.
        { "greater-than signs", stateText ({}, "<First/><Big text=\"" + greaterThans + "\"/><Last/>"), "<First/>", 1 },
        { "a child after one that does not fit is left out too",
          stateText ({}, "<First/><Big text=\"" + greaterThans + "\"/><Last/>"), "<Last/>", 0 },
        { "quotes", stateText ({}, "<Big text='" + quotes + "'/>"), "<Big", 0 },
        // Foreign content inside a PARAM child is foreign too.
        { "a foreign attribute on a PARAM child", stateText ({}, {}, " junk=\"" + greaterThans + "\""), "junk=", 0 },
        { "elements inside a PARAM child", stateText ({}, {}, {}, numbered ("<Inner n=\"#\"/>", 510)), "<Inner ", 486 },
        // 200 bytes under the size limit; the missing PARAM children take far more.
        { "bytes", stateText (" pad=\"" + padding + "\"", {}), "pad=", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        wipe();
        ASSERT_TRUE (isSafeToParseXml (c.text)) << "the case must be one a load accepts";

        MarlekAudioProcessor first;
        setPlainValue (first, "mix", 0.9f);
        restoreState (first, framed (c.text));
        ASSERT_NEAR (plainValue (first, "cutoff"), 1234.0f, 0.01f) << "the state was not accepted";
        EXPECT_EQ (plainValue (first, "mix"), defaultPlainValue (first, "mix"));

        const auto saved = saveState (first);
        const auto savedText = textOf (saved);
        EXPECT_TRUE (isSafeToParseXml (savedText));
        EXPECT_EQ (countOf (savedText, c.keptPart), c.kept);

        MarlekAudioProcessor second;
        second.setCurrentProgram (20);
        setPlainValue (second, "cutoff", 333.0f);
        restoreState (second, saved);
        EXPECT_EQ (allPlainValues (second), allPlainValues (first));
        EXPECT_EQ (second.getCurrentProgram(), 3);
        EXPECT_EQ (second.presetLibrary.getCurrentName(), "Filter House");
        EXPECT_TRUE (textOf (saveState (second)) == savedText) << "a second round trip changes nothing";

        // A preset saved in the same state used to be written and never listed.
        EXPECT_EQ (finishesInTime ("savePreset", [&] { return first.presetLibrary.savePreset ("After"); }), "");
        MarlekAudioProcessor third;
        const auto names = entryNames (third.presetLibrary);
        const auto listed = std::find (names.begin(), names.end(), juce::String ("After"));
        ASSERT_NE (listed, names.end());
        third.presetLibrary.loadPreset ((int) (listed - names.begin()));
        EXPECT_EQ (allPlainValues (third), allPlainValues (first));
    }
}

// Only a hand-made preset file holds such a name; the state left the values out with it.
TEST_F (StateRoundTripTest, aPresetNameTooLongForAnyStateIsLeftOutAndTheValuesStillRestore)
{
    const struct
    {
        const char* label;
        juce::String name;
    } cases[] = {
        { "long", juce::String::repeatedString ("a", largestXmlDocumentBytes - 100) },
        { "full of equals signs", juce::String::repeatedString ("=", 1000) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        wipe();
        const auto preset = "<MarlekPreset name=\"" + c.name + "\"/>";
        ASSERT_TRUE (isSafeToParseXml (preset));
        writeUserPreset ("User/Odd.marlekpreset", preset);

        MarlekAudioProcessor source;
        const auto names = entryNames (source.presetLibrary);
        const auto odd = std::find (names.begin(), names.end(), c.name);
        ASSERT_NE (odd, names.end());
        source.presetLibrary.loadPreset ((int) (odd - names.begin()));
        setPlainValue (source, "cutoff", 777.0f);

        const auto saved = saveState (source);
        EXPECT_TRUE (isSafeToParseXml (textOf (saved)));

        MarlekAudioProcessor target;
        target.presetLibrary.loadPreset (4);
        restoreState (target, saved);
        EXPECT_EQ (allPlainValues (target), allPlainValues (source));
        EXPECT_EQ (target.presetLibrary.getCurrentIndex(), 4);
    }
}

// Such a preset was written and reported as saved, but the scan never listed it.
TEST_F (StateRoundTripTest, aPresetNameTooLongForAnyPresetFileIsRefusedAndNothingIsWritten)
{
    for (const auto& name : { juce::String::repeatedString ("b", largestXmlDocumentBytes), juce::String::repeatedString ("=", 1100) })
    {
        wipe();
        MarlekAudioProcessor processor;
        processor.presetLibrary.loadPreset (4);
        int changes = 0;
        processor.presetLibrary.onChange = [&] { ++changes; };

        const auto result = finishesInTime ("savePreset", [&] { return processor.presetLibrary.savePreset (name); });
        EXPECT_TRUE (result.startsWith ("Could not write " + presetsFolder().getChildFile ("User").getFullPathName()));
        EXPECT_EQ (presetsFolder().getChildFile ("User").getNumberOfChildFiles (juce::File::findFiles), 0);
        EXPECT_EQ (processor.presetLibrary.getCurrentIndex(), 4);
        EXPECT_EQ (changes, 0);
        processor.presetLibrary.onChange = nullptr;
    }
}

// A preset's reader takes the last element naming a parameter, and a restored state keeps a
// foreign one after the PARAM child: the saved preset loaded the foreign element's value.
TEST_F (StateRoundTripTest, aPresetSavedAfterAStateWithAForeignElementNamingAParameterKeepsTheValue)
{
    MarlekAudioProcessor processor;
    setPlainValue (processor, "drive", 0.9f);
    const auto original = saveState (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (original.getData(), (int) original.getSize());
    ASSERT_NE (xml, nullptr);
    auto* foreign = xml->createNewChildElement ("Other");
    foreign->setAttribute ("id", "drive");
    foreign->setAttribute ("value", "0.05");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    restoreState (processor, block);
    ASSERT_NEAR (plainValue (processor, "drive"), 0.9f, 1.0e-6f);

    ASSERT_EQ (processor.presetLibrary.savePreset ("Driven"), "");
    setPlainValue (processor, "drive", 0.4f);
    processor.presetLibrary.loadPreset (processor.presetLibrary.getCurrentIndex());
    EXPECT_NEAR (plainValue (processor, "drive"), 0.9f, 1.0e-6f);
    EXPECT_NE (textOf (saveState (processor)).indexOf ("<Other id=\"drive\" value=\"0.05\"/>"), -1)
        << "the state itself still keeps the foreign element";
}
