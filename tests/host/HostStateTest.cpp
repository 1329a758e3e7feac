#include "host/HostedPlugin.h"
#include "support/Deadline.h"
#include "support/LargestAllocation.h"

#include <cstring>
#include <ostream>
#include <tuple>
#include <vector>

using namespace marlek::test;

namespace
{
// The offsets below use this text's character count as a byte count, which holds because it is
// plain ASCII.
const juce::String trailerMagic { "JUCEPrivateData" };

// Our 25 parameters and the wrapper's bypass; not the wrapper's program parameter, whose every
// change loads a factory preset.
std::vector<juce::AudioProcessorParameter*> settableParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) != "Program")
            result.push_back (p);
    return result;
}

// Values run from 0.05 to about 0.95, so switches and stepped parameters are also sent positions
// between their steps.
void setInBetweenValues (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    for (auto* p : settableParameters (plugin))
        p->setValueNotifyingHost (0.05f + 0.9f * random.nextFloat());
}

// Values come in the order of settableParameters, so two results can be compared index by index,
// even across instances.
std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* p : settableParameters (plugin))
        values.push_back (p->getValue());
    return values;
}

juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

// The 64-bit private-data size that sits just in front of the trailer's magic text.
size_t privateSizeOffset (const juce::MemoryBlock& chunk)
{
    // In a chunk of 1000 bytes the size field starts at 1000 - 15 - 8 = 977. The chunk must hold
    // at least those 23 bytes or the unsigned subtraction wraps; the tests assert more than 64
    // before calling this.
    return chunk.getSize() - (size_t) trailerMagic.length() - sizeof (juce::uint64);
}

// The chunk is taken by value, so the caller's copy stays intact and can be reused for the next
// case.
juce::MemoryBlock withPrivateSize (juce::MemoryBlock chunk, juce::uint64 size)
{
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (size);
    // Copied bytewise because the offset depends on the chunk's length and need not be aligned for
    // a 64-bit write.
    std::memcpy (juce::addBytesToPointer (chunk.getData(), privateSizeOffset (chunk)), &littleEndian, sizeof (littleEndian));
    return chunk;
}

// A component chunk framed the way the wrapper frames it: the plug-in's own block, a 64-bit
// zero, the private data, its 64-bit size and the magic text.
juce::MemoryBlock framedChunk (const void* pluginBlock, size_t pluginBlockSize, const juce::MemoryBlock& privateData)
{
    juce::MemoryOutputStream out;
    out.write (pluginBlock, pluginBlockSize);
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    out.writeInt64 ((juce::int64) privateData.getSize());
    out << trailerMagic;
    return out.getMemoryBlock();
}

// The chunk with its private data replaced.
juce::MemoryBlock withPrivateData (const juce::MemoryBlock& chunk, juce::uint64 oldPrivateSize, const juce::MemoryBlock& data)
{
    const auto pluginPart = chunk.getSize() - (size_t) trailerMagic.length() - 2 * sizeof (juce::uint64) - (size_t) oldPrivateSize;
    return framedChunk (chunk.getData(), pluginPart, data);
}

juce::uint64 privateSize (const juce::MemoryBlock& chunk)
{
    juce::uint64 size = 0;
    std::memcpy (&size, juce::addBytesToPointer (chunk.getData(), privateSizeOffset (chunk)), sizeof (size));
    return juce::ByteOrder::swapIfBigEndian (size);
}
} // namespace

