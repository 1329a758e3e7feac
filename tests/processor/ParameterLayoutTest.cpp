/*
 * Pins down the processor's parameters as a host sees them: ids and order, defaults, display text,
 * typed text and the shape of the ranges. The fixture's helpers convert between plain values, the
 * normalised 0 to 1 scale and text, so the tables can be written in plain units. The tests work
 * through the processor's own parameter objects and change no value.
 */
#include "processor/MarlekAudioProcessor.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
// A new processor is built for each test, so the defaults are read from an untouched state.
struct Fixture : ::testing::Test
{
    MarlekAudioProcessor processor;

    juce::RangedAudioParameter& param (const char* id)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // The plain value goes through the parameter's range first, so the text shows what that range
    // makes of it. 1024 is the maximum text length, far more than any text here needs.
    juce::String textAt (const char* id, float plainValue)
    {
        auto& p = param (id);
        return p.getText (p.convertTo0to1 (plainValue), 1024);
    }

    // Text becomes a normalised value first and then a plain one, so the result is limited to the
    // parameter's range.
    float plainFromText (const char* id, const char* text)
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};
} // namespace

TEST_F (Fixture, layoutHoldsTheParametersInOrderWithVersionHintOne)
{
    const auto& params = processor.getParameters();
    ASSERT_EQ ((size_t) params.size(), marlek::numParameters);
    for (size_t i = 0; i < marlek::numParameters; ++i)
    {
        // The id and version hint are not part of the base parameter class, hence the cast.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[(int) i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), marlek::parameterIds[i]);
        EXPECT_EQ (withId->getVersionHint(), 1);
    }
}

TEST_F (Fixture, defaultsReadAsTheirTexts)
{
    const struct { const char* id; const char* text; } cases[] = {
        { "cutoff", "1.00 kHz" }, { "glide", "0 ms" }, { "attack", "3 ms" }, { "decay", "250 ms" },
        { "lfoRate", "2.00 Hz" }, { "gate", "-62.0 dB" }, { "level", "0.0 dB" }, { "sweep", "+50 %" },
        { "mix", "75 %" }, { "resonance", "35 %" }, { "wave", "Saw" }, { "detune", "0 cents" },
        { "sub", "50 %" }, { "synth", "80 %" }, { "drive", "20 %" }, { "subMode", "-1 Oct" },
        { "octave", "0" }, { "filterMode", "Low" }, { "lfoDivision", "1/8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (param (c.id).getCurrentValueAsText(), c.text);
    }
    // The text "Saw" covers a whole stretch of the wave range, so the exact default is checked
    // separately.
    EXPECT_FLOAT_EQ (param ("wave").convertFrom0to1 (param ("wave").getDefaultValue()), 1.0f / 3.0f);
    EXPECT_EQ (param ("filterOn").getDefaultValue(), 1.0f);
    EXPECT_EQ (param ("enabled").getDefaultValue(), 1.0f);
    EXPECT_EQ (param ("lfoSync").getDefaultValue(), 0.0f);
}

TEST_F (Fixture, valuesReadAsTextAtTheBoundaries)
{
    // The cutoff unit is chosen before rounding: 999.6 is below 1000 and so reads "1000 Hz", not
    // "1.00 kHz". The LFO rate drops from two decimals to one at 10 Hz. A sweep of -0.004 is -0.4
    // %, which rounds to 0 and must lose its minus sign. Wave names change at 0.17 and 0.83, and
    // detune shows 40 cents for 1.0.
    const struct { const char* id; float value; const char* text; } cases[] = {
        { "cutoff", 999.6f, "1000 Hz" }, { "cutoff", 1000.0f, "1.00 kHz" }, { "cutoff", 8000.0f, "8.00 kHz" },
        { "cutoff", 40.0f, "40 Hz" }, { "cutoff", 600.0f, "600 Hz" },
        { "lfoRate", 9.99f, "9.99 Hz" }, { "lfoRate", 10.0f, "10.0 Hz" }, { "lfoRate", 0.1f, "0.10 Hz" },
        { "lfoRate", 12.5f, "12.5 Hz" }, { "lfoRate", 20.0f, "20.0 Hz" },
        { "sweep", -0.004f, "0 %" }, { "sweep", -1.0f, "-100 %" }, { "sweep", 0.0f, "0 %" },
        { "wave", 0.0f, "Sine" }, { "wave", 0.1699f, "Sine" }, { "wave", 0.17f, "Saw" }, { "wave", 0.5f, "Square" },
        { "wave", 0.83f, "Pulse" }, { "wave", 1.0f, "Pulse" },
        { "detune", 0.5f, "20 cents" }, { "detune", 1.0f, "40 cents" },
        { "gate", -80.0f, "-80.0 dB" }, { "level", 12.0f, "12.0 dB" }, { "level", -24.0f, "-24.0 dB" },
        { "glide", 60.0f, "60 ms" }, { "mix", 1.0f, "100 %" }, { "bass", 0.0f, "0 %" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.value));
        EXPECT_EQ (textAt (c.id, c.value), c.text);
    }
}

