#pragma once

#include <cmath>

// Topology-preserving one-pole low-pass. The high-pass is x minus the low-pass.
struct OnePole
{
    float g = 0.0f; // G / (1 + G)
    float s = 0.0f; // integrator state

    // The caller keeps cutoffHz below Nyquist so tan() stays finite.
    void setCutoff (float cutoffHz, float sampleRate)
    {
        const float bigG = std::tan (3.14159265f * cutoffHz / sampleRate);
        g = bigG / (1.0f + bigG);
    }

    float process (float x)
    {
        const float v = (x - s) * g;
        const float y = s + v;
        s = y + v;
        return y;
    }

    void reset() { s = 0.0f; }
};