TEST (HostedState, everyParameterComesBackExactlyAsSavedWhateverTheHostSetBefore)
{
    // The fixed seed makes a failure repeatable, while sharing one generator across the rounds
    // gives each round new values.
    juce::Random random (20240611);
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        auto plugin = createHostedInstance();
        ASSERT_NE (plugin, nullptr);
        setInBetweenValues (*plugin, random);
        const auto saved = hostState (*plugin);

        // What the saved state holds, as a fresh instance shows it after restoring it.
        auto fresh = createHostedInstance();
        ASSERT_NE (fresh, nullptr);
        restore (*fresh, saved);
        // The expected values are taken from a fresh instance and not from the random numbers
        // sent, because a parameter may settle on a step near the value it was given.
        const auto expected = hostValues (*fresh);

        // A second set of random values gives the restore something to overwrite; without it, a
        // restore that did nothing could pass.
        setInBetweenValues (*plugin, random);
        restore (*plugin, saved);
        const auto restored = hostValues (*plugin);

        const auto parameters = settableParameters (*plugin);
        ASSERT_EQ (restored.size(), expected.size());
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            SCOPED_TRACE (parameters[i]->getName (1024));
            // The comparison is exact: a restored value must not depend on what the parameter held
            // before.
            EXPECT_EQ (restored[i], expected[i]);
            if (parameters[i]->isBoolean())
            {
                EXPECT_TRUE (restored[i] == 0.0f || restored[i] == 1.0f) << restored[i];
            }
        }
    }
}

TEST (HostedState, aComponentChunkWhosePrivateDataSizeDoesNotFitIsReadWithoutItsTrailer)
{
    auto source = createHostedInstance();
    ASSERT_NE (source, nullptr);
    findHostedParameter (*source, "Cutoff")->setValueNotifyingHost (0.2f);
    findHostedParameter (*source, "LFO Sync")->setValueNotifyingHost (1.0f);
    // Set to on so that a restored bypass can be told from a new instance's, which is off.
    findHostedParameter (*source, "Bypass")->setValueNotifyingHost (1.0f);
    const auto valid = hostState (*source);
    const auto chunk = componentChunk (valid);
    ASSERT_GT (chunk.getSize(), 64u);
    ASSERT_EQ (juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (chunk.getData()) + chunk.getSize() - 15),
                             juce::CharPointer_UTF8 (static_cast<const char*> (chunk.getData()) + chunk.getSize())),
               trailerMagic);
    const auto size = (juce::uint64) chunk.getSize();
    ASSERT_LT (privateSize (chunk), size);

    // The wrapper subtracted the stored size and the framing from the chunk size unchecked.
    struct Case { const char* name; juce::uint64 storedSize; };
    // The framing takes 15 + 2 * 8 = 31 bytes, so the largest size that fits is the chunk size
    // minus 31; for a chunk of 2000 that is 1969, and the third case stores 1970. The fourth is
    // 2^64 - 23: adding 31 overflows to 8, which would pass a check that adds before comparing.
    const Case cases[] = {
        { "larger than the chunk", size + 1000 },
        { "equal to the chunk", size },
        { "one byte more than fits", size - 31 + 1 },
        { "wrapping the framing to a small number", ~(juce::uint64) 0 - 22 },
        { "the size from a damaged project", 810647932926689309ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto damaged = withComponentChunk (valid, withPrivateSize (chunk, c.storedSize));
        ASSERT_FALSE (damaged.isEmpty());

        // The plug-in's own block at the start is whole, so it restores; the bypass, which only the
        // private data carries, stays as it was.
        auto target = createHostedInstance();
        ASSERT_NE (target, nullptr);
        // Differs from the saved 0.2, so the check after the restore shows that the plug-in's
        // block was really applied.
        findHostedParameter (*target, "Cutoff")->setValueNotifyingHost (0.7f);
        restore (*target, damaged);
        EXPECT_NEAR (findHostedParameter (*target, "Cutoff")->getValue(), 0.2f, 1.0e-4f);
        EXPECT_EQ (findHostedParameter (*target, "LFO Sync")->getValue(), 1.0f);
        EXPECT_EQ (findHostedParameter (*target, "Bypass")->getValue(), 0.0f);

        // With the plug-in's block damaged too, nothing at all changes.
        auto garbled = withPrivateSize (chunk, c.storedSize);
        // The first byte belongs to the marker that opens the plug-in's block, so changing it
        // keeps the block from being recognised.
        static_cast<char*> (garbled.getData())[0] = 'X';
        auto untouched = createHostedInstance();
        ASSERT_NE (untouched, nullptr);
        findHostedParameter (*untouched, "Cutoff")->setValueNotifyingHost (0.7f);
        const auto before = hostValues (*untouched);
        restore (*untouched, withComponentChunk (valid, garbled));
        EXPECT_EQ (hostValues (*untouched), before);
    }

    // The undamaged chunk still restores everything, the bypass included.
    auto target = createHostedInstance();
    ASSERT_NE (target, nullptr);
    // This chunk goes through the same unpacking and packing as the damaged ones, which shows that
    // the bypass was lost above because of the stored size and not because of the helpers.
    restore (*target, withComponentChunk (valid, chunk));
    EXPECT_NEAR (findHostedParameter (*target, "Cutoff")->getValue(), 0.2f, 1.0e-4f);
    EXPECT_EQ (findHostedParameter (*target, "LFO Sync")->getValue(), 1.0f);
    EXPECT_EQ (findHostedParameter (*target, "Bypass")->getValue(), 1.0f);
}

