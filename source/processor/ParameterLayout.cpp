/*
 * Builds the full set of host parameters: each has an ID, a display name, a range, a default and,
 * for the floats, functions that turn the value into text. The small attribute builders supply
 * that text, the range builders decide how knob travel maps to plain values, and the add helpers
 * wrap both into JUCE parameter objects that the layout then owns. createParameterLayout calls
 * them in sequence, and that sequence is the parameter order the host sees. Most text builders
 * also read typed text back through leadingNumber, so display and entry share one scale.
 */
#include "processor/ParameterLayout.h"

#include "presets/NumberText.h"

#include <limits>

namespace marlek
{
namespace
{
using Attributes = juce::AudioParameterFloatAttributes;
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// A number too long for JUCE to read safely counts as no number, as any other text does.
float leadingNumber (const juce::String& text)
{
    // The limit is applied while the number is still a double, because converting a double outside
    // float's range is undefined. Typed "1e39" thus becomes the largest float, and the parameter's
    // range then brings it down to its own end.
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, safeDoubleValue (text).value_or (0.0));
}

// A plain value that went through the normalised range and back can land a
// hair below a text threshold (1000 Hz comes back as 999.99994), so the
// thresholds allow a relative slack far below the displayed precision.
constexpr float roundTripSlack = 1.0f - 1.0e-5f;

Attributes percent()
{
    // The stored value is a fraction while the text is in whole percent: 0.354 shows as "35 %",
    // and typing "35" stores 0.35.
    return Attributes()
        .withStringFromValueFunction ([] (float v, int) { return juce::String (juce::roundToInt (v * 100.0f)) + " %"; })
        .withValueFromStringFunction ([] (const juce::String& t) { return leadingNumber (t) / 100.0f; });
}

Attributes bipolarPercent()
{
    return Attributes()
        .withStringFromValueFunction ([] (float v, int)
        {
            // The sign is chosen after rounding, so 0.004 shows as "0 %" and not "+0 %". Negative
            // numbers bring their own minus.
            const auto n = juce::roundToInt (v * 100.0f);
            return (n > 0 ? "+" : "") + juce::String (n) + " %";
        })
        .withValueFromStringFunction ([] (const juce::String& t) { return leadingNumber (t) / 100.0f; });
}

Attributes hertz()
{
    return Attributes()
        .withStringFromValueFunction ([] (float v, int)
        {
            // With the slack the switch happens at about 999.99, so 999.99994 reads "1.00 kHz"
            // instead of "1000 Hz".
            if (v >= 1000.0f * roundTripSlack)
                return juce::String (v / 1000.0f, 2) + " kHz";
            return juce::String (juce::roundToInt (v)) + " Hz";
        })
        .withValueFromStringFunction ([] (const juce::String& t)
        {
            // A k anywhere in the text scales the number: "1.2 kHz" and "1.2k" both give 1200,
            // while "1.2" alone stays 1.2 Hz.
            const auto kilo = t.containsAnyOf ("kK");
            return leadingNumber (t) * (kilo ? 1000.0f : 1.0f);
        });
}

Attributes hertzFine()
{
    // Slow rates get two decimals and faster ones get one: 2 shows as "2.00 Hz", 12.34 as "12.3
    // Hz". The slack makes a 10 that came back slightly low read "10.0 Hz".
    return Attributes()
        .withStringFromValueFunction ([] (float v, int) { return juce::String (v, v < 10.0f * roundTripSlack ? 2 : 1) + " Hz"; })
        .withValueFromStringFunction ([] (const juce::String& t) { return leadingNumber (t); });
}

Attributes milliseconds()
{
    return Attributes()
        .withStringFromValueFunction ([] (float v, int) { return juce::String (juce::roundToInt (v)) + " ms"; })
        .withValueFromStringFunction ([] (const juce::String& t) { return leadingNumber (t); });
}

Attributes decibels()
{
    return Attributes()
        .withStringFromValueFunction ([] (float v, int) { return juce::String (v, 1) + " dB"; })
        .withValueFromStringFunction ([] (const juce::String& t) { return leadingNumber (t); });
}

Attributes cents()
{
    // Full travel is 40 cents, so 0.5 shows as "20 cents" and typing "20" stores 0.5. Both factors
    // must change together.
    return Attributes()
        .withStringFromValueFunction ([] (float v, int) { return juce::String (juce::roundToInt (v * 40.0f)) + " cents"; })
        .withValueFromStringFunction ([] (const juce::String& t) { return leadingNumber (t) / 40.0f; });
}

// Only the text side: typed text falls back to JUCE's leading-number parse.
Attributes waveName()
{
    // The four names sit at 0, 1/3, 2/3 and 1, and the limits lie about halfway between them, so
    // the default of 1/3 reads "Saw".
    return Attributes().withStringFromValueFunction ([] (float v, int) -> juce::String
    {
        if (v < 0.17f) return "Sine";
        if (v < 0.5f)  return "Saw";
        if (v < 0.83f) return "Square";
        return "Pulse";
    });
}

juce::NormalisableRange<float> linearRange (float start, float end)
{
    // An interval of 0 means no snapping to steps, and a skew of 1 keeps the travel linear.
    return { start, end, 0.0f, 1.0f, false };
}

// Puts the middle of the knob travel exactly on the centre value.
juce::NormalisableRange<float> rangeWithCentre (float start, float end, float centre)
{
    // JUCE raises the proportion of the range to the power of the skew, so this solves
    // proportion^skew = 0.5. For 40 to 8000 with centre 600 the proportion is 560 / 7960, about
    // 0.07, and the skew about 0.26. The centre must lie strictly between start and end, or a
    // logarithm becomes infinite or the divisor zero.
    const float skew = std::log (0.5f) / std::log ((centre - start) / (end - start));
    return { start, end, 0.0f, skew, false };
}

void addFloatParameter (Layout& layout, const char* id, const char* name,
                        juce::NormalisableRange<float> range, float defaultValue, Attributes attributes)
{
    // Saved states find a parameter by this ID, so renaming one loses its stored value. The 1 is
    // JUCE's version hint for the parameter.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range,
                                                             defaultValue, std::move (attributes)));
}

