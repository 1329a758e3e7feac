#pragma once

#include "engine/Butterworth4.h"

#include <algorithm>
#include <vector>

// The blocked period search needs GCC's or Clang's vector types, forced inlining
// and unroll pragma; other compilers (MSVC) run the plain loop, which adds in the
// same order and gives the same bits. PITCH_TRACKER_PLAIN_SEARCH asks for the
// plain loop anywhere (the tests build it that way too).
#if (defined(__GNUC__) || defined(__clang__)) && ! defined(PITCH_TRACKER_PLAIN_SEARCH)
#define PITCH_TRACKER_HAS_VECTOR_SEARCH 1
#else
#define PITCH_TRACKER_HAS_VECTOR_SEARCH 0
#endif

#if PITCH_TRACKER_HAS_VECTOR_SEARCH && (defined(__x86_64__) || defined(__i386__))
#define PITCH_TRACKER_HAS_AVX_SEARCH 1
#else
#define PITCH_TRACKER_HAS_AVX_SEARCH 0
#endif

// Refined NSDF peak: lag in decimated samples (0 when there is none) and the
// interpolated NSDF height at it.
struct NsdfPeak
{
    float lag = 0.0f;
    float clarity = 0.0f;
};

// Fundamental-frequency tracker for the bass string. The input is low-passed,
// decimated to about 8 kHz and kept in a ring; every 16 (window filling) or 32
// (window full) decimated samples a normalised square difference period search
// runs over the gathered samples. Single octave jumps wait for confirmation.
// prepare() is the only call that allocates.
struct PitchTracker
{
    Butterworth4 lowpass;
    int decimation = 1;
    int decimationCounter = 0;
    float decimatedRate = 8000.0f;
    std::vector<float> ring;
    int ringMask = 0;
    int writeIndex = 0;
    int minLag = 0;
    int maxLag = 0;
    int window = 0;
    int minAnalysisLength = 0;
    int hopCounter = 0;
    int analysisLength = 0;
    std::vector<float> analysisBuffer;
    std::vector<float> nsdf;
    float pitchHz = 0.0f;
    float candidateHz = 0.0f;
    bool hasPitch = false;
    // The period search in AVX registers; set by prepare() where the processor
    // has them. Either way gives the same bits.
    bool avxSearch = false;

    void prepare (double sampleRate);
    void reset();
    void restartAnalysis();

    void pushSample (float x)
    {
        const float y = lowpass.process (x);
        if (++decimationCounter < decimation)
            return;
        decimationCounter = 0;

        // Not prepared yet: there is no ring to write into.
        if (ring.empty())
            return;

        ring[(size_t) writeIndex] = y;
        writeIndex = (writeIndex + 1) & ringMask;
        analysisLength = std::min (analysisLength + 1, window);

        const int hop = analysisLength < window ? 16 : 32;
        if (++hopCounter >= hop)
        {
            hopCounter = 0;
            analyse();
        }
    }

    void analyse();
    NsdfPeak findNsdfPeak (int length, int largestLag);
    void updatePitch (float frequencyHz);
};
