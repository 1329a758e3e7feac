/*
 * Checks the built-in preset table and what applying one of its rows does to a processor. The
 * first three tests need no processor: they compare the table with a written-out list, look for
 * malformed rows and try the ordering function on made-up names. The others build a processor,
 * call applyFactoryPreset and read the parameters back in plain units. Some address presets by
 * table position (2 is Init, 26 Reed Shuffle, 27 Wide Floor), so inserting or renaming a preset
 * moves those numbers as well as the expected list.
 */
#include "presets/FactoryPresets.h"
#include "presets/PresetTestSupport.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <set>

using namespace marlek;
using namespace marlek::test;

namespace
{
// Holds just a category and a name, so presetOrderLess can be tried on made-up pairs without
// building whole presets.
struct NamedRecord
{
    // The brace lists below rely on this order, category before name.
    juce::String category, name;
};

// Counts host notifications per parameter index.
struct NotificationCounter : juce::AudioProcessorListener
{
    // Sized for all parameters up front, because the callback indexes it without a bounds check.
    std::vector<int> perParameter = std::vector<int> (numParameters, 0);
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++perParameter[(size_t) index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

using FactoryPresetsTest = CleanPresetFolder;

TEST (FactoryPresetOrder, tableIsSortedByCategoryThenNameWithMakerCategoryLast)
{
    const std::vector<NamedRecord> expected = {
        { "Basics", "Clean Tracker" }, { "Basics", "Envelope Filter" }, { "Basics", "Init" },
        { "Basics", "Sub Floor" }, { "Basics", "Two Floors Down" },
        { "Classic", "Amusement Park" }, { "Classic", "Boogie On Reggae Man" }, { "Classic", "Death From Below" },
        { "Classic", "Flash Lite" }, { "Classic", "Hysteric" }, { "Classic", "Kameleon" },
        { "Classic", "Nails & Octaves" }, { "Classic", "Silver Glide" }, { "Classic", "Supermassive Pull" },
        { "Classic", "Thrilla" },
        { "Electronic", "808 Boom" }, { "Electronic", "Berlin Rumble" }, { "Electronic", "Da Phunk" },
        { "Electronic", "Filter House" }, { "Electronic", "I Feel Loud" }, { "Electronic", "Rolling Reese" },
        { "Electronic", "Show Me Organ" }, { "Electronic", "Wobble Drop" },
        { "Tessel Moor", "Cellar Night" }, { "Tessel Moor", "Honey Drift" }, { "Tessel Moor", "Late Thaw" },
        { "Tessel Moor", "Reed Shuffle" }, { "Tessel Moor", "Wide Floor" },
    };

    const auto& table = factoryPresets();
    // A fatal check, since the loop below indexes both lists with the same i.
    ASSERT_EQ (table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (juce::String (table[i].category), expected[i].category);
        EXPECT_EQ (juce::String (table[i].name), expected[i].name);
    }
}

TEST (FactoryPresetOrder, everyPresetIsWellFormed)
{
    // One set for the whole table: a name may not repeat even in another category.
    std::set<juce::String> names;
    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (names.insert (preset.name).second) << "duplicate name";
        EXPECT_GE (preset.values.size(), 1u);
        EXPECT_LE (preset.values.size(), 17u);

        std::set<juce::String> ids;
        for (const auto& value : preset.values)
        {
            // insert() reports false when the id is already there. Applying a preset with a
            // repeated id raises no error, the later pair simply wins, so a slip in the table
            // would go unnoticed without this check.
            EXPECT_TRUE (ids.insert (value.id).second) << "duplicate id " << value.id;
            // Presets leave the on switch as the player set it, so no row may list it.
            EXPECT_NE (juce::String (value.id), "enabled");
            EXPECT_NE (std::find_if (std::begin (parameterIds), std::end (parameterIds),
                                     [&] (const char* id) { return juce::String (id) == value.id; }),
                       std::end (parameterIds))
                << "unknown id " << value.id;
        }
    }
}

TEST (FactoryPresetOrder, comparesNaturallyWithoutCaseCategoryFirst)
{
    struct Case
    {
        NamedRecord a, b;
        // The expected result of presetOrderLess (a, b). False covers both "b comes first" and
        // "neither does", which is why the equal pair is given in both directions.
        bool aFirst;
    };
    // Compared character by character "item 10" would come before "Item 2", as 1 is less than 2;
    // by value 2 is less than 10, so the order turns round.
    const Case cases[] = {
        { { "Electronic", "808 Boom" }, { "Electronic", "Berlin Rumble" }, true },
        { { "X", "Item 2" }, { "X", "item 10" }, true },   // digits by value, letters without case
        { { "X", "item 10" }, { "X", "Item 2" }, false },
        { { "basics", "Zed" }, { "Classic", "Aardvark" }, true }, // category decides first
        { { "User", "A" }, { "Tessel Moor", "Z" }, false },
        { { "X", "Same" }, { "X", "same" }, false },      // equal without case: neither first
        { { "X", "same" }, { "X", "Same" }, false },
        { { "X", "A-B" }, { "X", "AB" }, true },          // punctuation before letters
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.a.name + " / " + c.b.name);
        EXPECT_EQ (presetOrderLess (c.a, c.b), c.aFirst);
    }
}

TEST_F (FactoryPresetsTest, initLeavesEverythingAtDefaultButLevelAndNeverTouchesOn)
{
    // Both switch positions are tried, as a preset that forced one of them would still pass with
    // the other.
    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "on" : "off");
        MarlekAudioProcessor processor;
        // Everything but the switch starts at the top of its range, so a parameter that the preset
        // fails to reset stands out from its default.
        for (const auto* id : parameterIds)
            setPlainValue (processor, id, juce::String (id) == "enabled" ? (enabled ? 1.0f : 0.0f)
                                                                         : processor.valueTreeState.getParameter (id)
                                                                               ->getNormalisableRange().end);