void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
{
    // A choice's plain value is its index in the list, so inserting or reordering entries changes
    // what stored values mean.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex));
}

void addSubModeParameter (Layout& layout, const juce::StringArray& choices, int defaultIndex)
{
    addChoice (layout, "subMode", "Sub Octave", choices, defaultIndex);
}

void addOctaveParameter (Layout& layout, const juce::StringArray& choices, int defaultIndex)
{
    addChoice (layout, "octave", "Synth Octave", choices, defaultIndex);
}

void addFilterModeParameter (Layout& layout, const juce::StringArray& choices, int defaultIndex)
{
    addChoice (layout, "filterMode", "Filter Mode", choices, defaultIndex);
}

void addLfoDivisionParameter (Layout& layout, const juce::StringArray& choices, int defaultIndex)
{
    addChoice (layout, "lfoDivision", "LFO Division", choices, defaultIndex);
}

const juce::StringArray& lfoDivisionNames()
{
    // Built once, on the first call. beatsPerLfoCycle takes an index into the divisions, so its
    // table and this list must keep the same order.
    static const juce::StringArray names { "1/1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32" };
    return names;
}

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const char* id, const char* name, bool defaultOn)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultOn);
}
} // namespace

// The order of the calls must match parameterIds, since ParameterCache keeps its values by
// position. The defaults repeat those in EngineSettings, so a change to one belongs in both.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;
    addFloatParameter (layout, "bass", "Bass", linearRange (0.0f, 1.0f), 0.0f, percent());
    addFloatParameter (layout, "square", "Square", linearRange (0.0f, 1.0f), 0.0f, percent());
    addFloatParameter (layout, "sub", "Sub", linearRange (0.0f, 1.0f), 0.5f, percent());
    addSubModeParameter (layout, { "-1 Oct", "-2 Oct", "-1 & -2" }, 0);
    addFloatParameter (layout, "synth", "Synth", linearRange (0.0f, 1.0f), 0.8f, percent());
    addFloatParameter (layout, "wave", "Wave", linearRange (0.0f, 1.0f), 1.0f / 3.0f, waveName());
    // Index 2 is the entry "0", no shift; the index runs from 0 to 3 while EngineSettings::octave
    // runs from -2 to +1.
    addOctaveParameter (layout, { "-2", "-1", "0", "+1" }, 2);
    addFloatParameter (layout, "glide", "Glide", rangeWithCentre (0.0f, 400.0f, 60.0f), 0.0f, milliseconds());
    addFloatParameter (layout, "detune", "Detune", linearRange (0.0f, 1.0f), 0.0f, cents());
    addFloatParameter (layout, "cutoff", "Cutoff", rangeWithCentre (40.0f, 8000.0f, 600.0f), 1000.0f, hertz());
    addFloatParameter (layout, "resonance", "Resonance", linearRange (0.0f, 1.0f), 0.35f, percent());
    addFilterModeParameter (layout, { "Low", "Band", "High" }, 0);
    layout.add (makeSwitch ("filterOn", "Filter On", true));
    addFloatParameter (layout, "sweep", "Sweep", linearRange (-1.0f, 1.0f), 0.5f, bipolarPercent());
    addFloatParameter (layout, "attack", "Attack", rangeWithCentre (1.0f, 500.0f, 40.0f), 3.0f, milliseconds());
    addFloatParameter (layout, "decay", "Decay", rangeWithCentre (20.0f, 1500.0f, 250.0f), 250.0f, milliseconds());
    // The default equals the centre, so the knob starts at the middle of its travel.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "lfoRate", 1 }, "LFO Rate",
                                                             rangeWithCentre (0.1f, 20.0f, 2.0f), 2.0f, hertzFine()));
    layout.add (makeSwitch ("lfoSync", "LFO Sync", false));
    // Index 4 is "1/8".
    addLfoDivisionParameter (layout, lfoDivisionNames(), 4);
    addFloatParameter (layout, "lfoDepth", "LFO Depth", linearRange (0.0f, 1.0f), 0.0f, percent());
    addFloatParameter (layout, "drive", "Drive", linearRange (0.0f, 1.0f), 0.2f, percent());
    addFloatParameter (layout, "gate", "Gate", linearRange (-80.0f, -30.0f), -62.0f, decibels());
    addFloatParameter (layout, "mix", "Mix", linearRange (0.0f, 1.0f), 0.75f, percent());
    addFloatParameter (layout, "level", "Level", linearRange (-24.0f, 12.0f), 0.0f, decibels());
    layout.add (makeSwitch ("enabled", "On", true));
    return layout;
}
} // namespace marlek
