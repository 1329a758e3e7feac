// The engine's per-sample chain and its block loop.
#include "engine/SynthEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.2831853f;
constexpr float halfPi = 1.5707964f;
} // namespace

// Each input sample is read before its output slot is written, so both pointers may name the same
// buffer. The LED flag is stored once per block, from the state after the last sample.
void SynthEngine::processBlock (const float* input, float* output, int count)
{
    for (int i = 0; i < count; ++i)
        output[i] = processSample (input[i]);

    gateLedOn.store (gateOpen && synthGate.current > 0.5f);
}

float SynthEngine::processSample (float x)
{
    // Input conditioning and envelopes.
    const float d = x - dcBlocker.process (x);
    // Every follower below works on the DC-free signal d; with an offset left in, silence would
    // read as level.
    const float magnitude = std::fabs (d);
    const float envelope = std::max (0.0f, ampLowpass.process (ampFollower.process (magnitude)));

    const float gateLevel = gateFollower.process (magnitude);
    const float slowLevel = slowFollower.process (magnitude);
    const float sweepLevel = sweepFollower.process (magnitude);
    const float sweepPeak = sweepPeakFollower.process (std::fabs (sweepLevel));
    // The floor keeps soft notes from sweeping fully and the divisor above zero: with a threshold
    // of 0.01, a sweep level of 0.02 is divided by 0.04 and gives 0.5.
    const float sweepNorm = std::max (4.0f * gateThreshold, sweepPeak);

    // Gate with hysteresis: opens above the threshold, closes below half of it.
    bool onset = false;
    // With a threshold of 0.01 the gate opens above 0.01 and closes below 0.005; in between it
    // keeps its state, so a wavering level does not chatter.
    if (! gateOpen && gateLevel > gateThreshold)
    {
        gateOpen = true;
        onset = true;
        // One-pole coefficient for a 1 ms time constant, about 0.979 at 48 kHz; closing uses 40
        // ms, so notes start fast and fade out softly.
        gateGain.coef = std::exp (-1.0f / (0.001f * sampleRate));
    }
    else if (gateOpen && gateLevel < 0.5f * gateThreshold)
    {
        gateOpen = false;
        gateGain.coef = std::exp (-1.0f / (0.040f * sampleRate));
    }

    if (retriggerHoldoff > 0)
        --retriggerHoldoff;

    // A fresh pluck over a ringing note jumps well above the slow envelope.
    const bool reattack = gateOpen && retriggerHoldoff == 0 && gateLevel > 1.8f * slowLevel
                          && gateLevel > 2.0f * gateThreshold;
    if (onset || reattack)
    {
        tracker.restartAnalysis();
        // Blocks another reattack for 60 ms, about 2880 samples at 48 kHz. An onset ignores the
        // holdoff.
        retriggerHoldoff = (int) (0.06f * sampleRate);
        // A reattack leaves awaitingPitch alone, so it glides from the old pitch instead of
        // jumping.
        if (onset)
            awaitingPitch = true;
    }

    gateGain.target = gateOpen ? 1.0f : 0.0f;
    const float gain = gateGain.next();

    // Pitch and glide: a new note's first estimate is taken without glide.
    tracker.pushSample (d);
    // Without a positive estimate logPitch holds its last value, and log2 never sees zero.
    if (tracker.pitchHz > 0.0f)
    {
        const float p = log2OfPitch.of (tracker.pitchHz, [] (float hz) { return std::log2 (hz); });
        if (awaitingPitch)
        {
            if (tracker.hasPitch)
            {
                logPitch = p;
                awaitingPitch = false;
            }
        }
        else
        {
            // Glide runs in octaves, so equal intervals take equal time: from 6 towards 7 with a
            // coefficient of 0.9, the next value is 6.1.
            logPitch = p + (logPitch - p) * glideCoef;
        }
    }

    synthGate.target = gateOpen ? 1.0f : 0.0f;
    fallbackBlend.target = awaitingPitch ? 1.0f : 0.0f;
    // Jumps to the input-derived wave without a fade, even if the tracker already has a pitch in
    // this sample.
    if (onset)
        fallbackBlend.current = fallbackBlend.target = 1.0f;
    const float synthGateValue = synthGate.next();
    fallbackBlend.next();

    // These smoothers advance on every sample although the filter reads them only when it is
    // retuned; otherwise their ramps would run eight times slower.
    const float cutoffLog2 = cutoffSmoother.next();
    const float resonance = resonanceSmoother.next();
    const float sweep = sweepSmoother.next();
    const float lfoDepth = lfoDepthSmoother.next();

    // The LFO is read only where the filter is tuned.
    const float lfoPhase = lfoPosition;
    lfoPosition += lfoIncrement;
    if (lfoPosition >= 1.0f)
        lfoPosition -= 1.0f;

    // The tan() of the filter designs is rate-limited to every 8 samples.
    if (--retuneCountdown <= 0)
    {
        retuneCountdown = 8;
        retuneTrackingFilters();
        const float lfo = std::sin (twoPi * lfoPhase);
        // The lower clamp also keeps the square root below from receiving a negative value.
        const float e = std::clamp (sweepLevel / sweepNorm, 0.0f, 1.0f);
        // Everything adds up in octaves before exp2. The envelope acts as e to the power 1.5: e =
        // 0.25 at full sweep adds 5 * 0.125 = 0.625 octave.
        const float octaves = cutoffLog2 + sweep * 5.0f * e * std::sqrt (e) + lfoDepth * 3.0f * lfo;
        ladder.tune (std::exp2 (octaves), resonance);
    }

    // Square fuzz and octave flip-flops from the note-following pre-filter.
    const float pre = dividerPrefilter.process (d);
    const float preEnvelope = prefilterFollower.process (std::fabs (pre));
    const float hysteresis = 0.15f * preEnvelope + 1e-6f;
    // 0.6 of the tracked period: 100 Hz at 48 kHz gives 288 samples. Without a pitch it is 68
    // samples, one period of 700 Hz.
    const int minRiseInterval = tracker.hasPitch ? (int) (0.6f * sampleRate / tracker.pitchHz)
                                                 : (int) (sampleRate / 700.0f);
    const DividerOutputs voices = divider.process (pre, hysteresis, gateOpen, minRiseInterval, settings.subMode);
    const float subFiltered = subLowpass.process (voices.subOut);

    // Two oscillators up to 20 cents either side of the note, 40 cents apart.
    const float detune = detuneSmoother.next();
    const float wave = waveSmoother.next();
    // A base-2 logarithm of the frequency: 110 Hz is about 6.78, and octave -1 makes it 5.78,
    // which is 55 Hz.
    const float base = (float) settings.octave + logPitch;
    const float spread = detune * 40.0f / 2400.0f;
    const auto exp2 = [] (float octaves) { return std::exp2 (octaves); };
    // The increment is in cycles per sample; the 0.45 limit keeps the oscillator below half the
    // sample rate.
    oscDown.increment = std::clamp (downFrequency.of (base - spread, exp2) / sampleRate, 0.0f, 0.45f);
    oscUp.increment = std::clamp (upFrequency.of (base + spread, exp2) / sampleRate, 0.0f, 0.45f);
    const float up = oscUp.process (wave);
    const float down = oscDown.process (wave);
    float synth = (up + down) * 0.5f * (1.0f + 0.4f * detune);

    if (fallbackBlend.current > 1e-4f)
        synth += (inputWave (pre, preEnvelope, wave, voices) - synth) * fallbackBlend.current;

    // Takes the gate gain already advanced above; calling next() again here would run the gate at
    // double speed.
    const float sub = subSmoother.next() * subFiltered * gateGain.current;

    // The clean bass is not gated; square and synth follow the input envelope.
    const float bassGain = bassSmoother.next();
    const float squareGain = squareSmoother.next();
    const float synthGain = synthSmoother.next();
    const float main = gain * (voices.squareOut * envelope * squareGain + synth * envelope * synthGateValue * synthGain)
                       + bassGain * d;

    // Subtracting the low-passed signal leaves the high-pass. Main and sub have separate filters
    // so that the sub can bypass the ladder.
    const float mainHp = main - mainHighpass.process (main);
    const float subHp = sub - subHighpass.process (sub);
    const float unfiltered = mainHp + subHp;

    // Band- and high-pass would thin the sub out, so it joins after the filter there.
    const float filtered = settings.filterMode == 0 ? ladder.process (unfiltered)
                                                    : ladder.process (mainHp) + subHp;

    // The ladder runs even when this is 0, so switching it in fades to a filter whose state is
    // current.
    const float filterOn = filterOnSmoother.next();
    const float driveGain = driveSmoother.next();
    const double z = (double) ((unfiltered + (filtered - unfiltered) * filterOn) * driveGain);
    const float saturated = saturator.process (z);

    // Equal-power wet/dry; the drive is made down by half its dB after the tanh.
    const float mix = mixSmoother.next();
    const float level = levelSmoother.next();
    const float enabled = enabledSmoother.next();
    const SineCosine& gains = mixGains.of (mix * halfPi, [] (float angle) { return SineCosine { std::sin (angle), std::cos (angle) }; });
    // A drive of 4 (12 dB) is divided by 2 (6 dB).
    const float wet = saturated / std::sqrt (driveGain);
    const float y = (gains.sine * wet + gains.cosine * x) * level;
    // At enabled = 0 the input passes unchanged, while all the state above keeps running.
    return x + (y - x) * enabled;
}

