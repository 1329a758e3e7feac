/*
 * Supplies the built-in presets as one sorted, read-only list and applies a chosen one to an audio
 * processor. The presets are declared as sparse lists of parameter ids and values, sorted once
 * when the list is first asked for, and kept for the rest of the program. Applying a preset hands
 * applyPresetValues a lookup that answers, for a parameter id, either the stored value or nothing.
 * The table is therefore the single place where a preset's sound is set, and the two public
 * functions share no state that changes after the first call.
 */
#include "presets/FactoryPresets.h"

#include "presets/PresetValues.h"

#include <algorithm>

namespace marlek
{
namespace
{
// Builds the whole table anew on each call, so it is meant to be reached through factoryPresets(),
// which keeps the sorted result. An entry holds a name, a category and its id and value pairs. The
// group headings are plain comments: moving an entry under another heading changes nothing unless
// its category string changes too.
std::vector<FactoryPreset> declaredFactoryPresets()
{
    // Values are written in the parameter's own scale rather than as 0 to 1, as a cutoff of 2500
    // shows, and stepped settings such as "subMode" or "lfoSync" are floats as well. A preset
    // names just the parameters it cares about: "Init" stores nothing but a level of 1.6. An id
    // that matches no parameter asked for is passed over without a message, so spelling and case
    // have to be exact. "sweep" may be negative, as in "Late Thaw" with -0.687.
    return {
        // Basics
        { "Clean Tracker", "Basics",
          { { "sub", 0.0f }, { "synth", 0.9f }, { "wave", 0.25f }, { "cutoff", 2500.0f }, { "resonance", 0.1f },
            { "sweep", 0.0f }, { "drive", 0.1f }, { "mix", 0.8f }, { "level", 0.7f } } },
        { "Envelope Filter", "Basics",
          { { "bass", 1.0f }, { "sub", 0.0f }, { "synth", 0.0f }, { "cutoff", 220.0f }, { "resonance", 0.7f },
            { "sweep", 0.85f }, { "decay", 220.0f }, { "drive", 0.0f }, { "mix", 1.0f }, { "level", 2.2f } } },
        { "Init", "Basics",
          { { "level", 1.6f } } },
        { "Sub Floor", "Basics",
          { { "sub", 0.85f }, { "synth", 0.0f }, { "cutoff", 500.0f }, { "resonance", 0.1f }, { "sweep", 0.0f },
            { "mix", 0.5f }, { "level", 1.7f } } },
        { "Two Floors Down", "Basics",
          { { "sub", 0.6f }, { "subMode", 2.0f }, { "synth", 0.7f }, { "wave", 0.66f }, { "octave", 1.0f },
            { "cutoff", 400.0f }, { "resonance", 0.3f }, { "sweep", 0.35f }, { "decay", 300.0f }, { "drive", 0.5f },
            { "mix", 0.65f }, { "level", -0.9f } } },

        // Classic
        { "Amusement Park", "Classic",
          { { "bass", 0.497f }, { "square", 0.103f }, { "sub", 0.188f }, { "synth", 0.499f }, { "wave", 0.33f },
            { "octave", 1.0f }, { "cutoff", 439.928f }, { "resonance", 0.55f }, { "sweep", 0.413f },
            { "lfoSync", 1.0f }, { "lfoDivision", 0.0f }, { "lfoDepth", 0.329f }, { "drive", 0.599f },
            { "mix", 0.754f }, { "level", 0.7f } } },
        { "Boogie On Reggae Man", "Classic",
          { { "sub", 0.25f }, { "synth", 0.9f }, { "wave", 0.12f }, { "glide", 45.0f }, { "cutoff", 450.0f },
            { "resonance", 0.25f }, { "sweep", 0.3f }, { "attack", 20.0f }, { "decay", 350.0f }, { "drive", 0.1f },
            { "mix", 0.9f }, { "level", 0.2f } } },
        { "Death From Below", "Classic",
          { { "bass", 0.8f }, { "square", 0.55f }, { "sub", 0.45f }, { "synth", 0.0f }, { "cutoff", 3500.0f },
            { "resonance", 0.1f }, { "sweep", 0.0f }, { "drive", 0.9f }, { "mix", 0.8f }, { "level", -3.1f } } },
        { "Flash Lite", "Classic",
          { { "sub", 0.3f }, { "synth", 0.9f }, { "wave", 0.33f }, { "detune", 0.25f }, { "glide", 20.0f },
            { "cutoff", 200.0f }, { "resonance", 0.5f }, { "sweep", 0.6f }, { "attack", 90.0f }, { "decay", 450.0f },
            { "drive", 0.15f }, { "mix", 0.9f }, { "level", 2.3f } } },
        { "Hysteric", "Classic",
          { { "bass", 0.7f }, { "square", 0.85f }, { "sub", 0.3f }, { "synth", 0.45f }, { "wave", 0.5f },
            { "cutoff", 2200.0f }, { "resonance", 0.15f }, { "sweep", 0.15f }, { "decay", 200.0f }, { "drive", 0.85f },
            { "level", -3.7f } } },
        { "Kameleon", "Classic",
          { { "bass", 0.8f }, { "sub", 0.404f }, { "synth", 1.0f }, { "wave", 0.951f }, { "detune", 0.117f },
            { "cutoff", 250.422f }, { "resonance", 0.712f }, { "sweep", 0.786f }, { "attack", 1.513f },
            { "decay", 20.0f }, { "drive", 0.499f }, { "gate", -59.967f }, { "mix", 1.0f }, { "level", -5.9f } } },
        { "Nails & Octaves", "Classic",
          { { "bass", 0.3f }, { "square", 0.6f }, { "sub", 0.8f }, { "subMode", 2.0f }, { "synth", 0.0f },
            { "cutoff", 1800.0f }, { "resonance", 0.2f }, { "sweep", 0.1f }, { "drive", 0.75f }, { "mix", 0.8f },
            { "level", -0.5f } } },
        { "Silver Glide", "Classic",
          { { "bass", 0.6f }, { "square", 0.45f }, { "sub", 0.0f }, { "synth", 0.799f }, { "wave", 0.66f },
            { "octave", 3.0f }, { "detune", 0.587f }, { "glide", 9.526f }, { "cutoff", 2600.0f },
            { "resonance", 0.2f }, { "sweep", 0.1f }, { "drive", 0.681f }, { "gate", -39.015f }, { "mix", 0.301f },
            { "level", -2.8f } } },
        { "Supermassive Pull", "Classic",
          { { "bass", 0.3f }, { "square", 0.7f }, { "sub", 0.6f }, { "synth", 0.45f }, { "wave", 0.66f },
            { "detune", 0.2f }, { "cutoff", 1400.0f }, { "resonance", 0.3f }, { "sweep", 0.3f }, { "decay", 300.0f },
            { "drive", 0.65f }, { "mix", 0.85f }, { "level", -1.6f } } },
        { "Thrilla", "Classic",
          { { "bass", 0.702f }, { "square", 0.499f }, { "sub", 0.497f }, { "synth", 1.0f }, { "wave", 0.819f },
            { "detune", 0.345f }, { "glide", 5.271f }, { "cutoff", 160.625f }, { "resonance", 0.597f },
            { "sweep", 0.701f }, { "decay", 60.432f }, { "lfoSync", 1.0f }, { "lfoDivision", 0.0f },
            { "drive", 0.5f }, { "gate", -56.365f }, { "mix", 1.0f }, { "level", -6.5f } } },

        // Electronic
        { "808 Boom", "Electronic",
          { { "sub", 0.2f }, { "synth", 0.95f }, { "wave", 0.0f }, { "glide", 90.0f }, { "cutoff", 2500.0f },
            { "resonance", 0.0f }, { "sweep", 0.0f }, { "drive", 0.55f }, { "mix", 0.95f }, { "level", -5.9f } } },
        { "Berlin Rumble", "Electronic",
          { { "wave", 0.2f }, { "cutoff", 180.0f }, { "resonance", 0.3f }, { "sweep", 0.6f }, { "decay", 90.0f },
            { "drive", 0.4f }, { "mix", 0.9f }, { "level", -1.4f } } },
        { "Da Phunk", "Electronic",
          { { "sub", 0.15f }, { "synth", 0.9f }, { "wave", 0.33f }, { "glide", 35.0f }, { "cutoff", 160.0f },
            { "resonance", 0.85f }, { "sweep", 0.85f }, { "decay", 180.0f }, { "drive", 0.45f }, { "mix", 0.95f },
            { "level", -3.8f } } },
        { "Filter House", "Electronic",
          { { "bass", 0.9f }, { "sub", 0.3f }, { "synth", 0.3f }, { "wave", 0.33f }, { "cutoff", 400.0f },
            { "resonance", 0.55f }, { "sweep", 0.2f }, { "lfoSync", 1.0f }, { "lfoDivision", 0.0f },
            { "lfoDepth", 0.5f }, { "drive", 0.3f }, { "mix", 0.9f }, { "level", -2.2f } } },
        { "I Feel Loud", "Electronic",
          { { "sub", 0.1f }, { "synth", 0.9f }, { "wave", 0.33f }, { "cutoff", 350.0f }, { "resonance", 0.45f },
            { "sweep", 0.85f }, { "decay", 110.0f }, { "drive", 0.15f }, { "mix", 0.9f }, { "level", 0.6f } } },
        { "Rolling Reese", "Electronic",
          { { "sub", 0.3f }, { "synth", 0.9f }, { "wave", 0.33f }, { "detune", 0.7f }, { "cutoff", 600.0f },
            { "resonance", 0.2f }, { "sweep", 0.15f }, { "lfoRate", 0.3f }, { "lfoDepth", 0.25f }, { "drive", 0.45f },
            { "mix", 0.95f }, { "level", -2.2f } } },
        { "Show Me Organ", "Electronic",
          { { "sub", 0.6f }, { "synth", 0.85f }, { "wave", 0.66f }, { "cutoff", 2000.0f }, { "resonance", 0.1f },
            { "sweep", 0.2f }, { "decay", 160.0f }, { "drive", 0.1f }, { "mix", 0.9f }, { "level", -2.6f } } },
        { "Wobble Drop", "Electronic",
          { { "sub", 0.4f }, { "synth", 0.9f }, { "wave", 0.5f }, { "detune", 0.35f }, { "cutoff", 250.0f },
            { "resonance", 0.6f }, { "sweep", 0.0f }, { "lfoSync", 1.0f }, { "lfoDepth", 0.8f }, { "drive", 0.6f },
            { "mix", 1.0f }, { "level", -3.6f } } },

        // Tessel Moor
        { "Cellar Night", "Tessel Moor",
          { { "bass", 0.2f }, { "square", 0.55f }, { "sub", 0.7f }, { "synth", 0.0f }, { "cutoff", 220.0f },
            { "resonance", 0.55f }, { "sweep", 0.7f }, { "decay", 260.0f }, { "drive", 0.3f }, { "level", 3.3f } } },
        { "Honey Drift", "Tessel Moor",
          { { "bass", 0.695f }, { "sub", 0.502f }, { "synth", 0.0f }, { "wave", 0.0f }, { "octave", 1.0f },
            { "cutoff", 170.0f }, { "resonance", 0.796f }, { "sweep", 0.608f }, { "decay", 160.0f },
            { "lfoSync", 1.0f }, { "lfoDivision", 3.0f }, { "lfoDepth", 0.1f }, { "drive", 0.0f }, { "mix", 0.945f },
            { "level", 5.3f } } },
        { "Late Thaw", "Tessel Moor",
          { { "sub", 0.355f }, { "synth", 0.801f }, { "wave", 0.7f }, { "detune", 0.504f }, { "cutoff", 2247.17f },
            { "resonance", 0.703f }, { "sweep", -0.687f }, { "attack", 1.004f }, { "decay", 428.191f },
            { "drive", 0.399f }, { "mix", 1.0f }, { "level", -4.3f } } },
        { "Reed Shuffle", "Tessel Moor",
          { { "bass", 0.6f }, { "square", 0.196f }, { "sub", 0.397f }, { "synth", 0.0f }, { "wave", 0.0f },
            { "octave", 1.0f }, { "cutoff", 170.0f }, { "resonance", 0.7f }, { "filterMode", 1.0f },
            { "sweep", 0.608f }, { "decay", 160.0f }, { "lfoSync", 1.0f }, { "lfoDivision", 3.0f },
            { "lfoDepth", 0.1f }, { "drive", 0.499f }, { "mix", 0.752f }, { "level", 2.5f } } },
        { "Wide Floor", "Tessel Moor",
          { { "bass", 0.6f }, { "square", 0.25f }, { "sub", 0.6f }, { "synth", 0.0f }, { "cutoff", 170.0f },
            { "resonance", 0.7f }, { "sweep", 0.9f }, { "decay", 160.0f }, { "drive", 0.35f }, { "mix", 0.85f },
            { "level", 2.2f } } },
    };
}

// Puts the table in the order defined by presetOrderLess, so the position of an entry in the
// declaration does not decide where it ends up, except between entries that compare equal.
std::vector<FactoryPreset> sortedFactoryPresets()
{
    auto presets = declaredFactoryPresets();
    // A stable sort keeps entries that compare equal in their declared order, so the list comes
    // out the same on every run. presetOrderLess has to be a strict ordering, false for two equal
    // presets, or the sort's behaviour is undefined.
    std::stable_sort (presets.begin(), presets.end(),
                      [] (const FactoryPreset& a, const FactoryPreset& b) { return presetOrderLess (a, b); });
    return presets;
}
} // namespace

// Hands out a reference to the one shared list, so callers may keep references to its elements
// until static objects are destroyed at exit. Indices hold for the whole run, but adding or
// renaming a preset can shift them in the next build, which makes an index a poor thing to store.
const std::vector<FactoryPreset>& factoryPresets()
{
    // Initialised on the first call; if several threads arrive together, the language lets one
    // build the list while the others wait. Later calls skip both the building and the sorting.
    static const std::vector<FactoryPreset> sorted = sortedFactoryPresets();
    return sorted;
}

// Reads the preset without changing it, and works for any FactoryPreset, not just those in the
// table. Which parameters are asked for, and what becomes of those without a stored value, is
// decided by applyPresetValues.
void applyFactoryPreset (const FactoryPreset& preset, juce::AudioProcessor& processor)
{
    // The lambda holds the preset by reference, so the preset must stay alive for as long as the
    // lookup is used; elements of factoryPresets() do.
    applyPresetValues (processor, [&preset] (const juce::String& parameterId) -> std::optional<float>
    {
        // The last pair naming the parameter wins.
        std::optional<float> found;
        // Runs through all pairs without stopping at a match, which is what lets a later pair
        // replace an earlier one: "level" stored as 0.7 and then as 0.9 would give 0.9.
        for (const auto& stored : preset.values)
            if (parameterId == stored.id)
                found = stored.value;
        // Empty when the preset does not name the parameter, which is different from a stored
        // zero: for "Clean Tracker", "sub" gives 0.0 while "gate" gives no value.
        return found;
    });
}
} // namespace marlek
