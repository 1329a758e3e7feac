#pragma once

// One block's worth of parameter values, in plain units. Plain C++ so the
// engine can use it without JUCE.
struct EngineSettings
{
    float bass = 0.0f;
    float square = 0.0f;
    float sub = 0.5f;
    int subMode = 0;        // 0 = -1 oct, 1 = -2 oct, 2 = both
    float synth = 0.8f;
    float wave = 1.0f / 3.0f;
    int octave = 0;         // -2 .. +1
    float glide = 0.0f;     // ms
    float detune = 0.0f;
    float cutoff = 1000.0f; // Hz
    float resonance = 0.35f;
    int filterMode = 0;     // 0 low, 1 band, 2 high
    bool filterOn = true;
    float sweep = 0.5f;
    float attack = 3.0f;    // ms
    float decay = 250.0f;   // ms
    float lfoRate = 2.0f;   // Hz
    float lfoDepth = 0.0f;
    float lfoPhase = -1.0f; // phase to impose at the block start; negative = free running
    float drive = 0.2f;
    float gate = -62.0f;    // dB
    float mix = 0.75f;
    float level = 0.0f;     // dB
    bool enabled = true;
};

// Length of one LFO cycle in quarter-note beats for an lfoDivision index;
// the index is clamped into the table.
double beatsPerLfoCycle (int divisionIndex);
