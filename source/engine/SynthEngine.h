#pragma once

// Placeholder engine: passes the input through until the real engine lands.
#include "processor/EngineSettings.h"

#include <atomic>

struct SynthEngine
{
    float sampleRate = 44100.0f;
    EngineSettings settings;
    std::atomic<bool> gateLedOn { false };

    void prepare (double fs) { sampleRate = (float) fs; reset(); }
    void reset() {}
    void setParameters (const EngineSettings& s) { settings = s; }
    float processSample (float x) { return x; }
    void processBlock (const float* input, float* output, int count)
    {
        for (int i = 0; i < count; ++i)
            output[i] = processSample (input[i]);
        gateLedOn.store (false);
    }
};