        // Row 2 is Init in the sorted table.
        applyFactoryPreset (factoryPresets()[2], processor);

        for (const auto* id : parameterIds)
        {
            SCOPED_TRACE (id);
            const juce::String key (id);
            if (key == "enabled")
                EXPECT_EQ (plainValue (processor, id), enabled ? 1.0f : 0.0f);
            else if (key == "level")
                EXPECT_NEAR (plainValue (processor, id), 1.6f, 1.0e-4f);
            else
                EXPECT_NEAR (plainValue (processor, id), defaultPlainValue (processor, id), 1.0e-3f);
        }
    }
}

TEST_F (FactoryPresetsTest, aPresetWithoutFilterModeResetsWhatReedShuffleSet)
{
    MarlekAudioProcessor processor;
    const auto& table = factoryPresets();
    // Reed Shuffle goes first to move filterMode and lfoSync to 1; the name check after it catches
    // a table whose rows have shifted.
    applyFactoryPreset (table[26], processor);
    ASSERT_EQ (juce::String (table[26].name), "Reed Shuffle");
    EXPECT_EQ (plainValue (processor, "filterMode"), 1.0f);
    EXPECT_EQ (plainValue (processor, "lfoSync"), 1.0f);

    applyFactoryPreset (table[27], processor); // Wide Floor
    // The zeros show that a parameter the new preset doesn't list returns to its default and keeps
    // nothing from the preset before.
    EXPECT_EQ (plainValue (processor, "filterMode"), 0.0f);
    EXPECT_EQ (plainValue (processor, "lfoSync"), 0.0f);
    EXPECT_EQ (plainValue (processor, "lfoDivision"), 4.0f);
}

