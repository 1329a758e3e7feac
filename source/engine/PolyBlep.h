#pragma once

#include <algorithm>
#include <cmath>

// Two-sample polyBLEP residual for a unit step of a phase t in [0, 1) that
// advances by dt per sample: -1 right after the wrap, tending to +1 just before.
inline float polyBlep (float t, float dt)
{
    if (t < dt)
    {
        const float u = t / dt;
        return 2.0f * u - u * u - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        const float u = (t - 1.0f) / dt;
        return u * u + 2.0f * u + 1.0f;
    }
    return 0.0f;
}

// Share of the last sample interval that lies after the crossing of `level`
// between the previous value a and the current value b: 0 means the crossing
// is at the current sample, 1 at the previous one. Equal samples give 0.
inline float crossingFraction (float a, float b, float level)
{
    float d = 1.0f;
    if (std::fabs (b - a) > 1e-12f)
        d = (level - a) / (b - a);
    return 1.0f - std::clamp (d, 0.0f, 1.0f);
}