// The wrapper read its private data with a recursive reader: a crafted tree nested deep enough
// overflowed the stack.
TEST (HostedState, aDeeplyNestedPrivateDataTreeIsSkippedUnread)
{
    auto source = createHostedInstance();
    ASSERT_NE (source, nullptr);
    findHostedParameter (*source, "Cutoff")->setValueNotifyingHost (0.2f);
    const auto valid = hostState (*source);
    const auto chunk = componentChunk (valid);
    ASSERT_GT (chunk.getSize(), 64u);

    // Each level: a one-letter type, no properties, one child.
    juce::MemoryOutputStream nested;
    // Five bytes per level: the letter and its terminating zero, a zero property count, then a
    // child count of 1 written as a length byte and a value byte. 400000 levels make 2000000
    // bytes, and the innermost level announces a child that never follows.
    for (int level = 0; level < 400000; ++level)
        for (const auto byte : { 'a', '\0', '\0', '\1', '\1' })
            nested.writeByte (byte);

    auto target = createHostedInstance();
    ASSERT_NE (target, nullptr);
    // withPrivateData writes the true size of the new data, so the trailer's sizes add up here and
    // only the nesting is unusual.
    restore (*target, withComponentChunk (valid, withPrivateData (chunk, privateSize (chunk), nested.getMemoryBlock())));
    EXPECT_NEAR (findHostedParameter (*target, "Cutoff")->getValue(), 0.2f, 1.0e-4f);
    EXPECT_EQ (findHostedParameter (*target, "Bypass")->getValue(), 0.0f);
}

TEST (HostedState, theWrappersOwnPrivateDataRestoresTheBypassEitherWay)
{
    for (const auto bypassed : { true, false })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "not bypassed");
        auto source = createHostedInstance();
        ASSERT_NE (source, nullptr);
        findHostedParameter (*source, "Bypass")->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        const auto saved = hostState (*source);

        auto target = createHostedInstance();
        ASSERT_NE (target, nullptr);
        findHostedParameter (*target, "Bypass")->setValueNotifyingHost (bypassed ? 0.0f : 1.0f);
        restore (*target, saved);
        EXPECT_EQ (findHostedParameter (*target, "Bypass")->getValue(), bypassed ? 1.0f : 0.0f);
    }
}