TEST_F (FactoryPresetsTest, storedValuesArriveInTheParametersOwnUnits)
{
    struct Spot
    {
        const char* preset;
        const char* id;
        // For a choice parameter this is the position in its list, not the number shown: octave 3
        // reads "+1".
        float plain;
        const char* text;
    };
    // Values and texts as the preset sheet gives them.
    const Spot spots[] = {
        { "Kameleon", "gate", -59.967f, "-60.0 dB" },
        { "Kameleon", "attack", 1.513f, "2 ms" },
        { "Silver Glide", "octave", 3.0f, "+1" },
        { "Honey Drift", "lfoDivision", 3.0f, "1/4T" },
        { "Two Floors Down", "subMode", 2.0f, "-1 & -2" },
        { "Late Thaw", "sweep", -0.687f, "-69 %" },
        { "Rolling Reese", "lfoRate", 0.3f, "0.30 Hz" },
        { "Late Thaw", "cutoff", 2247.17f, "2.25 kHz" },
        { "808 Boom", "glide", 90.0f, "90 ms" },
    };
    // One processor serves every row, so a preset is also applied on top of whatever the previous
    // one left.
    MarlekAudioProcessor processor;
    for (const auto& spot : spots)
    {
        SCOPED_TRACE (juce::String (spot.preset) + " " + spot.id);
        const auto& table = factoryPresets();
        const auto it = std::find_if (table.begin(), table.end(),
                                      [&] (const FactoryPreset& p) { return juce::String (p.name) == spot.preset; });
        ASSERT_NE (it, table.end());
        applyFactoryPreset (*it, processor);
        // The tolerance grows with the value: about 0.22 for a cutoff of 2247.17, but only 0.00004
        // for a rate of 0.3. The displayed text is compared separately because it rounds, 1.513 to
        // "2 ms" for example.
        EXPECT_NEAR (plainValue (processor, spot.id), spot.plain, std::abs (spot.plain) * 1.0e-4f + 1.0e-5f);
        EXPECT_EQ (processor.valueTreeState.getParameter (spot.id)->getCurrentValueAsText(), spot.text);
    }
}

TEST_F (FactoryPresetsTest, valuesOffTheRangeOrBetweenStepsAreSnapped)
{
    // 20000 lies above the range and lands on 8000, -100 lies below and lands on -24, while 1.4,
    // 2.6 and 0.2 go to the nearest steps 1, 3 and 0. The repeated mix has to end at 0.6.
    const FactoryPreset odd { "Odd", "Test",
                              { { "cutoff", 20000.0f }, { "level", -100.0f }, { "subMode", 1.4f },
                                { "octave", 2.6f }, { "filterOn", 0.2f }, { "mix", 0.3f }, { "mix", 0.6f } } };
    MarlekAudioProcessor processor;
    applyFactoryPreset (odd, processor);

    EXPECT_FLOAT_EQ (plainValue (processor, "cutoff"), 8000.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "level"), -24.0f);
    EXPECT_EQ (plainValue (processor, "subMode"), 1.0f);
    EXPECT_EQ (plainValue (processor, "octave"), 3.0f);
    EXPECT_EQ (plainValue (processor, "filterOn"), 0.0f);
    EXPECT_NEAR (plainValue (processor, "mix"), 0.6f, 1.0e-6f) << "a later pair for the same id wins";
}

TEST_F (FactoryPresetsTest, everyParameterButOnIsAnnouncedToTheHostEvenWhenUnchanged)
{
    MarlekAudioProcessor processor;
    NotificationCounter counter;
    processor.addListener (&counter);

    applyFactoryPreset (factoryPresets()[2], processor);
    // The second call changes no value, so a total of 2 is reached only if unchanged parameters
    // are announced too.
    applyFactoryPreset (factoryPresets()[2], processor);
    // The processor doesn't own its listeners, and the counter, declared later, is destroyed
    // first; it has to be taken off before that.
    processor.removeListener (&counter);

    for (size_t i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (parameterIds[i]);
        // The counter is indexed by the host's parameter index and labelled from parameterIds, so
        // the two orders must agree.
        EXPECT_EQ (counter.perParameter[i], juce::String (parameterIds[i]) == "enabled" ? 0 : 2);
    }
}
