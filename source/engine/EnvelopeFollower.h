#pragma once

#include <cmath>

// Attack/release follower of a non-negative magnitude given by the caller.
struct EnvelopeFollower
{
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float env = 0.0f;

    float process (float magnitude)
    {
        // Equality counts as falling.
        const float c = magnitude > env ? attackCoef : releaseCoef;
        env = magnitude + (env - magnitude) * c;
        return env;
    }

    void reset() { env = 0.0f; }
};

// A time of 0 ms (or less) gives coefficient 0: the follower jumps to its
// input in that direction.
inline void envelopeCoefficients (EnvelopeFollower& follower, float attackMs, float releaseMs, float sampleRate)
{
    follower.attackCoef = attackMs > 0.0f ? std::exp (-1.0f / (attackMs * 0.001f * sampleRate)) : 0.0f;
    follower.releaseCoef = releaseMs > 0.0f ? std::exp (-1.0f / (releaseMs * 0.001f * sampleRate)) : 0.0f;
}
