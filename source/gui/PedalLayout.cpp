/*
 * Holds the positions, captions and parameter IDs from which PedalView builds its knobs and
 * section switches. Both tables are constant data, created on the first call and handed out by
 * reference, so callers may keep the reference for the life of the program.
 */
#include "gui/PedalLayout.h"

namespace marlek::gui
{
const std::vector<ControlLayoutEntry>& controlLayout()
{
    // Row order is also stacking order, as PedalView adds the knobs from first to last. The number
    // of choices sets a selector's sweep and drag length. "lfoRate" and "lfoDivision" share one
    // place and are shown in turn, so only one prints its legend. "filterMode" has to be small: at
    // 0.55 it spans 199.7 to 250.3, between CUTOFF ending at 196 and RESO starting at 254.
    static const std::vector<ControlLayoutEntry> table {
        { "bass",        "BASS",    150.0f, 208.0f, {},                         1.0f,  true },
        { "square",      "SQUARE",  300.0f, 208.0f, {},                         1.0f,  true },
        { "sub",         "SUB",     450.0f, 208.0f, {},                         1.0f,  true },
        { "subMode",     "SUB OCT", 600.0f, 208.0f, { "-1", "-2", "BOTH" },     1.0f,  true },
        { "synth",       "SYNTH",   750.0f, 208.0f, {},                         1.0f,  true },
        { "wave",        "WAVE",    180.0f, 346.0f, {},                         1.0f,  true },
        { "octave",      "OCTAVE",  360.0f, 346.0f, { "-2", "-1", "0", "+1" },  1.0f,  true },
        { "detune",      "DETUNE",  540.0f, 346.0f, {},                         1.0f,  true },
        { "glide",       "GLIDE",   720.0f, 346.0f, {},                         1.0f,  true },
        { "cutoff",      "CUTOFF",  150.0f, 484.0f, {},                         1.0f,  true },
        { "resonance",   "RESO",    300.0f, 484.0f, {},                         1.0f,  true },
        { "filterMode",  "MODE",    225.0f, 488.0f, { "LOW", "BAND", "HIGH" },  0.55f, true },
        { "attack",      "ATTACK",  450.0f, 484.0f, {},                         1.0f,  true },
        { "sweep",       "SWEEP",   600.0f, 484.0f, {},                         1.0f,  true },
        { "decay",       "DECAY",   750.0f, 484.0f, {},                         1.0f,  true },
        { "lfoRate",     "RATE",    150.0f, 622.0f, {},                         1.0f,  true },
        { "lfoDivision", "RATE",    150.0f, 622.0f, {},                         1.0f,  false },
        { "lfoDepth",    "DEPTH",   300.0f, 622.0f, {},                         1.0f,  true },
        { "drive",       "DRIVE",   450.0f, 622.0f, {},                         1.0f,  true },
        { "mix",         "MIX",     600.0f, 622.0f, {},                         1.0f,  true },
        { "level",       "LEVEL",   750.0f, 622.0f, {},                         1.0f,  true },
        { "gate",        "GATE",    738.0f, 64.0f,  {},                         0.6f,  true },
    };
    return table;
}

const std::vector<PanelSection>& panelSections()
{
    // A null last field means the section gets no switch. SYNTH keeps 150 and 750 although its
    // outer knobs sit at 180 and 720, which gives its panel the same side edges as VOICES.
    static const std::vector<PanelSection> table {
        { "VOICES",   150.0f, 750.0f, 208.0f, nullptr },
        { "SYNTH",    150.0f, 750.0f, 346.0f, nullptr },
        { "FILTER",   150.0f, 300.0f, 484.0f, "filterOn" },
        { "ENVELOPE", 450.0f, 750.0f, 484.0f, nullptr },
        { "LFO",      150.0f, 300.0f, 622.0f, nullptr },
        { "OUTPUT",   450.0f, 750.0f, 622.0f, nullptr },
    };
    return table;
}
} // namespace marlek::gui
