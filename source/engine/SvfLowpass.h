#pragma once

#include <cmath>

// One two-pole state-variable low-pass stage (trapezoidal integrators).
// Designing leaves the states alone, so a running stage can be retuned.
struct SvfLowpass
{
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1eq = 0.0f;
    float ic2eq = 0.0f;

    // damping is 1/Q; the caller keeps cutoffHz below Nyquist.
    void design (float cutoffHz, float damping, float sampleRate)
    {
        const float bigG = std::tan (3.14159265f * cutoffHz / sampleRate);
        a1 = 1.0f / (1.0f + bigG * (bigG + damping));
        a2 = a1 * bigG;
        a3 = a2 * bigG;
    }

    float process (float x)
    {
        const float d = x - ic2eq;
        const float bp = a1 * ic1eq + a2 * d;
        const float lp = ic2eq + a2 * ic1eq + a3 * d;
        ic1eq = 2.0f * bp - ic1eq;
        ic2eq = 2.0f * lp - ic2eq;
        return lp;
    }

    void reset()
    {
        ic1eq = 0.0f;
        ic2eq = 0.0f;
    }
};
