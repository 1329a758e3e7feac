#pragma once

#include "engine/PolyBlep.h"

#include <algorithm>
#include <cmath>

// Oscillator that morphs along one control: 0 a soft additive tone, 1/3 a
// falling saw, 2/3 a 50 % square, 1 a pulse of width 0.1.
struct MorphOscillator
{
    float phase = 0.0f;      // 0 <= phase < 1
    float increment = 0.0f;  // cycles per sample, set by the owner

    float process (float wave)
    {
        const float p = phase;
        const float dt = increment;

        const float saw = 1.0f - 2.0f * p + polyBlep (p, dt);

        float out;
        if (wave < 1.0f / 3.0f)
        {
            // Five partials, five sines; above a third the tone is not heard,
            // so they are not computed there.
            const float theta = 2.0f * 3.14159265f * p;
            const float additive = (std::sin (theta) + 0.25f * std::sin (2.0f * theta)
                                    + 0.12f * std::sin (3.0f * theta) + 0.06f * std::sin (4.0f * theta)
                                    + 0.03f * std::sin (5.0f * theta))
                                   * 0.9616f;
            const float m = std::clamp (3.0f * wave, 0.0f, 1.0f);
            out = additive + m * m * (saw - additive);
        }
        else
        {
            const float m2 = std::clamp (3.0f * wave - 1.0f, 0.0f, 2.0f);
            const float width = m2 <= 1.0f ? 0.5f : 0.5f - 0.4f * (m2 - 1.0f);
            float p2 = p + width;
            if (p2 >= 1.0f)
                p2 -= 1.0f;
            const float saw2 = 1.0f - 2.0f * p2 + polyBlep (p2, dt);
            // Difference of two saws: no DC correction, so the levels are
            // 2 * width and 2 * width - 2.
            const float pulse = saw - saw2;
            out = saw + (pulse - saw) * std::min (1.0f, m2);
        }

        float nextPhase = p + dt;
        if (nextPhase >= 1.0f)
            nextPhase -= 1.0f;
        phase = nextPhase;
        return out;
    }
};
