#pragma once

#include "engine/SvfLowpass.h"

#include <algorithm>

// 4th-order Butterworth low-pass as two state-variable stages.
struct Butterworth4
{
    SvfLowpass stage1;
    SvfLowpass stage2;

    float process (float x) { return stage2.process (stage1.process (x)); }

    void reset()
    {
        stage1.reset();
        stage2.reset();
    }
};

// Clamps the cutoff to 5 Hz .. 0.45 * rate (the upper limit first) and designs
// both stages without touching their states.
inline void designButterworth4 (Butterworth4& filter, float cutoffHz, float sampleRate)
{
    float fc = std::min (cutoffHz, 0.45f * sampleRate);
    fc = std::max (fc, 5.0f);
    // The stage dampings are 2cos(pi/8) and 2cos(3pi/8), rounded as the
    // filter has always used them.
    filter.stage1.design (fc, 1.8477458f, sampleRate);
    filter.stage2.design (fc, 0.76534516f, sampleRate);
}
