#pragma once

// The bass line the whole-engine benchmarks play: notes, re-plucks of a
// ringing note, a fast repeated note, octave jumps and rests. JUCE-free so the
// engine benchmarks and tools can use it too.

#include "PluckedString.h"

#include <vector>

namespace marlek::test
{
inline std::vector<float> playedBassLine (double sampleRate)
{
    struct Note { double hz; double seconds; double repluckSeconds; };
    const Note line[] = {
        { 41.2, 0.5, 0.0 }, { 41.2, 0.25, 0.0 }, { 55.0, 0.5, 0.0 }, { 0.0, 0.25, 0.0 },
        { 73.42, 0.5, 0.125 }, { 98.0, 0.5, 0.0 }, { 0.0, 0.25, 0.0 }, { 82.41, 0.5, 0.0 },
        { 41.2, 0.25, 0.0 }, { 110.0, 0.5, 0.0 }, { 0.0, 0.5, 0.0 },
    };

    std::vector<float> samples;
    PluckedString string (41.2, sampleRate, 0.7f);
    for (const auto& note : line)
    {
        const int count = (int) (note.seconds * sampleRate);
        if (note.hz <= 0.0)
        {
            samples.resize (samples.size() + (size_t) count, 0.0f);
            continue;
        }
        string.frequencyHz = note.hz;
        string.repluckSeconds = note.repluckSeconds;
        string.pluck();
        const auto rendered = string.render (count);
        samples.insert (samples.end(), rendered.begin(), rendered.end());
    }
    return samples;
}
} // namespace marlek::test
