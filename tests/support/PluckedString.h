#pragma once

// A plucked bass string for tests and benchmarks: a sum of harmonics with
// their own decay times (the upper ones die first) and a second harmonic
// stronger than the fundamental, as a bass pickup near the bridge gives it.
// Header-only and free of JUCE so the engine tests can use it too.

#include <algorithm>
#include <cmath>
#include <vector>

namespace marlek::test
{
struct PluckedString
{
    static constexpr int maxHarmonics = 10;

    double frequencyHz = 110.0;
    double sampleRate = 44100.0;
    float amplitude = 0.5f;      // bound on the peak; the mix of weights sums to 1
    double decaySeconds = 1.5;   // time constant of the fundamental
    double repluckSeconds = 0.0; // > 0: the string is plucked again at this interval
    // Relative level of each harmonic at the pluck; scaled so they sum to 1.
    double weights[maxHarmonics] = { 1.0, 1.35, 0.6, 0.45, 0.3, 0.22, 0.15, 0.1, 0.07, 0.05 };

    PluckedString (double frequency, double rate, float peak, double repluckEverySeconds = 0.0)
        : frequencyHz (frequency), sampleRate (rate), amplitude (peak), repluckSeconds (repluckEverySeconds)
    {
        pluck();
    }

    // Restarts the envelopes with a fresh attack; the harmonics' phases run on,
    // so frequencyHz may also be changed here for a new note.
    void pluck()
    {
        double weightSum = 0.0;
        for (double w : weights)
            weightSum += w;

        for (int k = 0; k < maxHarmonics; ++k)
        {
            const double harmonicHz = frequencyHz * (k + 1);
            const bool audible = harmonicHz < 0.45 * sampleRate;
            level[k] = audible ? amplitude * weights[k] / weightSum : 0.0;
            const double tau = decaySeconds / (1.0 + 0.6 * k);
            decay[k] = std::exp (-1.0 / (tau * sampleRate));
            increment[k] = harmonicHz / sampleRate;
        }
        attackSamples = std::max (1, (int) std::lround (0.002 * sampleRate));
        samplesSincePluck = 0;
    }

    // A legato change (hammer-on or slide): the string sounds at the new
    // frequency without a fresh attack; the harmonics keep their levels and
    // phases, those that would pass 0.45 times the rate fall silent.
    void changeNote (double newFrequencyHz)
    {
        frequencyHz = newFrequencyHz;
        for (int k = 0; k < maxHarmonics; ++k)
        {
            const double harmonicHz = frequencyHz * (k + 1);
            if (harmonicHz >= 0.45 * sampleRate)
                level[k] = 0.0;
            increment[k] = harmonicHz / sampleRate;
        }
    }

    // The player's hand on the string: every harmonic dies with this time
    // constant from now on, until the next pluck.
    void mute (double timeConstantSeconds)
    {
        const double d = std::exp (-1.0 / (timeConstantSeconds * sampleRate));
        for (double& k : decay)
            k = d;
    }

    float next()
    {
        if (repluckSeconds > 0.0 && samplesSincePluck >= (int) std::lround (repluckSeconds * sampleRate))
            pluck();

        double sum = 0.0;
        for (int k = 0; k < maxHarmonics; ++k)
        {
            sum += level[k] * std::sin (2.0 * pi * phase[k]);
            level[k] *= decay[k];
            phase[k] += increment[k];
            phase[k] -= std::floor (phase[k]);
        }
        const double attack = std::min (1.0, (samplesSincePluck + 1) / (double) attackSamples);
        ++samplesSincePluck;
        return (float) (sum * attack);
    }

    std::vector<float> render (int count)
    {
        std::vector<float> samples ((size_t) std::max (0, count));
        for (float& s : samples)
            s = next();
        return samples;
    }

private:
    static constexpr double pi = 3.14159265358979323846;

    // Fixed, unequal starting phases so the waveform is not symmetric.
    double phase[maxHarmonics] = { 0.0, 0.13, 0.41, 0.07, 0.66, 0.29, 0.83, 0.52, 0.18, 0.94 };
    double level[maxHarmonics] = {};
    double decay[maxHarmonics] = {};
    double increment[maxHarmonics] = {};
    int attackSamples = 1;
    int samplesSincePluck = 0;
};
} // namespace marlek::test
