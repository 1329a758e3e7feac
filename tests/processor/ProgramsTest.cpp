/*
 * Checks how a host's program numbers reach the factory presets in the preset library, and where
 * the two part ways. Programs count factory presets alone, while library indices also count user
 * presets, so the same preset can have two different numbers. Selecting a program loads its preset
 * through the library, but a pick made in the library leaves the program number as it was.
 */
#include "presets/PresetTestSupport.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

using namespace marlek;
using namespace marlek::test;

using ProgramsTest = CleanPresetFolder;

TEST_F (ProgramsTest, hostsSeeTheTwentyEightFactoryPresetsInSortedOrder)
{
    MarlekAudioProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 28);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    struct Name
    {
        int program;
        const char* name;
    };
    // The order is not by name alone, since "Init" at 2 comes before "Amusement Park" at 5.
    // Numbers outside 0 to 27 give an empty name.
    const Name names[] = { { 0, "Clean Tracker" }, { 2, "Init" }, { 5, "Amusement Park" }, { 15, "808 Boom" },
                           { 16, "Berlin Rumble" }, { 23, "Cellar Night" }, { 27, "Wide Floor" },
                           { -1, "" }, { 28, "" }, { std::numeric_limits<int>::min(), "" } };
    for (const auto& n : names)
        EXPECT_EQ (processor.getProgramName (n.program), n.name) << n.program;

    processor.changeProgramName (2, "Renamed");
    EXPECT_EQ (processor.getProgramName (2), "Init");
}

TEST_F (ProgramsTest, aFreshProcessorAppliesNoPreset)
{
    MarlekAudioProcessor processor;
    for (const auto* id : parameterIds)
        EXPECT_FLOAT_EQ (plainValue (processor, id), defaultPlainValue (processor, id)) << id;
}

TEST_F (ProgramsTest, outOfRangeProgramsChangeNothing)
{
    MarlekAudioProcessor processor;
    processor.setCurrentProgram (4);
    // Moved after program 4 was loaded, so that a reload would have something to overwrite.
    setPlainValue (processor, "cutoff", 123.0f);
    int changes = 0;
    processor.presetLibrary.onChange = [&] { ++changes; };

    for (const int index : { -1, 28, 1000 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 4) << index;
    }
    EXPECT_EQ (changes, 0);
    EXPECT_NEAR (plainValue (processor, "cutoff"), 123.0f, 0.01f);
    EXPECT_EQ (processor.presetLibrary.getCurrentName(), "Two Floors Down");
    // The callback refers to a local that is destroyed before the processor, so it is cleared
    // first.
    processor.presetLibrary.onChange = nullptr;
}

TEST_F (ProgramsTest, selectingAProgramLoadsItsPresetAndSurvivesAPickOnTheStrip)
{
    // A user preset sorted ahead of the factory ones keeps library indices apart from program numbers.
    writeUserPreset ("Aardvark/First.marlekpreset", presetText ("MarlekPreset", {}));
    MarlekAudioProcessor processor;

    // Program 0 is already current on the first pass and must still load, with one change
    // reported.
    for (const int program : { 0, 2, 13, 27 })
    {
        SCOPED_TRACE (program);
        int changes = 0;
        processor.presetLibrary.onChange = [&] { ++changes; };
        processor.setCurrentProgram (program);
        processor.presetLibrary.onChange = nullptr;

        EXPECT_EQ (changes, 1);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        const auto current = processor.presetLibrary.getCurrentEntry();
        ASSERT_TRUE (current.has_value());
        EXPECT_EQ (current->name, processor.getProgramName (program));
        EXPECT_EQ (current->factoryIndex, program);
        // The user preset holds library index 0, so program 0 sits at 1 and program 27 at 28.
        EXPECT_EQ (processor.presetLibrary.getCurrentIndex(), program + 1);
    }

    processor.setCurrentProgram (5);
    // Index 0 is the user preset, which has no program number, so the host keeps seeing 5.
    processor.presetLibrary.loadPreset (0);
    EXPECT_EQ (processor.presetLibrary.getCurrentName(), "First");
    EXPECT_EQ (processor.getCurrentProgram(), 5);
}

TEST_F (ProgramsTest, initSetsLevelAndLeavesOnAsItWas)
{
    // Run with the switch both off and on, since a preset that forced either value would pass one
    // of the two.
    for (const float on : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (on);
        MarlekAudioProcessor processor;
        setPlainValue (processor, "enabled", on);
        setPlainValue (processor, "level", -20.0f);
        processor.setCurrentProgram (2);
        EXPECT_NEAR (plainValue (processor, "level"), 1.6f, 1.0e-4f);
        EXPECT_EQ (plainValue (processor, "enabled"), on);
    }
}
