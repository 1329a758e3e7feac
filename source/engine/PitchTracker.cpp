#include "engine/PitchTracker.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float lowestTrackedHz = 28.0f;
constexpr float highestTrackedHz = 520.0f;
constexpr int maxPeaks = 64;

// Rates outside this range would make the lag arithmetic meaningless (or the
// vector sizes negative); a broken host value is pulled to the nearest edge.
constexpr double lowestSampleRate = 1000.0;
constexpr double highestSampleRate = 1.0e6;

// The autocorrelation r[tau] = sum over j < n - tau of x[j + tau] * x[j], lag by
// lag: the reference order of the additions, and the whole search where the
// compiler has no vector types.
void autocorrelatePlain (const float* x, int n, int lastLag, float* r)
{
    for (int tau = 1; tau <= lastLag; ++tau)
    {
        float sum = 0.0f;
        for (int j = 0; j < n - tau; ++j)
            sum += x[j + tau] * x[j];
        r[tau] = sum;
    }
}

#if PITCH_TRACKER_HAS_VECTOR_SEARCH
// The same sums computed for a block of consecutive lags at a time: the block's sums sit
// side by side, so the inner loop is a plain vector multiply-add of x[j]
// with contiguous samples. The short overlaps at the end of the buffer read a
// zero-padded copy of its last samples instead of needing per-lag bounds.
constexpr int wideBlock = 32;
constexpr int tailPadding = 2 * wideBlock;

struct PaddedTail
{
    float samples[tailPadding + wideBlock] = {};
    int base = 0; // index in x of samples[0]
};

// The block's sums live in vector types of the compiler (GCC, Clang) rather
// than in an array, so they stay in registers at every optimisation level.
// Each lane is still multiplied and added on its own, in the order of the
// plain per-lag loop, so the sums are the same to the last bit whatever the
// vector width. Everything below autocorrelate is forced inline so that the
// AVX entry point compiles all of it for its own instruction set.
typedef float FourLanes __attribute__ ((vector_size (16)));
typedef float EightLanes __attribute__ ((vector_size (32)));

#define MARLEK_INLINE inline __attribute__ ((always_inline))

template <typename Lanes, int groups>
struct LagSums
{
    static constexpr int width = (int) (sizeof (Lanes) / sizeof (float));
    static constexpr int lags = groups * width;
    Lanes lanes[groups];
};

template <typename Lanes, int groups>
MARLEK_INLINE void addProducts (LagSums<Lanes, groups>& sums, const float* shifted, float xj)
{
    constexpr int width = LagSums<Lanes, groups>::width;
#pragma GCC unroll 16
    for (int g = 0; g < groups; ++g)
    {
        Lanes samples;
        std::memcpy (&samples, shifted + width * g, sizeof (samples)); // a float's alignment only
        sums.lanes[g] += samples * xj; // xj goes to every lane
    }
}

// The sums of lags tau .. tau + lags - 1 into acc.
template <typename Lanes, int groups>
MARLEK_INLINE void correlateBlock (const float* __restrict x, int n, int tau, const PaddedTail& tail, float* __restrict acc)
{
    LagSums<Lanes, groups> sums {}; // +0 in every lane
    constexpr int lags = LagSums<Lanes, groups>::lags;

    // j below this keeps every lag of the block inside the buffer.
    const int shared = std::max (0, n - (tau + lags - 1));
    for (int j = 0; j < shared; ++j)
        addProducts (sums, x + j + tau, x[j]);
    for (int j = shared; j < n - tau; ++j)
        addProducts (sums, tail.samples + (j + tau - tail.base), x[j]);

    std::memcpy (acc, sums.lanes, sizeof (sums.lanes));
}

// Fills r[1 .. lastLag]; lastLag < n.
template <typename Lanes>
MARLEK_INLINE void autocorrelateWith (const float* __restrict x, int n, int lastLag, float* __restrict r)
{
    if (n < tailPadding)
    {
        autocorrelatePlain (x, n, lastLag, r);
        return;
    }

    PaddedTail tail;
    tail.base = n - tailPadding;
    std::copy (x + tail.base, x + n, tail.samples);

    constexpr int width = (int) (sizeof (Lanes) / sizeof (float));
    float acc[wideBlock];
    int tau = 1;
    for (; tau + wideBlock - 1 <= lastLag; tau += wideBlock)
    {
        correlateBlock<Lanes, wideBlock / width> (x, n, tau, tail, acc);
        std::copy (acc, acc + wideBlock, r + tau);
    }
    // The remaining lags in narrow blocks; the last one may overshoot lastLag.
    constexpr int narrowBlock = 8;
    for (; tau <= lastLag; tau += narrowBlock)
    {
        correlateBlock<Lanes, narrowBlock / width> (x, n, tau, tail, acc);
        std::copy (acc, acc + std::min (narrowBlock, lastLag - tau + 1), r + tau);
    }
}

