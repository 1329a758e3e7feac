#pragma once

#include <cstddef>

namespace marlek
{
// The parameter IDs in layout order; the order of ParameterCache and of the layout.
inline constexpr const char* parameterIds[] = {
    "bass", "square", "sub", "subMode", "synth", "wave", "octave", "glide", "detune",
    "cutoff", "resonance", "filterMode", "filterOn", "sweep", "attack", "decay",
    "lfoRate", "lfoSync", "lfoDivision", "lfoDepth", "drive", "gate", "mix", "level", "enabled"
};

inline constexpr std::size_t numParameters = sizeof (parameterIds) / sizeof (parameterIds[0]);
} // namespace marlek
