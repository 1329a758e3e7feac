#pragma once

// Approved renders: mono 32-bit float WAV files written and read here (the
// engine tests have no JUCE), and the signal-to-error ratio that compares a
// render with its approved file.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace approved
{
// True when the run should write the approved files instead of comparing.
inline bool approving()
{
    const char* value = std::getenv ("MARLEK_APPROVE");
    return value != nullptr && std::string (value) == "1";
}

struct Render
{
    int sampleRate = 0;
    std::vector<float> samples;
};

namespace detail
{
inline void put32 (std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((char) ((v >> (8 * i)) & 0xff));
}

inline void put16 (std::string& out, std::uint16_t v)
{
    out.push_back ((char) (v & 0xff));
    out.push_back ((char) (v >> 8));
}

inline std::uint32_t get32 (const std::string& in, size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | (std::uint8_t) in[at + (size_t) i];
    return v;
}

inline std::uint16_t get16 (const std::string& in, size_t at)
{
    return (std::uint16_t) ((std::uint8_t) in[at] | ((std::uint8_t) in[at + 1] << 8));
}

constexpr std::uint16_t ieeeFloatFormat = 3;
} // namespace detail

// Little-endian on every machine, so the files are the same everywhere.
inline bool writeWav (const std::string& path, const Render& render)
{
    using namespace detail;
    const auto dataBytes = (std::uint32_t) (render.samples.size() * 4);
    std::string out;
    out += "RIFF";
    put32 (out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32 (out, 16);
    put16 (out, ieeeFloatFormat);
    put16 (out, 1);                                  // mono
    put32 (out, (std::uint32_t) render.sampleRate);
    put32 (out, (std::uint32_t) render.sampleRate * 4); // bytes per second
    put16 (out, 4);                                  // bytes per frame
    put16 (out, 32);                                 // bits per sample
    out += "data";
    put32 (out, dataBytes);
    for (float s : render.samples)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &s, 4);
        put32 (out, bits);
    }

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (out.data(), (std::streamsize) out.size());
    return (bool) file;
}

// Reads what writeWav writes (and any mono float WAV with plain chunks);
// an empty render when the file is missing or not of that kind.
inline Render readWav (const std::string& path)
{
    using namespace detail;
    std::ifstream file (path, std::ios::binary);
    const std::string in ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || in.compare (0, 4, "RIFF") != 0 || in.compare (8, 4, "WAVE") != 0)
        return {};

    Render render;
    bool floatMono = false;
    for (size_t at = 12; at + 8 <= in.size();)
    {
        const std::string id = in.substr (at, 4);
        const size_t size = get32 (in, at + 4);
        const size_t body = at + 8;
        if (body + size > in.size())
            return {};
        if (id == "fmt " && size >= 16)
        {
            floatMono = get16 (in, body) == ieeeFloatFormat && get16 (in, body + 2) == 1 && get16 (in, body + 14) == 32;
            render.sampleRate = (int) get32 (in, body + 4);
        }
        else if (id == "data" && floatMono)
        {
            render.samples.resize (size / 4);
            for (size_t i = 0; i < render.samples.size(); ++i)
            {
                const std::uint32_t bits = get32 (in, body + 4 * i);
                std::memcpy (&render.samples[i], &bits, 4);
            }
            return render;
        }
        at = body + size + (size & 1);
    }
    return {};
}

// 10 log10 (reference energy / energy of the difference), in dB; infinite for
// identical signals, and NaN-safe: any non-finite sample gives minus infinity.
inline double signalToErrorDb (const std::vector<float>& reference, const std::vector<float>& actual)
{
    if (reference.size() != actual.size())
        return -std::numeric_limits<double>::infinity();
    double signal = 0.0, error = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        if (! std::isfinite (actual[i]))
            return -std::numeric_limits<double>::infinity();
        const double e = (double) actual[i] - reference[i];
        signal += (double) reference[i] * reference[i];
        error += e * e;
    }
    if (error == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10 (signal / error);
}
} // namespace approved
