// Preparation, reset and parameter mapping of the engine. The per-sample chain
// lives in SynthEngineProcessing.cpp.
#include "engine/SynthEngine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Damping of the 40 Hz envelope smoother and the sub low-pass; deliberately a
// touch above the square root of two.
constexpr float trackingDamping = 1.4144272f;

float smootherCoefficient (float seconds, float sampleRate)
{
    return std::exp (-1.0f / (sampleRate * seconds));
}

float onOff (bool on) { return on ? 1.0f : 0.0f; }

// std::clamp passes NaN through; a value from the host that is no number takes the lower limit,
// so that it cannot settle in a smoother or the LFO and stay there.
float clampNumber (float value, float lowest, float highest)
{
    return value >= lowest ? (value <= highest ? value : highest) : lowest;
}

// The 15 smoothers that follow parameters with the same 20 ms time constant.
std::array<Smoother*, 15> parameterSmoothers (SynthEngine& e)
{
    return { &e.bassSmoother, &e.mixSmoother, &e.squareSmoother, &e.subSmoother, &e.synthSmoother,
             &e.waveSmoother, &e.cutoffSmoother, &e.resonanceSmoother, &e.sweepSmoother, &e.driveSmoother,
             &e.levelSmoother, &e.enabledSmoother, &e.detuneSmoother, &e.lfoDepthSmoother, &e.filterOnSmoother };
}
} // namespace

void SynthEngine::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    const float highestCutoff = 0.45f * sampleRate;

    dcBlocker.setCutoff (std::min (highestCutoff, 25.0f), sampleRate);
    mainHighpass.setCutoff (std::min (highestCutoff, 15.0f), sampleRate);
    subHighpass.setCutoff (std::min (highestCutoff, 15.0f), sampleRate);

    envelopeCoefficients (ampFollower, 0.3f, 60.0f, sampleRate);
    ampLowpass.design (std::min (40.0f, highestCutoff), trackingDamping, sampleRate);
    envelopeCoefficients (prefilterFollower, 0.5f, 60.0f, sampleRate);
    envelopeCoefficients (gateFollower, 0.5f, 15.0f, sampleRate);
    envelopeCoefficients (slowFollower, 25.0f, 150.0f, sampleRate);
    envelopeCoefficients (sweepPeakFollower, 1.0f, 3000.0f, sampleRate);

    tracker.prepare (newSampleRate);

    ladder.sampleRate = sampleRate;
    ladder.reset();

    const float parameterCoef = smootherCoefficient (0.020f, sampleRate);
    for (Smoother* s : parameterSmoothers (*this))
        s->coef = parameterCoef;

    synthGate.coef = smootherCoefficient (0.004f, sampleRate);
    fallbackBlend.coef = smootherCoefficient (0.008f, sampleRate);
    gateGain.coef = smootherCoefficient (0.001f, sampleRate);

    setParameters (settings);
    reset();
}

void SynthEngine::reset()
{
    dcBlocker.reset();
    mainHighpass.reset();
    subHighpass.reset();
    dividerPrefilter.reset();
    subLowpass.reset();
    ampLowpass.reset();
    for (EnvelopeFollower* f : { &ampFollower, &prefilterFollower, &gateFollower, &slowFollower,
                                 &sweepFollower, &sweepPeakFollower })
        f->reset();
    ladder.reset();
    saturator.reset();

    tracker.reset();
    divider.reset();

    oscDown.phase = 0.0f;
    oscUp.phase = 0.0f;
    lfoPosition = 0.0f;

    // Settings apply at once after a reset, without a ramp.
    for (Smoother* s : parameterSmoothers (*this))
        s->snap();
    for (Smoother* s : { &gateGain, &synthGate, &fallbackBlend })
        s->current = s->target = 0.0f;

    logPitch = std::log2 (110.0f);
    awaitingPitch = true;
    gateOpen = false;
    retriggerHoldoff = 0;
    retuneCountdown = 0;
    prefilterCutoff = 300.0f;

    retuneTrackingFilters();
}

void SynthEngine::setParameters (const EngineSettings& s)
{
    settings = s;

    bassSmoother.target = s.bass * s.bass;
    mixSmoother.target = clampNumber (s.mix, 0.0f, 1.0f);
    squareSmoother.target = s.square * s.square * 0.45f;
    subSmoother.target = s.sub * s.sub * 1.5f;
    synthSmoother.target = s.synth * s.synth * 0.85f;
    waveSmoother.target = s.wave;
    cutoffSmoother.target = std::log2 (clampNumber (s.cutoff, 20.0f, 20000.0f));
    resonanceSmoother.target = s.resonance;
    sweepSmoother.target = s.sweep;
    driveSmoother.target = std::pow (10.0f, s.drive * 30.0f * 0.05f);
    levelSmoother.target = std::pow (10.0f, s.level * 0.05f);
    enabledSmoother.target = onOff (s.enabled);
    filterOnSmoother.target = onOff (s.filterOn);
    gateThreshold = std::pow (10.0f, s.gate * 0.05f);
    detuneSmoother.target = clampNumber (s.detune, 0.0f, 1.0f);
    lfoDepthSmoother.target = clampNumber (s.lfoDepth, 0.0f, 1.0f);

    lfoIncrement = clampNumber (s.lfoRate, 0.0f, 50.0f) / sampleRate;
    if (s.lfoPhase >= 0.0f)
        lfoPosition = s.lfoPhase - std::floor (s.lfoPhase);

    envelopeCoefficients (sweepFollower, std::max (0.5f, s.attack), s.decay, sampleRate);
    ladder.mode = std::clamp (s.filterMode, 0, 2);
    glideCoef = std::exp (-1.0f / (std::max (0.5f, s.glide) * 0.001f * sampleRate));
}

void SynthEngine::retuneTrackingFilters()
{
    const bool tracked = tracker.hasPitch;
    const float pitchHz = tracker.pitchHz;

    // The pre-filter passes the note's fundamental and cuts from 1.5 times it;
    // it moves 30 % of the way per call so the divider never sees a jump.
    const float prefilterTarget = tracked ? std::clamp (1.5f * pitchHz, 45.0f, 700.0f) : 250.0f;
    prefilterCutoff += (prefilterTarget - prefilterCutoff) * 0.3f;
    designButterworth4 (dividerPrefilter, prefilterCutoff, sampleRate);

    float subCutoff = tracked ? std::clamp (0.9f * pitchHz, 25.0f, 500.0f) : 200.0f;
    subCutoff = std::max (std::min (subCutoff, 0.45f * sampleRate), 5.0f);
    subLowpass.design (subCutoff, trackingDamping, sampleRate);
}