void autocorrelate (const float* __restrict x, int n, int lastLag, float* __restrict r)
{
    autocorrelateWith<FourLanes> (x, n, lastLag, r);
}
#else
void autocorrelate (const float* x, int n, int lastLag, float* r)
{
    autocorrelatePlain (x, n, lastLag, r);
}
#endif

#if PITCH_TRACKER_HAS_AVX_SEARCH
// Twice the lanes per instruction. AVX without FMA: the products are still
// rounded before they are added.
__attribute__ ((target ("avx"))) void autocorrelateAvx (const float* __restrict x, int n, int lastLag, float* __restrict r)
{
    autocorrelateWith<EightLanes> (x, n, lastLag, r);
}
#endif
} // namespace

void PitchTracker::prepare (double sampleRate)
{
    if (! (sampleRate >= lowestSampleRate))
        sampleRate = lowestSampleRate;
    sampleRate = std::min (sampleRate, highestSampleRate);

#if PITCH_TRACKER_HAS_AVX_SEARCH
    avxSearch = __builtin_cpu_supports ("avx");
#endif

    decimation = (int) std::lround (sampleRate / 8000.0);
    if (decimation < 2)
        decimation = 1;
    decimatedRate = (float) (sampleRate / decimation);

    designButterworth4 (lowpass, std::min (0.4f * decimatedRate, 1000.0f), (float) sampleRate);

    minLag = (int) std::floor (decimatedRate / highestTrackedHz);
    maxLag = (int) std::ceil (decimatedRate / lowestTrackedHz);
    window = 2 * maxLag + 2;
    minAnalysisLength = std::max (2 * minLag + 4, (int) (0.008f * decimatedRate));

    int ringSize = 1;
    while (ringSize < window)
        ringSize *= 2;
    ringMask = ringSize - 1;

    ring.assign ((size_t) ringSize, 0.0f);
    analysisBuffer.assign ((size_t) window, 0.0f);
    nsdf.assign ((size_t) maxLag + 2, 0.0f);

    reset();
}

void PitchTracker::reset()
{
    lowpass.reset();
    std::fill (ring.begin(), ring.end(), 0.0f);
    analysisLength = window;
    writeIndex = 0;
    decimationCounter = 0;
    hopCounter = 0;
    pitchHz = 0.0f;
    candidateHz = 0.0f;
    hasPitch = false;
}

void PitchTracker::restartAnalysis()
{
    hopCounter = 0;
    analysisLength = 0;
    hasPitch = false;
    candidateHz = 0.0f;
}

void PitchTracker::analyse()
{
    const int n = analysisLength;
    if (n < minAnalysisLength || n <= 0)
        return;

    // Unroll the newest n samples, oldest first, into one contiguous buffer.
    const int ringSize = ringMask + 1;
    const int start = (writeIndex - n) & ringMask;
    const int firstPart = std::min (n, ringSize - start);
    std::memcpy (analysisBuffer.data(), ring.data() + start, sizeof (float) * (size_t) firstPart);
    std::memcpy (analysisBuffer.data() + firstPart, ring.data(), sizeof (float) * (size_t) (n - firstPart));

    double sum = 0.0;
    for (int j = 0; j < n; ++j)
        sum += analysisBuffer[(size_t) j];
    const float mean = (float) (sum / n);

    double energy = 0.0;
    for (int j = 0; j < n; ++j)
    {
        const float v = analysisBuffer[(size_t) j] - mean;
        analysisBuffer[(size_t) j] = v;
        energy += (double) v * v;
    }

    // Silence leaves the estimate alone; so does a window that holds a
    // non-finite value, which no period search can make sense of.
    if (! (energy / n >= 1.0e-10) || ! std::isfinite (energy))
        return;

    const int largestLag = std::min ((int) (0.6f * (float) n), maxLag);
    if (largestLag <= minLag + 2)
        return;

    const NsdfPeak peak = findNsdfPeak (n, largestLag);
    if (peak.lag <= 0.0f || peak.clarity < 0.8f)
        return;
    // While the window is still filling, a long lag has few periods behind it.
    if (n < window && 2.0f * peak.lag > (float) largestLag && peak.clarity < 0.9f)
        return;

    updatePitch (decimatedRate / peak.lag);
}

