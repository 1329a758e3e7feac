#pragma once

#include <algorithm>
#include <cmath>

// 4-pole ladder with a tanh input stage; the feedback loop is resolved
// linearly around the four one-pole stages. Mode 0 low-pass, 1 band-pass,
// 2 high-pass (any other value plays as low-pass).
struct LadderFilter
{
    float sampleRate = 44100.0f;
    int mode = 0;
    float g = 0.0f;
    float k = 0.0f;          // resonance feedback, 0 .. 4.1
    float inputGain = 1.0f;  // makes up for the level lost to feedback
    float s1 = 0.0f;
    float s2 = 0.0f;
    float s3 = 0.0f;
    float s4 = 0.0f;

    void tune (float cutoffHz, float resonance)
    {
        float fc = std::min (cutoffHz, 0.42f * sampleRate);
        fc = std::max (fc, 20.0f);
        const float bigG = std::tan (3.14159265f * fc / sampleRate);
        g = bigG / (bigG + 1.0f);
        k = std::clamp (resonance, 0.0f, 1.0f) * 4.1f;
        inputGain = mode == 0 ? 1.0f + 0.7f * k : 1.0f + 0.25f * k;
    }

    float process (float x)
    {
        const float xin = x * inputGain;
        const float g2 = g * g;
        const float g3 = g2 * g;
        const float g4 = g2 * g2;
        const float sum = (1.0f - g) * (g3 * s1 + g2 * s2 + g * s3 + s4);
        const float y4Estimate = (sum + xin * g4) / (1.0f + k * g4);
        const float u = std::tanh (0.8f * (xin - k * y4Estimate)) / 0.8f;

        const float y1 = stage (u, s1);
        const float y2 = stage (y1, s2);
        const float y3 = stage (y2, s3);
        const float y4 = stage (y3, s4);

        if (mode == 1)
            return 4.0f * (y2 - 2.0f * y3 + y4);
        if (mode == 2)
            return u - 2.0f * y1 + y2;
        return y4;
    }

    void reset()
    {
        s1 = 0.0f;
        s2 = 0.0f;
        s3 = 0.0f;
        s4 = 0.0f;
    }

private:
    float stage (float in, float& s) const
    {
        const float v = (in - s) * g;
        const float y = s + v;
        s = y + v;
        return y;
    }
};
