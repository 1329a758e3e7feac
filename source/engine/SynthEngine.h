#pragma once

// The whole sound of the pedal: the played bass in, the synthesizer sound out.
// One mono chain, owned by value by the processor, run sample by sample on the
// audio thread. Only gateLedOn is read from another thread.
#include "engine/AdaaTanh.h"
#include "engine/Butterworth4.h"
#include "engine/EnvelopeFollower.h"
#include "engine/KeptResult.h"
#include "engine/LadderFilter.h"
#include "engine/MorphOscillator.h"
#include "engine/OctaveDivider.h"
#include "engine/OnePole.h"
#include "engine/PitchTracker.h"
#include "engine/Smoother.h"
#include "engine/SvfLowpass.h"
#include "processor/EngineSettings.h"

#include <atomic>

struct SynthEngine
{
    float sampleRate = 44100.0f;
    EngineSettings settings;

    OnePole dcBlocker;
    OnePole mainHighpass;
    OnePole subHighpass;
    Butterworth4 dividerPrefilter;
    SvfLowpass subLowpass;

    EnvelopeFollower ampFollower;
    EnvelopeFollower prefilterFollower;
    EnvelopeFollower gateFollower;
    EnvelopeFollower slowFollower;
    EnvelopeFollower sweepFollower;
    EnvelopeFollower sweepPeakFollower;
    SvfLowpass ampLowpass;

    PitchTracker tracker;
    OctaveDivider divider;
    MorphOscillator oscDown;
    MorphOscillator oscUp;
    LadderFilter ladder;
    AdaaTanh saturator;

    Smoother bassSmoother;
    Smoother mixSmoother;
    Smoother squareSmoother;
    Smoother subSmoother;
    Smoother synthSmoother;
    Smoother waveSmoother;
    Smoother cutoffSmoother;     // log2 of the cutoff in Hz
    Smoother resonanceSmoother;
    Smoother sweepSmoother;
    Smoother driveSmoother;      // linear drive gain
    Smoother levelSmoother;      // linear output gain
    Smoother enabledSmoother;
    Smoother gateGain;           // 1 ms opening, 40 ms closing
    Smoother synthGate;          // 4 ms
    Smoother detuneSmoother;
    Smoother lfoDepthSmoother;
    Smoother fallbackBlend;      // share of the input-derived wave, 8 ms
    Smoother filterOnSmoother;

    float logPitch = 0.0f;       // synth note, log2 of Hz
    float lfoPosition = 0.0f;    // 0 <= value < 1
    float lfoIncrement = 0.0f;   // cycles per sample
    float glideCoef = 0.0f;
    bool awaitingPitch = true;   // onset seen, note not tracked yet
    bool gateOpen = false;
    int retriggerHoldoff = 0;    // samples
    int retuneCountdown = 0;     // samples until the next retune
    float prefilterCutoff = 300.0f; // Hz
    float gateThreshold = 0.001f;   // linear

    // Calls whose arguments change only now and then: the tracked pitch, the
    // oscillators' notes, the mix.
    struct SineCosine
    {
        float sine = 0.0f;
        float cosine = 1.0f;
    };
    KeptResult<float> log2OfPitch;
    KeptResult<float> downFrequency;
    KeptResult<float> upFrequency;
    KeptResult<SineCosine> mixGains;

    std::atomic<bool> gateLedOn { false };

    // Everything that depends on the rate, then a reset. Allocates (tracker).
    void prepare (double newSampleRate);
    // Clears the signal state; keeps coefficients and gateLedOn.
    void reset();
    // Once per block; allocation-free.
    void setParameters (const EngineSettings& newSettings);
    // Moves the divider pre-filter and the sub low-pass towards the tracked note.
    void retuneTrackingFilters();

    // Runs the chain over a mono block (in place allowed), then publishes gateLedOn.
    void processBlock (const float* input, float* output, int count);
    float processSample (float x);
    // The synth voice built from the string itself, used until the note is tracked.
    float inputWave (float pre, float prefilterEnvelope, float wave, const DividerOutputs& voices) const;
};
