#pragma once

#include "engine/PolyBlep.h"

#include <limits>

// The divider's four outputs, each for the previous input sample.
struct DividerOutputs
{
    float squareOut = 0.0f;
    float subOut = 0.0f;
    float down1Out = 0.0f;
    float down2Out = 0.0f;
};

// Square fuzz that switches on the zero crossings of a pre-filtered bass
// signal (with hysteresis), two flip-flops at -1 and -2 octaves, and a sub
// signal: the input times the selected flip-flop. Every step is band-limited
// with a two-point polyBLEP placed at the sub-sample crossing, which costs one
// sample of delay.
struct OctaveDivider
{
    float squareState = -1.0f;
    float down1 = -1.0f;
    float down2 = -1.0f;
    float previousInput = 0.0f;
    bool armed = false;
    int samplesSinceRise = 1000000; // so the first rise is never blocked
    float pending[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // in DividerOutputs order

    // subMode: 0 -1 octave, 1 -2 octaves, 2 both mixed; anything else -1 octave.
    DividerOutputs process (float x, float hysteresis, bool gateOpen, int minRiseInterval, int subMode)
    {
        // Saturates: a long silence must not wrap the counter and block the next rise.
        if (samplesSinceRise < std::numeric_limits<int>::max())
            ++samplesSinceRise;
        const float selectorBefore = subSelector (subMode);
        const float down1Before = down1;
        const float down2Before = down2;

        float step = 0.0f;
        float fraction = 0.0f;

        if (gateOpen && squareState < 0.0f)
        {
            if (x < -hysteresis)
                armed = true;
            if (armed && previousInput <= 0.0f && x > 0.0f && samplesSinceRise >= minRiseInterval)
            {
                fraction = crossingFraction (previousInput, x, 0.0f);
                squareState = 1.0f;
                samplesSinceRise = 0;
                armed = false;
                down1 = -down1;
                if (down1 > 0.0f)
                    down2 = -down2;
                step = 2.0f;
            }
        }
        else if (gateOpen && squareState >= 0.0f)
        {
            if (x > hysteresis)
                armed = true;
            // Falling edges are not rate-limited; only rises are.
            if (armed && previousInput >= 0.0f && x < 0.0f)
            {
                fraction = crossingFraction (previousInput, x, 0.0f);
                squareState = -1.0f;
                armed = false;
                step = -2.0f;
            }
        }

        const float selectorAfter = subSelector (subMode);
        float current[4] = { squareState, selectorAfter * x, down1, down2 };
        // The input at the crossing instant times the change of the selector.
        const float subStep = (x - (x - previousInput) * fraction) * (selectorAfter - selectorBefore);

        if (step != 0.0f || subStep != 0.0f)
        {
            const float steps[4] = { step, subStep, down1 - down1Before, down2 - down2Before };
            const float before = fraction * 0.5f * fraction;   // residual of the sample before the step
            const float after = fraction - before - 0.5f;      // residual of the sample after it
            for (int i = 0; i < 4; ++i)
            {
                pending[i] += before * steps[i];
                current[i] += after * steps[i];
            }
        }

        const DividerOutputs out { pending[0], pending[1], pending[2], pending[3] };
        for (int i = 0; i < 4; ++i)
            pending[i] = current[i];
        previousInput = x;
        return out;
    }

    void reset()
    {
        squareState = -1.0f;
        down1 = -1.0f;
        down2 = -1.0f;
        previousInput = 0.0f;
        armed = false;
        samplesSinceRise = 1000000;
        for (float& value : pending)
            value = 0.0f;
    }

    float subSelector (int subMode) const
    {
        switch (subMode)
        {
            case 1: return down2;
            case 2: return (down1 + down2) * 0.5f;
            default: return down1;
        }
    }
};
