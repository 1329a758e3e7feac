#pragma once

// Measurement helpers for the block tests: steady-state sine response and
// off-harmonic (aliasing) energy, computed in double independently of the
// blocks under test.

#include <cmath>
#include <complex>
#include <vector>

namespace blockprobes
{
constexpr double pi = 3.14159265358979323846;

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

// Feeds a sine of the given amplitude through `process` for settleSeconds,
// then projects one whole second of output onto sine and cosine at the input
// frequency (whole cycles for an integer frequencyHz). Returns the complex
// gain relative to the input sine.
template <typename Process>
std::complex<double> steadySineGain (Process&& process, int frequencyHz, int sampleRate,
                                     double amplitude = 1.0, double settleSeconds = 0.5)
{
    const int settle = (int) (settleSeconds * sampleRate);
    const double w = 2.0 * pi * frequencyHz / sampleRate;
    for (int n = 0; n < settle; ++n)
        process ((float) (amplitude * std::sin (w * n)));

    double inPhase = 0.0, quadrature = 0.0;
    for (int m = 0; m < sampleRate; ++m)
    {
        const int n = settle + m;
        const double y = process ((float) (amplitude * std::sin (w * n)));
        inPhase += y * std::sin (w * n);
        quadrature += y * std::cos (w * n);
    }
    // y = |H| sin(wn + phi) = |H| (cos phi sin wn + sin phi cos wn)
    const double scale = 2.0 / (sampleRate * amplitude);
    return { inPhase * scale, quadrature * scale };
}

// Share of a signal's energy (DC removed) that lies off the harmonics of a
// tone with exactly `cycles` periods in the buffer.
inline double offHarmonicEnergyShare (const std::vector<double>& signal, int cycles)
{
    const int n = (int) signal.size();
    double mean = 0.0;
    for (double v : signal)
        mean += v;
    mean /= n;

    double total = 0.0;
    for (double v : signal)
        total += (v - mean) * (v - mean);

    double harmonic = 0.0;
    for (int bin = cycles; bin < n / 2; bin += cycles)
    {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += (signal[(size_t) i] - mean) * std::polar (1.0, -2.0 * pi * bin * i / n);
        harmonic += 2.0 * std::norm (sum) / n; // bins k and n - k
    }
    return (total - harmonic) / total;
}
} // namespace blockprobes
