// Offline render through MarlekAudioProcessor, for listening to the engine
// without a host:
//
//   marlek_render in.wav out.wav [--set id=value]... [--block N]
//
// The input (mono or stereo WAV) runs at its own sample rate through the
// processor with the same channel layout; --set takes plain parameter values
// (Hz, ms, dB, 0..1, choice index, 0/1 for switches); --block sets the block
// size (default 512). The output WAV has the input's channel count and bit depth.
#include "processor/MarlekAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
constexpr int defaultBlockSize = 512;
// 65536 samples. parseArguments checks this limit while the number is still a double, so the later
// cast to int cannot overflow.
constexpr int largestBlockSize = 1 << 16;

// Filled by parseArguments, then read by render and applyValues. The values keep their
// command-line order, so when an id is given twice the later one wins.
struct Options
{
    juce::File input;
    juce::File output;
    int blockSize = defaultBlockSize;
    std::vector<std::pair<juce::String, float>> values;
};

// Returns exit code 1 for a bad command line; render uses 2 for file and audio failures.
int usage (const juce::String& problem)
{
    if (problem.isNotEmpty())
        std::cerr << "marlek_render: " << problem << "\n";
    std::cerr << "usage: marlek_render in.wav out.wav [--set id=value]... [--block N]\n";
    return 1;
}

// The whole text must be a number: "400" or "-1.5e2", not "400Hz" or "".
bool parseNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;
    char* end = nullptr;
    value = std::strtod (trimmed.toRawUTF8(), &end);
    // strtod stops at the first character it cannot use, so any leftover text means a bad number.
    // It also accepts "inf" and "nan", which isfinite turns away. The value may have been written
    // even when the result is false.
    return end != nullptr && *end == '\0' && std::isfinite (value);
}

// Returns an empty string on success, otherwise the message for usage(). After a failure the
// options may be partly filled and should not be used.
juce::String parseArguments (const juce::StringArray& args, Options& options)
{
    juce::StringArray files;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (arg == "--set" || arg == "--block")
        {
            if (i + 1 >= args.size())
                return arg + " needs a value";
            // The next argument is taken whatever it looks like, and ++i keeps the loop from
            // reading it again as an option or a file.
            const auto value = args[++i];
            if (arg == "--block")
            {
                double n = 0.0;
                if (! parseNumber (value, n) || n < 1.0 || n > largestBlockSize || n != std::floor (n))
                    return "--block takes a whole number from 1 to " + juce::String (largestBlockSize);
                options.blockSize = (int) n;
            }
            else
            {
                double v = 0.0;
                // Splits at the first "=". Text without one would come back whole as the id, hence
                // the separate contains() test below. "a=b=1" fails too, since "b=1" is not a
                // number.
                const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
                if (! value.contains ("=") || id.isEmpty() || ! parseNumber (value.fromFirstOccurrenceOf ("=", false, false), v))
                    return "--set takes id=value, got \"" + value + "\"";
                options.values.emplace_back (id, (float) v);
            }
        }
        else if (arg.startsWith ("--"))
        {
            return "unknown option " + arg;
        }
        else
        {
            files.add (arg);
        }
    }

    if (files.size() != 2)
        return "give one input and one output file";
    // Relative names are resolved against the working directory; absolute paths are used as they
    // are.
    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[1]);
    if (options.input == options.output)
        return "the output must not overwrite the input";
    return {};
}

// Returns an empty string on success. It stops at the first unknown id, leaving earlier values
// applied, and render then gives up before any audio is processed.
juce::String applyValues (MarlekAudioProcessor& processor, const Options& options)
{
    for (const auto& [id, plain] : options.values)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.valueTreeState.getParameter (id));
        if (parameter == nullptr)
            return "no parameter \"" + id + "\"";
        const auto& range = parameter->getNormalisableRange();
        // Clamps to the parameter's range and rounds to its step if it has one. With a range of 0
        // to 1, for example, 1.5 becomes 1 and the change is reported on stderr.
        const float snapped = range.snapToLegalValue (plain);
        if (snapped != plain)
            std::cerr << "marlek_render: " << id << " limited to " << snapped << "\n";
        // Parameters take normalised 0..1 values here, so the plain value has to be converted
        // through its own range first.
        parameter->setValueNotifyingHost (range.convertTo0to1 (snapped));
    }
    return {};
}