// The wrapper handed small private data to JUCE's tree reader, which trusts every count in it:
// a huge count made it loop for minutes, grow memory without end, reserve gigabytes or write
// through the null pointer of a failed reservation.
namespace
{
struct DamagedPrivateData
{
    const char* name;
    std::vector<unsigned char> bytes;
};

void PrintTo (const DamagedPrivateData& damaged, std::ostream* out) { *out << damaged.name; }

// In JUCE's tree format: the type as text ending in a zero byte, a compressed property count,
// each property (its name, then a compressed size, a type marker and the value), a compressed
// child count and the children. A compressed number is its byte count, then its bytes
// little-endian: 1 1 is one, 4 ff ff ff 7f is 2^31 - 1.
const DamagedPrivateData damagedPrivateData[] = {
    { "PropertyCountOf2Pow31Minus1", { 'T', 0, 4, 0xff, 0xff, 0xff, 0x7f } },
    { "ArrayOf2Pow31Minus1Elements", { 'T', 0, 1, 1, 'a', 0, 1, 1, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 } },
    { "ChildCountOf0x50000000BeforeAChild", { 'T', 0, 0, 4, 0, 0, 0, 0x50, 'c', 0, 0, 0 } },
    { "ChildCountOf2Pow31Minus1BeforeAChild", { 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f, 'c', 0, 0, 0 } },
    { "BinaryPropertyOf2GiB", { 'T', 0, 1, 1, 'b', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 1, 2, 3 } },
};

// Far above anything a restore needs, far below what the damaged counts ask for.
constexpr size_t largeAllocationBytes = 16 << 20;

// Each damaged tree, once as the whole private data of a chunk that carries nothing else and
// once behind a whole saved state.
class HostedDamagedPrivateData : public ::testing::TestWithParam<std::tuple<DamagedPrivateData, bool>>
{
};

TEST_P (HostedDamagedPrivateData, isIgnoredQuicklyAndTheStateInFrontStillRestores)
{
    const auto& [damaged, behindSavedState] = GetParam();
    const juce::MemoryBlock privateData (damaged.bytes.data(), damaged.bytes.size());

    auto source = createHostedInstance();
    ASSERT_NE (source, nullptr);
    findHostedParameter (*source, "Cutoff")->setValueNotifyingHost (0.2f);
    findHostedParameter (*source, "LFO Sync")->setValueNotifyingHost (1.0f);
    findHostedParameter (*source, "Bypass")->setValueNotifyingHost (1.0f);
    const auto valid = hostState (*source);
    const auto chunk = componentChunk (valid);
    ASSERT_GT (chunk.getSize(), 64u);

    const auto damagedChunk = behindSavedState ? withPrivateData (chunk, privateSize (chunk), privateData)
                                               : framedChunk (nullptr, 0, privateData);
    const auto damagedState = withComponentChunk (valid, damagedChunk);
    ASSERT_FALSE (damagedState.isEmpty());

    auto target = createHostedInstance();
    ASSERT_NE (target, nullptr);
    findHostedParameter (*target, "Cutoff")->setValueNotifyingHost (0.7f);
    size_t largest = 0;
    {
        const HangWatchdog watchdog (damaged.name);
        startRecordingLargestAllocation();
        restore (*target, damagedState);
        largest = stopRecordingLargestAllocation();
    }
    EXPECT_LT (largest, largeAllocationBytes);

    // The plug-in's block restores when there is one; the bypass, which only the private data
    // carries, stays as it was.
    EXPECT_NEAR (findHostedParameter (*target, "Cutoff")->getValue(), behindSavedState ? 0.2f : 0.7f, 1.0e-4f);
    EXPECT_EQ (findHostedParameter (*target, "LFO Sync")->getValue(), behindSavedState ? 1.0f : 0.0f);
    EXPECT_EQ (findHostedParameter (*target, "Bypass")->getValue(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (EachKind, HostedDamagedPrivateData,
                          ::testing::Combine (::testing::ValuesIn (damagedPrivateData), ::testing::Bool()),
                          [] (const auto& instance)
                          {
                              return std::string (std::get<0> (instance.param).name)
                                     + (std::get<1> (instance.param) ? "_BehindSavedState" : "_Alone");
                          });
} // namespace
