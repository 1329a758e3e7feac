#pragma once

// A short fixed bass phrase for tests that listen to the whole chain: a low
// note with a legato change, a muted rest, a new note picked by the bridge
// (its octave harmonic three times its fundamental) and a louder re-pluck of
// a higher note over it while it still rings. Made from PluckedString, so
// it depends on nothing but <cmath>.

#include "support/PluckedString.h"

#include <cmath>
#include <vector>

namespace marlek::test
{
struct BassPhrase
{
    // Event times in seconds.
    static constexpr double firstPluck = 0.02;   // E1, 41.2 Hz
    static constexpr double legatoChange = 0.24; // slides to A1, 55 Hz, no new attack
    static constexpr double muteStart = 0.40;    // the hand damps the string
    static constexpr double secondPluck = 0.55;  // D3, 146.83 Hz
    static constexpr double repluck = 0.75;      // A3, 220 Hz, louder, over the ringing D3
    static constexpr double length = 1.00;

    static std::vector<float> render (double sampleRate)
    {
        const auto at = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };
        std::vector<float> samples ((size_t) at (length), 0.0f);

        PluckedString string (41.2, sampleRate, 0.6f);
        for (int n = at (firstPluck); n < (int) samples.size(); ++n)
        {
            if (n == at (legatoChange))
                string.changeNote (55.0);
            if (n == at (muteStart))
                string.mute (0.008);
            if (n == at (secondPluck))
            {
                // Picked hard by the bridge: the octave harmonic dominates.
                string.weights[1] = 3.2;
                pluck (string, 146.83, 0.3f);
            }
            if (n == at (repluck))
            {
                string.weights[1] = 1.35;
                pluck (string, 220.0, 0.8f);
            }
            samples[(size_t) n] = string.next();
        }
        return samples;
    }

private:
    static void pluck (PluckedString& string, double frequencyHz, float peak)
    {
        string.frequencyHz = frequencyHz;
        string.amplitude = peak;
        string.pluck(); // also lifts the mute
    }
};
} // namespace marlek::test