// Returns the process's exit code. The channel layout and the parameters are set before
// prepareToPlay, so processing starts with both in place.
int render (const Options& options)
{
    juce::WavAudioFormat wav;
    auto inputStream = options.input.createInputStream();
    if (inputStream == nullptr)
    {
        std::cerr << "marlek_render: cannot open " << options.input.getFullPathName() << "\n";
        return 2;
    }
    // The reader takes over the stream, and the true flag has it deleted if the file cannot be
    // opened as WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (inputStream.release(), true));
    if (reader == nullptr)
    {
        std::cerr << "marlek_render: cannot read " << options.input.getFullPathName() << " as WAV\n";
        return 2;
    }

    const int channels = (int) reader->numChannels;
    if (channels != 1 && channels != 2)
    {
        std::cerr << "marlek_render: only mono and stereo files, this one has " << channels << " channels\n";
        return 2;
    }
    if (reader->sampleRate <= 0.0)
    {
        std::cerr << "marlek_render: the input has no sample rate\n";
        return 2;
    }

    MarlekAudioProcessor processor;
    const auto set = channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! processor.setBusesLayout (layout))
    {
        std::cerr << "marlek_render: the processor refused the channel layout\n";
        return 2;
    }
    if (const auto problem = applyValues (processor, options); problem.isNotEmpty())
        return usage (problem);

    // Written beside the target and moved over it only when complete.
    juce::TemporaryFile temporary (options.output);
    {
        // Keeps the input's depth when it is one of these four and falls back to 24 otherwise, so
        // a 12-bit input would be written as 24-bit.
        const int bits = juce::Array<int> { 8, 16, 24, 32 }.contains ((int) reader->bitsPerSample) ? (int) reader->bitsPerSample : 24;
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
        {
            std::cerr << "marlek_render: cannot write beside " << options.output.getFullPathName() << "\n";
            return 2;
        }
        // The stream stays in its unique_ptr during this call, because a failed createWriterFor
        // does not delete it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), reader->sampleRate, (unsigned int) channels, bits, {}, 0));
        if (writer == nullptr)
        {
            std::cerr << "marlek_render: cannot create a " << bits << "-bit WAV writer\n";
            return 2;
        }
        stream.release(); // the writer owns it now

        processor.prepareToPlay (reader->sampleRate, options.blockSize);
        juce::AudioBuffer<float> buffer (channels, options.blockSize);
        juce::MidiBuffer midi;

        // An input with no samples skips the loop and gives a WAV without audio.
        for (juce::int64 position = 0; position < reader->lengthInSamples; position += options.blockSize)
        {
            // The last block may be short: 1000 samples in blocks of 512 run as 512 and then 488.
            const int count = (int) juce::jmin ((juce::int64) options.blockSize, reader->lengthInSamples - position);
            // The final true keeps the existing allocation when the buffer shrinks for that last
            // block.
            buffer.setSize (channels, count, false, false, true);
            if (! reader->read (&buffer, 0, count, position, true, true))
            {
                std::cerr << "marlek_render: read error at sample " << position << "\n";
                // An early return destroys the writer first and then the temporary file, which
                // deletes itself, so an existing target stays untouched.
                return 2;
            }
            // Works in place: the buffer holds the input before the call and the output after it.
            // The same count is written, so the output is as long as the input.
            processor.processBlock (buffer, midi);
            if (! writer->writeFromAudioSampleBuffer (buffer, 0, count))
            {
                std::cerr << "marlek_render: write error at sample " << position << "\n";
                return 2;
            }
        }
        processor.releaseResources();
    }

    // The writer was destroyed at the end of the scope above, which completes the WAV header and
    // closes the file. Moving the file before that could put an unfinished one in place of the
    // target.
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "marlek_render: cannot replace " << options.output.getFullPathName() << "\n";
        return 2;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    // Decoded as UTF-8 so that file names with non-ASCII characters survive.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    if (const auto problem = parseArguments (args, options); problem.isNotEmpty())
        return usage (problem);

    // The parameter tree needs a message manager to exist.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // The processor is local to render, so it is gone before juceRuntime shuts JUCE down.
    return render (options);
}
