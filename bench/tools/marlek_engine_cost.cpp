// Runs a fixed number of samples through SynthEngine::processBlock, for
// counting the engine's instructions per input sample with callgrind:
//
//   valgrind --tool=callgrind --toggle-collect='SynthEngine::processBlock(*)' --callgrind-out-file=engine.callgrind build/bench/marlek_engine_cost
//   callgrind_annotate engine.callgrind | head -30
//
// The collected total (Ir) divided by the sample count the tool prints is the
// cost per sample. Options:
//   --rate HZ      sample rate (default 48000)
//   --seconds S    length of the run (default 9, the bass line twice)
//   --note HZ      a note re-plucked every 0.5 s instead of the played bass line
//   --wave W       the wave control, 0 .. 1 (default: the engine's default)
//   --block N      block size (default 512)
// Everything else stays at the engine's default settings.
#include "engine/SynthEngine.h"
#include "../../tests/support/PlayedBassLine.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
int usage()
{
    std::fprintf (stderr, "usage: marlek_engine_cost [--rate HZ] [--seconds S] [--note HZ] [--wave W] [--block N]\n");
    return 1;
}

bool parsePositive (const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod (text, &end);
    return end != text && *end == '\0' && value > 0.0 && value < 1.0e7;
}
} // namespace

int main (int argc, char** argv)
{
    double rate = 48000.0;
    double seconds = 9.0;
    double noteHz = 0.0;
    double wave = -1.0;
    double block = 512.0;

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        double parsed = 0.0;
        if (option == "--wave")
        {
            char* end = nullptr;
            parsed = std::strtod (value, &end);
            if (end == value || *end != '\0' || ! (parsed >= 0.0 && parsed <= 1.0))
                return usage();
            wave = parsed;
            continue;
        }
        if (! parsePositive (value, parsed))
            return usage();
        if (option == "--rate")
            rate = parsed;
        else if (option == "--seconds")
            seconds = parsed;
        else if (option == "--note")
            noteHz = parsed;
        else if (option == "--block")
            block = parsed;
        else
            return usage();
    }

    const int blockSize = (int) block;
    if (blockSize < 1 || rate < 1000.0)
        return usage();

    std::vector<float> signal;
    if (noteHz > 0.0)
    {
        marlek::test::PluckedString string (noteHz, rate, 0.7f, 0.5);
        signal = string.render ((int) rate);
    }
    else
    {
        signal = marlek::test::playedBassLine (rate);
    }

    static SynthEngine engine; // static: the tracker's buffers are its only heap use
    EngineSettings settings;
    if (wave >= 0.0)
        settings.wave = (float) wave;
    engine.settings = settings;
    engine.prepare (rate);

    const long long total = (long long) (seconds * rate);
    std::vector<float> output ((size_t) blockSize);
    size_t position = 0;
    double checksum = 0.0;
    for (long long done = 0; done < total;)
    {
        const int count = (int) std::min<long long> (blockSize, total - done);
        if (position + (size_t) count > signal.size())
            position = 0;
        engine.processBlock (signal.data() + position, output.data(), count);
        position += (size_t) count;
        done += count;
        for (int i = 0; i < count; ++i)
            checksum += output[(size_t) i];
    }

    std::printf ("%lld samples at %.0f Hz (output sum %.9g)\n", total, rate, checksum);
    return 0;
}
