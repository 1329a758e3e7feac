#pragma once

// Deterministic noise for the painted pedal face: an integer lattice hash, value
// noise built on it, and the seeded random draws of the wear marks. Everything
// here is a pure function of its arguments (the random draws advance the
// generator they are given), so the face renders identically every time.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>

namespace marlek::gui
{
namespace detail
{
// Step 2 onwards of the lattice hash, applied to the unmixed sum of step 1.
inline float mixLatticeSum (std::uint32_t h) noexcept
{
    h = (h ^ (h >> 13)) * 1274126177u;
    h = h ^ (h >> 16);
    return (float) (h & 0xFFFFFFu) / 16777215.0f;
}

inline std::uint32_t latticeSum (int x, int y, int seed) noexcept
{
    return (std::uint32_t) x * 374761393u + (std::uint32_t) y * 668265263u
           - (std::uint32_t) seed * 2048144777u;
}
} // namespace detail

// A value in [0, 1] for an integer lattice point (32-bit wrap-around arithmetic).
inline float latticeHash (int x, int y, int seed) noexcept
{
    return detail::mixLatticeSum (detail::latticeSum (x, y, seed));
}

// Smooth noise in [0, 1], eased between the four surrounding lattice values.
inline float valueNoise (float x, float y, int seed) noexcept
{
    const float fx = std::floor (x);
    const float fy = std::floor (y);
    const auto sum = detail::latticeSum ((int) fx, (int) fy, seed);

    // Neighbouring corners differ from the first only by the axis multipliers.
    const float a = detail::mixLatticeSum (sum);
    const float b = detail::mixLatticeSum (sum + 374761393u);
    const float c = detail::mixLatticeSum (sum + 668265263u);
    const float d = detail::mixLatticeSum (sum + 1043026656u);

    const float tx = x - fx;
    const float ty = y - fy;
    const float sx = (3.0f - tx * 2.0f) * (tx * tx);
    const float sy = (3.0f - ty * 2.0f) * (ty * ty);

    const float top = (b - a) * sx + a;
    const float bottom = (d - c) * sx + c;
    return sy * (bottom - top) + top;
}

// Four octaves of value noise (seeds 7, 38, 69, 100), normalised to [0, 1].
inline float fractalNoise (float x, float y) noexcept
{
    float sum = 0.0f;
    float frequency = 1.0f;
    float amplitude = 0.5f;

    for (int octave = 0; octave < 4; ++octave)
    {
        sum += valueNoise (frequency * x, frequency * y, 7 + 31 * octave) * amplitude;
        frequency = frequency + frequency;
        amplitude = amplitude * 0.5f;
    }

    return sum / 0.9375f;
}

// Hermite step: exactly 0 at or below edge0, exactly 1 at or above edge1.
inline float smoothStep (float edge0, float edge1, float x) noexcept
{
    const float range = edge1 - edge0;
    float t = (x - edge0) / range;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (3.0f - (t + t)) * (t * t);
}

// One draw scaled to [low, high).
float randomBetween (juce::Random& rng, float low, float high) noexcept;

// Roughly normal, mean 0 and deviation 1, from four draws; within +-3.464.
float randomGaussian (juce::Random& rng) noexcept;

// Grey grain of -5..5 levels on every pixel; leaves the image opaque.
void addImageNoise (juce::Image& image);

// The same on these rows only; the grain depends on nothing but the pixel's place.
void addImageNoise (juce::Image& image, juce::Range<int> rows);

} // namespace marlek::gui
