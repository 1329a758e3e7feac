/*
 * Saves a processor's state, often edits the XML or the raw bytes, and restores the block into a
 * second processor that was first moved away from the expected result. That order matters: a
 * target still at its defaults could pass although the restore did nothing. An accepted block sets
 * the parameters, the host program and the selected preset together, with defaults for parameters
 * it lacks. A refused block must leave all three as they were.
 */
#include "presets/PresetTestSupport.h"
#include "support/StateBlockFraming.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

using namespace marlek;
using namespace marlek::test;

using StateTest = CleanPresetFolder;

namespace
{
juce::MemoryBlock saveState (MarlekAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (MarlekAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Makes a fresh save and parses it, giving the caller its own copy to edit without touching the
// processor. The result is null if the block cannot be read back.
std::unique_ptr<juce::XmlElement> stateXml (MarlekAudioProcessor& processor)
{
    const auto block = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// The way back from stateXml: writes edited XML with JUCE's own framing, so that a test changes
// the content while the header and length stay valid.
juce::MemoryBlock blockFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Moves every parameter off its default, in a way a state restore must undo.
void scramble (MarlekAudioProcessor& processor)
{
    // Values are normalised here. A default above one half goes to 0.1 and the others to 0.9, so
    // each parameter is asked to move by at least 0.4.
    for (const auto* id : parameterIds)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    }
}

} // namespace

TEST_F (StateTest, theBlockIsBinaryFramedSingleLineXml)
{
    MarlekAudioProcessor processor;
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    // Four bytes of magic, four of length and one closing zero make nine bytes around the text.
    // Stopping here keeps the reads below inside the block.
    ASSERT_GT (block.getSize(), 9u);

    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length counts the text alone, in little-endian order: a text of 100 bytes makes a block
    // of 109 with 100 in this field.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    // A space, not a line break, follows the XML declaration, as the whole text has to stay on one
    // line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MarlekParameters ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("program"), "0");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Clean Tracker");
    // The count together with the lookups below shows that a fresh state has one child for each
    // parameter and nothing else.
    EXPECT_EQ (xml->getNumChildElements(), (int) numParameters);
    for (const auto* id : parameterIds)
        EXPECT_NE (xml->getChildByAttribute ("id", id), nullptr) << id;
}

TEST_F (StateTest, aFreshStateRestoresIntoAFreshProcessor)
{
    MarlekAudioProcessor source;
    const auto block = saveState (source);

    MarlekAudioProcessor target;
    scramble (target);
    // Moves the selection off entry 0, so that the last check cannot pass on a target whose
    // selection was left alone.
    target.presetLibrary.loadPreset (9);
    restoreState (target, block);

    EXPECT_EQ (allPlainValues (target), allPlainValues (source));
    EXPECT_EQ (target.getCurrentProgram(), 0);
    EXPECT_EQ (target.presetLibrary.getCurrentIndex(), 0);
}

TEST_F (StateTest, aStateAfterProgramChangeAndStripPickCarriesBoth)
{
    MarlekAudioProcessor source;
    source.setCurrentProgram (5);
    // The preset is loaded before the two single edits, because loading writes parameter values
    // and would undo them. Program 5 and entry 18 are different numbers, so mixing up the two
    // stored fields would show.
    source.presetLibrary.loadPreset (18); // Filter House
    setPlainValue (source, "cutoff", 1234.0f);
    setPlainValue (source, "enabled", 0.0f);

    const auto xml = stateXml (source);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("program"), "5");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Filter House");

    MarlekAudioProcessor target;
    int changes = 0;
    // Counts change callbacks: a restore that selects a preset must not report it as a change.
    target.presetLibrary.onChange = [&] { ++changes; };
    restoreState (target, saveState (source));
    // The callback is removed because it refers to the counter, which is destroyed before the
    // processor declared above it.
    target.presetLibrary.onChange = nullptr;

    EXPECT_EQ (allPlainValues (target), allPlainValues (source));
    EXPECT_NEAR (plainValue (target, "cutoff"), 1234.0f, 0.01f) << "the stored values win over the named preset";
    EXPECT_EQ (target.getCurrentProgram(), 5);
    EXPECT_EQ (target.presetLibrary.getCurrentName(), "Filter House");
    EXPECT_EQ (changes, 0);
}

TEST_F (StateTest, aParameterMissingFromTheBlockRestoresToItsDefault)
{
    MarlekAudioProcessor source;
    setPlainValue (source, "mix", 0.3f);
    setPlainValue (source, "drive", 0.9f);
    auto xml = stateXml (source);
    // Passing true also deletes the removed element. With lfoSync gone, a PARAM of unknown id and
    // a foreign element are added, so one restore meets a missing, an unknown and a misleading
    // child.
    xml->removeChildElement (xml->getChildByAttribute ("id", "lfoSync"), true);
    auto* unknown = xml->createNewChildElement ("PARAM");
    unknown->setAttribute ("id", "noSuchParameter");
    unknown->setAttribute ("value", "3");
    xml->createNewChildElement ("Other")->setAttribute ("id", "drive");

    MarlekAudioProcessor target;
    // The default of lfoSync is 0, so the target starts at 1; otherwise a restore that skipped the
    // missing parameter would pass too.
    setPlainValue (target, "lfoSync", 1.0f);
    setPlainValue (target, "mix", 0.9f);
    restoreState (target, blockFromXml (*xml));

    EXPECT_EQ (plainValue (target, "lfoSync"), 0.0f);
    EXPECT_NEAR (plainValue (target, "mix"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (plainValue (target, "drive"), 0.9f, 1.0e-6f) << "the foreign element with drive's id has no effect";

    // Foreign children stay in the tree and are written back.
    const auto again = stateXml (target);
    EXPECT_NE (again->getChildByAttribute ("id", "noSuchParameter"), nullptr);
}

// With a missing parameter whose default is 0, restoring 0 and restoring the default look alike.
TEST_F (StateTest, aMissingParameterRestoresItsOwnDefaultWhichIsNotZero)
{
    for (const auto* id : { "sub", "synth", "octave", "cutoff", "filterOn", "decay", "lfoDivision", "gate", "enabled" })
    {
        SCOPED_TRACE (id);
        MarlekAudioProcessor source;
        auto xml = stateXml (source);
        xml->removeChildElement (xml->getChildByAttribute ("id", id), true);

        MarlekAudioProcessor target;
        const auto defaultValue = defaultPlainValue (target, id);
        // Keeps the list honest: if a default became 0, the case could no longer tell a restored
        // default from a plain zero, and it stops here.
        ASSERT_NE (defaultValue, 0.0f);
        auto* parameter = target.valueTreeState.getParameter (id);
        // The same flip as in scramble, on one parameter. The check after it makes sure that the
        // plain value really moved.
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        ASSERT_NE (plainValue (target, id), defaultValue);

        restoreState (target, blockFromXml (*xml));
        // The tolerance follows the size of the default: 1000 for cutoff allows 0.01.
        EXPECT_NEAR (plainValue (target, id), defaultValue, 1.0e-5f * std::abs (defaultValue));
    }
}

TEST_F (StateTest, theStoredProgramIsClampedIntoTheFactoryTable)
{
    struct Case
    {
        // Null means that the attribute is removed, which differs from an empty string but must
        // also give program 0.
        const char* stored;
        int restored;
    };
    // JUCE's getIntValue overflowed an int on "-2147483648" and wrapped longer numbers round.
    const Case cases[] = { { "3", 3 },       { "27", 27 },          { "99", 27 },
                           { "-5", 0 },      { "abc", 0 },          { "", 0 },
                           { nullptr, 0 },   { "-2147483648", 0 },  { "4294967299", 27 },
                           { "99999999999999999999", 27 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored == nullptr ? "absent" : c.stored);
        MarlekAudioProcessor source;
        auto xml = stateXml (source);
        if (c.stored == nullptr)
            xml->removeAttribute ("program");
        else
            xml->setAttribute ("program", c.stored);

        MarlekAudioProcessor target;
        // No case expects 12, so a restore that left the program alone fails in each of them.
        target.setCurrentProgram (12);
        restoreState (target, blockFromXml (*xml));
        EXPECT_EQ (target.getCurrentProgram(), c.restored);
    }
}

TEST_F (StateTest, thePresetNameSelectsTheLastEntryOfThatNameWithoutLoadingIt)
{
    // The file holds level -10 while the state holds 5. A level of -10 after the restore would
    // mean that the preset was loaded and not merely selected.
    writeUserPreset ("User/Init.marlekpreset", presetText ("MarlekPreset", {}, { { "level", "-10" } }));
    MarlekAudioProcessor source;
    setPlainValue (source, "level", 5.0f);
    auto xml = stateXml (source);

    struct Case
    {
        const char* presetName;
        const char* expectedCategory;
    };
    // A name that matches nothing, an empty one and an absent one leave the selection in the
    // category where the target already was.
    const Case cases[] = { { "Init", "User" }, { "No Such Preset", "Classic" }, { "", "Classic" }, { nullptr, "Classic" } };
    // One XML document serves all the cases; each sets or removes the same attribute, so nothing
    // carries over from the case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.presetName == nullptr ? "absent" : c.presetName);
        if (c.presetName == nullptr)
            xml->removeAttribute ("presetName");
        else
            xml->setAttribute ("presetName", c.presetName);

        MarlekAudioProcessor target;
        target.presetLibrary.loadPreset (9); // Hysteric, in "Classic"
        restoreState (target, blockFromXml (*xml));

        const auto current = target.presetLibrary.getCurrentEntry();
        ASSERT_TRUE (current.has_value());
        EXPECT_EQ (current->category, c.expectedCategory);
        if (juce::String (c.expectedCategory) == "User")
        {
            EXPECT_EQ (current->name, "Init");
        }
        // Holds in every case, whether or not the name was found: the values come from the state.
        EXPECT_NEAR (plainValue (target, "level"), 5.0f, 1.0e-4f);
    }
}

TEST_F (StateTest, theRootTagIsComparedWithoutCaseButMustNameTheParameterTree)
{
    MarlekAudioProcessor source;
    setPlainValue (source, "sub", 0.123f);

    struct Case
    {
        const char* tag;
        bool accepted;
    };
    const Case cases[] = { { "marlekparameters", true }, { "MARLEKPARAMETERS", true }, { "MarlekPreset", false },
                           { "Something", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        auto xml = stateXml (source);
        // Renames the root and leaves its children as saved, so the tag alone decides between a
        // restore and a refusal.
        xml->setTagName (c.tag);

        MarlekAudioProcessor target;
        target.presetLibrary.loadPreset (7);
        // Read after loading preset 7, as loading changes the values that a refused block has to
        // leave in place.
        const auto before = allPlainValues (target);
        restoreState (target, blockFromXml (*xml));

        if (c.accepted)
            EXPECT_NEAR (plainValue (target, "sub"), 0.123f, 1.0e-6f);
        else
            EXPECT_EQ (allPlainValues (target), before);
        // The source never picked a preset, so its state names entry 0, and an accepted block
        // moves the selection there. After a refusal entry 7 stays.
        EXPECT_EQ (target.presetLibrary.getCurrentIndex(), c.accepted ? 0 : 7);
    }
}

TEST_F (StateTest, brokenBlocksLeaveEverythingAsItWas)
{
    MarlekAudioProcessor source;
    setPlainValue (source, "sub", 0.123f);
    source.setCurrentProgram (3);
    const auto good = saveState (source);

    // Writes the four magic bytes, lowest first, into a copy and leaves the length and text
    // intact. The value used below gives "WC2!" where a saved block has "VC2!".
    auto withMagic = [&] (juce::uint32 magic)
    {
        auto copy = good;
        auto* bytes = static_cast<juce::uint8*> (copy.getData());
        for (int i = 0; i < 4; ++i)
            bytes[i] = (juce::uint8) (magic >> (8 * i));
        return copy;
    };
    // Overwrites bytes 4 to 7 in the same way. The cast to unsigned gives a negative length
    // defined bytes: -4 becomes fc ff ff ff.
    auto withLength = [&] (juce::int32 length)
    {
        auto copy = good;
        auto* bytes = static_cast<juce::uint8*> (copy.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) ((juce::uint32) length >> (8 * i));
        return copy;
    };

    struct Case
    {
        const char* label;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (good.getData(), 8) },
        { "other magic", withMagic (0x21324357) },
        { "zero length", withLength (0) },
        { "negative length", withLength (-4) },
        { "not XML", framed ("this is not XML at all") },
        // These two used to overflow the stack of JUCE's XML reader.
        { "nested far too deep", framed (deeplyNestedPresetText().replace ("MarlekPreset", "MarlekParameters")) },
        { "self-expanding entity", framed (selfExpandingPresetText().replace ("MarlekPreset", "MarlekParameters")) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        MarlekAudioProcessor target;
        // Program, preset and cutoff all differ from those in the good block, so a restore that
        // went only part of the way is seen as well.
        target.setCurrentProgram (20);
        target.presetLibrary.loadPreset (11);
        setPlainValue (target, "cutoff", 333.0f);
        const auto before = allPlainValues (target);

        target.setStateInformation (c.block.getData(), (int) c.block.getSize());

        EXPECT_EQ (allPlainValues (target), before);
        EXPECT_EQ (target.getCurrentProgram(), 20);
        EXPECT_EQ (target.presetLibrary.getCurrentIndex(), 11);
    }
}

TEST_F (StateTest, aLengthBeyondTheDataIsCutAndTrailingBytesAreIgnored)
{
    MarlekAudioProcessor source;
    source.setCurrentProgram (3);
    setPlainValue (source, "sub", 0.123f);

    auto longer = saveState (source);
    // These 12 bytes follow the closing zero while the length field still gives the size of the
    // text, so the reader has to stop before them.
    longer.append ("wrapper data", 12);
    auto overstated = saveState (source);
    auto* bytes = static_cast<juce::uint8*> (overstated.getData());
    // Sets the two low bytes of the little-endian length, which makes it at least 65,535. The text
    // itself is whole, so the reader has to limit the length to the bytes it was given.
    bytes[4] = 0xff;
    bytes[5] = 0xff;

    for (const auto* block : { &longer, &overstated })
    {
        MarlekAudioProcessor target;
        restoreState (target, *block);
        EXPECT_NEAR (plainValue (target, "sub"), 0.123f, 1.0e-6f);
        EXPECT_EQ (target.getCurrentProgram(), 3);
    }
}

// The parameter tree used to bind any child carrying a parameter's id: the last one won, and the
// parameter then wrote its changes into it while the PARAM child went stale.
TEST_F (StateTest, aForeignChildWithAParametersIdHasNoEffectAndStaysInTheTree)
{
    struct Case { const char* name; bool beforeParam; const char* value; };
    const Case cases[] = {
        { "after the PARAM child, without a value", false, nullptr },
        { "after the PARAM child, with a value", false, "0.05" },
        { "before the PARAM child, with a value", true, "0.05" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MarlekAudioProcessor source;
        setPlainValue (source, "drive", 0.9f);
        auto xml = stateXml (source);
        // Created with new because insertChildElement hands ownership to the parent. Index 0 puts
        // it in front of the PARAM children and -1 at the end.
        auto* foreign = new juce::XmlElement ("Other");
        foreign->setAttribute ("id", "drive");
        if (c.value != nullptr)
            foreign->setAttribute ("value", c.value);
        xml->insertChildElement (foreign, c.beforeParam ? 0 : -1);

        MarlekAudioProcessor target;
        // A third value, neither the saved 0.9 nor the foreign 0.05, so the result tells which
        // source was used, if either.
        setPlainValue (target, "drive", 0.4f);
        restoreState (target, blockFromXml (*xml));
        EXPECT_NEAR (plainValue (target, "drive"), 0.9f, 1.0e-6f);

        // A later change goes into the PARAM child; the foreign one is written back as it came.
        setPlainValue (target, "drive", 0.6f);
        const auto again = stateXml (target);
        // This lookup returns the first child with the id. Even when the foreign child came in
        // front, the saved state must therefore have the PARAM child ahead of it.
        const auto* param = again->getChildByAttribute ("id", "drive");
        ASSERT_NE (param, nullptr);
        EXPECT_TRUE (param->hasTagName ("PARAM"));
        EXPECT_NEAR (param->getDoubleAttribute ("value"), 0.6, 1.0e-6);
        const auto* kept = again->getChildByName ("Other");
        ASSERT_NE (kept, nullptr);
        EXPECT_EQ (kept->getStringAttribute ("id"), "drive");
        // The fallback text tells a missing value attribute from an empty one, so a save that
        // added a value to the foreign child would fail.
        EXPECT_EQ (kept->getStringAttribute ("value", "(none)"), c.value != nullptr ? c.value : "(none)");
    }
}

TEST_F (StateTest, aRestoreSetsSwitchesTheHostLeftBetweenOffAndOnToExactlyOffOrOn)
{
    MarlekAudioProcessor source;
    setPlainValue (source, "filterOn", 1.0f);
    setPlainValue (source, "lfoSync", 0.0f);
    const auto block = saveState (source);

    MarlekAudioProcessor target;
    // These are raw normalised values between the two ends. 0.77 already counts as on, so a
    // restore that compared only on with on would see no difference and leave it at 0.77.
    target.valueTreeState.getParameter ("filterOn")->setValueNotifyingHost (0.77f);
    target.valueTreeState.getParameter ("lfoSync")->setValueNotifyingHost (0.13f);
    target.valueTreeState.getParameter ("enabled")->setValueNotifyingHost (0.6f);
    restoreState (target, block);

    // Compared exactly, as a switch has to land on the end itself and not near it. The source
    // never set enabled, so its 1 is the saved default.
    EXPECT_EQ (target.valueTreeState.getParameter ("filterOn")->getValue(), 1.0f);
    EXPECT_EQ (target.valueTreeState.getParameter ("lfoSync")->getValue(), 0.0f);
    EXPECT_EQ (target.valueTreeState.getParameter ("enabled")->getValue(), 1.0f);
}