NsdfPeak PitchTracker::findNsdfPeak (int length, int largestLag)
{
    // Keep every read inside the samples and lags this call computes; the
    // last lag that still has an overlap is n - 1.
    const int n = std::min (length, (int) analysisBuffer.size());
    const int lagLimit = std::min ({ largestLag, maxLag, n - 1 });
    if (lagLimit < 1)
        return {};

    const float* x = analysisBuffer.data();
    const int lastLag = std::min (lagLimit + 1, n - 1);

    double m = 0.0;
    for (int j = 0; j < n; ++j)
        m += (double) x[j] * x[j];
    m *= 2.0;

#if PITCH_TRACKER_HAS_AVX_SEARCH
    if (avxSearch)
        autocorrelateAvx (x, n, lastLag, nsdf.data());
    else
#endif
        autocorrelate (x, n, lastLag, nsdf.data());

    nsdf[0] = 1.0f;
    for (int tau = 1; tau <= lastLag; ++tau)
    {
        // m shrinks to the energy of the two overlapping parts at this lag.
        m -= (double) x[tau - 1] * x[tau - 1] + (double) x[n - tau] * x[n - tau];
        nsdf[(size_t) tau] = m > 1.0e-12 ? (float) (2.0 * nsdf[(size_t) tau] / m) : 0.0f;
    }

    const int L = lagLimit;
    int i = 1;
    while (i <= L && nsdf[(size_t) i] > 0.0f)
        ++i;
    if (i > L)
        return {};

    int peakLags[maxPeaks];
    float peakValues[maxPeaks];
    int peakCount = 0;
    float best = 0.0f;

    while (peakCount < maxPeaks)
    {
        // "Not positive" rather than "<= 0" so a NaN cannot stall the scan.
        while (i <= L && ! (nsdf[(size_t) i] > 0.0f))
            ++i;
        if (i > L)
            break;

        int b = i;
        float v = nsdf[(size_t) i];
        while (i <= L && nsdf[(size_t) i] > 0.0f)
        {
            if (nsdf[(size_t) i] > v)
            {
                v = nsdf[(size_t) i];
                b = i;
            }
            ++i;
        }

        if (b < L && b >= minLag)
        {
            peakLags[peakCount] = b;
            peakValues[peakCount] = v;
            ++peakCount;
            best = std::max (best, v);
        }
        if (i > L)
            break;
    }

    if (peakCount == 0)
        return {};

    int chosen = 0;
    while (peakValues[chosen] < 0.9f * best)
        ++chosen;

    const int b = peakLags[chosen];
    const float y0 = nsdf[(size_t) b - 1];
    const float y1 = nsdf[(size_t) b];
    const float y2 = nsdf[(size_t) b + 1];
    const float den = y0 - 2.0f * y1 + y2;
    const float delta = std::fabs (den) > 1.0e-9f ? std::clamp (0.5f * (y0 - y2) / den, -0.5f, 0.5f) : 0.0f;

    NsdfPeak result;
    result.lag = (float) b + delta;
    result.clarity = y1 - 0.25f * (y0 - y2) * delta;
    return result;
}

void PitchTracker::updatePitch (float frequencyHz)
{
    if (! hasPitch || pitchHz <= 0.0f)
    {
        pitchHz = frequencyHz;
        hasPitch = true;
        candidateHz = 0.0f;
        return;
    }

    const float jump = std::fabs (std::log2 (frequencyHz / pitchHz));
    if (jump > 0.9f && jump < 1.1f)
    {
        // About one octave: take it only when a second estimate agrees.
        if (candidateHz > 0.0f && std::fabs (std::log2 (frequencyHz / candidateHz)) < 0.05f)
        {
            pitchHz = frequencyHz;
            candidateHz = 0.0f;
        }
        else
        {
            candidateHz = frequencyHz;
        }
        return;
    }

    pitchHz = frequencyHz;
    candidateHz = 0.0f;
}