TEST_F (Fixture, typedTextReadsBackAsValues)
{
    // Units are optional and "k" works in either case. Percentages are divided by 100 and cents by
    // 40, so "20 cents" gives 0.5. Text without a number gives 0, and "99" for level stops at the
    // upper end of 12 dB.
    const struct { const char* id; const char* text; float value; } cases[] = {
        { "cutoff", "2K", 2000.0f }, { "cutoff", "1.2 kHz", 1200.0f }, { "cutoff", "1.2k", 1200.0f },
        { "cutoff", "800 Hz", 800.0f }, { "mix", "50 %", 0.5f }, { "mix", "50", 0.5f }, { "mix", "abc", 0.0f },
        { "sweep", "+25", 0.25f }, { "sweep", "-40 %", -0.4f }, { "detune", "20 cents", 0.5f },
        { "lfoRate", "3.5 Hz", 3.5f }, { "attack", "12 ms", 12.0f }, { "gate", "-50 dB", -50.0f },
        { "wave", "0.6", 0.6f }, { "level", "99", 12.0f },
        // Numbers longer than JUCE reads safely count as no number.
        { "mix", "1e99999999999", 0.0f }, { "mix", "1234567890123456789", 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " typed " + c.text);
        // The tolerance grows with the value: 2.0 for 2000 Hz, but never less than 0.001 for small
        // ones.
        EXPECT_NEAR (plainFromText (c.id, c.text), c.value, 1.0e-3f * std::max (1.0f, std::abs (c.value)));
    }
}

TEST_F (Fixture, centreSkewsPutTheMiddleOfTheTravelOnTheCentreValue)
{
    // Without a skew the middle of the cutoff range would be (40 + 8000) / 2 = 4020 Hz rather than
    // 600. The ends are checked too, because the skew must not move them.
    const struct { const char* id; float centre, start, end; } cases[] = {
        { "glide", 60.0f, 0.0f, 400.0f }, { "cutoff", 600.0f, 40.0f, 8000.0f }, { "attack", 40.0f, 1.0f, 500.0f },
        { "decay", 250.0f, 20.0f, 1500.0f }, { "lfoRate", 2.0f, 0.1f, 20.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = param (c.id);
        EXPECT_NEAR (p.convertFrom0to1 (0.5f), c.centre, c.centre * 1.0e-4f);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (0.0f), c.start);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (1.0f), c.end);
    }
}

TEST_F (Fixture, choicesRoundToTheNearestIndex)
{
    // Index 0 reads "-2", so 2 is "0" and 3 is "+1". The inputs 2.4 and 2.6 lie on either side of
    // the rounding point.
    auto& octave = param ("octave");
    EXPECT_EQ (octave.getText (octave.convertTo0to1 (2.4f), 1024), "0");
    EXPECT_EQ (octave.getText (octave.convertTo0to1 (2.6f), 1024), "+1");
    EXPECT_EQ (octave.getText (octave.convertTo0to1 (0.0f), 1024), "-2");
}