float SynthEngine::inputWave (float pre, float prefilterEnvelope, float wave, const DividerOutputs& voices) const
{
    // The small constant avoids dividing by zero in silence.
    const float normalised = std::clamp (pre / (prefilterEnvelope + 1e-6f), -1.0f, 1.0f);
    // A wave of 1/6 gives a root of 0.5 and a shape of 0.25; from 1/3 upwards the result is fully
    // hard.
    const float shapeRoot = std::clamp (3.0f * wave, 0.0f, 1.0f);
    const float shape = shapeRoot * shapeRoot;

    float soft = normalised;
    float hard = voices.squareOut;
    switch (settings.octave)
    {
        case -2:
            // The divided square supplies the sign and the rectified input the contour.
            soft = voices.down2Out * std::fabs (normalised);
            hard = voices.down2Out;
            break;
        case -1:
            soft = voices.down1Out * std::fabs (normalised);
            hard = voices.down1Out;
            break;
        case 1:
            // Rectifying doubles the frequency. A full-scale sine then averages about 0.64, so
            // subtracting 1.27 after doubling roughly centres the wave around zero.
            soft = 2.0f * std::fabs (normalised) - 1.27f;
            hard = soft > 0.0f ? 1.0f : -1.0f;
            break;
        default:
            break;
    }
    return soft + shape * (hard - soft);
}
