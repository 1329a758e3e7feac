#include "host/HostedPlugin.h"

#include "support/MessagePump.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wextra", "-Wunused-parameter", "-Wnon-virtual-dtor")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/common/memorystream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace marlek::test;

namespace
{
// The order is part of what is tested: a name's position here is its program number. Names are
// alphabetical within groups, not across the whole list, so "Amusement Park" follows "Two Floors
// Down". The tests below rely on index 2 being "Init" and index 5 being "Amusement Park";
// inserting a name earlier in the list shifts those numbers.
const juce::StringArray sortedFactoryNames {
    "Clean Tracker", "Envelope Filter", "Init", "Sub Floor", "Two Floors Down",
    "Amusement Park", "Boogie On Reggae Man", "Death From Below", "Flash Lite", "Hysteric", "Kameleon",
    "Nails & Octaves", "Silver Glide", "Supermassive Pull", "Thrilla",
    "808 Boom", "Berlin Rumble", "Da Phunk", "Filter House", "I Feel Loud", "Rolling Reese", "Show Me Organ",
    "Wobble Drop",
    "Cellar Night", "Honey Drift", "Late Thaw", "Reed Shuffle", "Wide Floor",
};

// Reads up to the terminating zero, so the array must be terminated. The cast is needed because
// the SDK's 16-bit character type and the one JUCE uses for UTF-16 are distinct types of the same
// width.
juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

// The wrapper's processor component, as the host holds it.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

// The wrapper's component answers the unit and program-list queries a DAW makes.
Steinberg::Vst::IUnitInfo* unitInfoOf (juce::AudioPluginInstance& plugin)
{
    auto* component = componentOf (plugin);
    if (component == nullptr)
        return nullptr;

    void* unitInfo = nullptr;
    if (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, &unitInfo) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Steinberg::Vst::IUnitInfo*> (unitInfo);
}

// The plug-in's own state block as the host saves it: the host wraps the component's state
// (which starts with the plug-in's "VC2!" block) in its own XML.
std::unique_ptr<juce::XmlElement> pluginStateXml (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock outer;
    plugin.getStateInformation (outer);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (outer.getData(), (int) outer.getSize());
    if (hostXml == nullptr)
        return nullptr;

    // Null comes back if any layer fails to decode: the outer XML, the IComponent element, its
    // base64 text or the inner XML. Callers assert on the pointer before reading from it.
    const auto* component = hostXml->getChildByName ("IComponent");
    juce::MemoryBlock inner;
    if (component == nullptr || ! inner.fromBase64Encoding (component->getAllSubText().trim()))
        return nullptr;

    // The chunk may continue after the plug-in's block. That does no harm here, because the
    // block's header stores the length of its XML and parsing stops there.
    return juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
}

// The host's state with the plug-in's own block replaced by `pluginState`, keeping the data the
// wrapper appends after that block.
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState)
{
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = hostXml == nullptr ? nullptr : hostXml->getChildByName ("IComponent");
    juce::MemoryBlock inner;
    // The size check comes before the length field at offset 4 is read. Nine bytes is the least a
    // block takes up: a four-byte marker, a four-byte length and the closing zero byte.
    if (component == nullptr || ! inner.fromBase64Encoding (component->getAllSubText().trim()) || inner.getSize() < 9)
        return {};

    // The stored length counts only the XML text, so the 9 bytes around it are added. With a
    // length of 500 the block covers 509 bytes, and in a chunk of 600 the last 91 bytes are
    // carried over behind the new block.
    const auto oldBlockSize = 9 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (inner.getData(), 4));
    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (pluginState, rewritten);
    if (oldBlockSize < inner.getSize())
        rewritten.append (juce::addBytesToPointer (inner.getData(), oldBlockSize), inner.getSize() - oldBlockSize);

    // The old text must go first, or the element would hold both encodings and decoding its joined
    // text would no longer give the new chunk.
    component->deleteAllTextElements();
    component->addTextElement (rewritten.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, result);
    return result;
}

// Returns the value as the plug-in stores it, in real units and not normalised: a cutoff reads
// 1000.0, not a fraction of the range. An id that is not found gives -1000, far from the values
// expected here, so a missing parameter fails the comparison.
double storedValue (const juce::XmlElement& state, const char* id)
{
    const auto* param = state.getChildByAttribute ("id", id);
    return param == nullptr ? -1000.0 : param->getDoubleAttribute ("value");
}

// Edits made inside the plug-in during a host call come back to a DAW with the next
// processed block, so every step here runs one.
void processOneBlock (juce::AudioPluginInstance& plugin)
{
    // The block is silent and 64 samples long, well within the 512 that createPlayingInstance
    // prepares for. At least one channel is allocated even if the plug-in reports no outputs.
    juce::AudioBuffer<float> buffer (juce::jmax (1, plugin.getTotalNumOutputChannels()), 64);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

std::unique_ptr<juce::AudioPluginInstance> createPlayingInstance()
{
    auto plugin = createHostedInstance();
    if (plugin != nullptr)
        plugin->prepareToPlay (44100.0, 512);
    return plugin;
}

// The host's view of our 25 parameters and the bypass, by name; the wrapper's program parameter
// is left out, since it only names the program.
std::vector<std::pair<juce::String, float>> hostValuesByName (juce::AudioPluginInstance& plugin)
{
    std::vector<std::pair<juce::String, float>> values;
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) != "Program")
            values.emplace_back (p->getName (1024), p->getValue());
    return values;
}

enum class ReopenOrder
{
    programThenState,
    programThenBlockThenState,
    stateThenProgram,
};

juce::String describe (ReopenOrder order)
{
    switch (order)
    {
        case ReopenOrder::programThenState: return "program, then state";
        case ReopenOrder::programThenBlockThenState: return "program, one block, then state";
        case ReopenOrder::stateThenProgram: return "state, then program";
    }
    return {};
}

// A DAW such as Ardour keeps the edits it queued for the processor's next block while it restores
// a state. JUCE's own restore rewrites its queued values from the controller's afterwards, which
// hides what such a DAW delivers; handing the chunk to the component alone keeps JUCE's queue as
// that DAW keeps its own.
bool restoreComponentOnly (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
{
    auto* component = componentOf (plugin);
    if (component == nullptr || chunk.isEmpty())
        return false;
    auto* stream = new Steinberg::MemoryStream (const_cast<void*> (chunk.getData()), (Steinberg::TSize) chunk.getSize());
    const auto result = component->setState (stream);
    stream->release();
    return result == Steinberg::kResultOk;
}

// A state saved after the host selected a program and the player then turned Drive and Cutoff.
struct SavedAfterProgram
{
    juce::MemoryBlock hostState;
    std::unique_ptr<juce::XmlElement> pluginState;
};

SavedAfterProgram saveAfterProgramAndTweak (int program)
{
    SavedAfterProgram saved;
    auto plugin = createPlayingInstance();
    if (plugin == nullptr)
        return saved;
    plugin->setCurrentProgram (program);
    processOneBlock (*plugin);
    findHostedParameter (*plugin, "Drive")->setValueNotifyingHost (0.68f);
    findHostedParameter (*plugin, "Cutoff")->setValueNotifyingHost (0.85f);
    processOneBlock (*plugin);
    plugin->getStateInformation (saved.hostState);
    saved.pluginState = pluginStateXml (*plugin);
    return saved;
}
} // namespace

TEST (HostedPresets, theFactoryPresetsProgramListShowsTheSortedNames)
{
    auto plugin = createHostedInstance();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getNumPrograms(), sortedFactoryNames.size());
    for (int i = 0; i < sortedFactoryNames.size(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), sortedFactoryNames[i]) << i;

    // The same list is read a second time through the VST3 interface itself, which also exposes
    // the list's title and does not depend on how the JUCE host maps programs.
    auto* unitInfo = unitInfoOf (*plugin);
    ASSERT_NE (unitInfo, nullptr);
    ASSERT_EQ (unitInfo->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (unitInfo->getProgramListInfo (0, list), Steinberg::kResultTrue);
    EXPECT_EQ (fromString128 (list.name), "Factory Presets");
    ASSERT_EQ (list.programCount, sortedFactoryNames.size());
    for (int i = 0; i < list.programCount; ++i)
    {
        // Declared inside the loop so that each query starts from an all-zero buffer and cannot
        // show text left by the previous name.
        Steinberg::Vst::String128 name {};
        ASSERT_EQ (unitInfo->getProgramName (list.id, i, name), Steinberg::kResultTrue);
        EXPECT_EQ (fromString128 (name), sortedFactoryNames[i]) << i;
    }
    // Gives back the reference taken by the query in unitInfoOf.
    unitInfo->release();
}

TEST (HostedPresets, selectingAProgramSetsItsValuesAndLeavesOnAlone)
{
    // Both switch positions are tried, since a preset that forced the switch to one fixed position
    // would still pass with that one.
    for (const float on : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (on);
        auto plugin = createPlayingInstance();
        ASSERT_NE (plugin, nullptr);
        findHostedParameter (*plugin, "On")->setValueNotifyingHost (on);
        // Cutoff and Level are first moved well away from the preset's values, so the later checks
        // pass only if the program change really sets them. The block that follows lets these
        // edits settle before the program changes.
        findHostedParameter (*plugin, "Cutoff")->setValueNotifyingHost (0.9f);
        findHostedParameter (*plugin, "Level")->setValueNotifyingHost (0.1f);
        processOneBlock (*plugin);

        plugin->setCurrentProgram (2);
        processOneBlock (*plugin);
        EXPECT_EQ (plugin->getCurrentProgram(), 2);

        const auto state = pluginStateXml (*plugin);
        ASSERT_NE (state, nullptr);
        // Program 2 is "Init", whose level is 1.6 and cutoff 1000.0; the "1.6 dB" and "1.00 kHz"
        // texts further down are the same two values as the host displays them.
        EXPECT_NEAR (storedValue (*state, "level"), 1.6, 1.0e-4);
        EXPECT_NEAR (storedValue (*state, "cutoff"), 1000.0, 0.01);
        EXPECT_EQ (storedValue (*state, "enabled"), on);
        EXPECT_EQ (state->getStringAttribute ("presetName"), "Init");

        // What the host shows once it reads the values back, here through a fresh instance.
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        auto shown = createPlayingInstance();
        ASSERT_NE (shown, nullptr);
        shown->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (findHostedParameter (*shown, "Level")->getCurrentValueAsText(), "1.6 dB");
        EXPECT_EQ (findHostedParameter (*shown, "Cutoff")->getCurrentValueAsText(), "1.00 kHz");
        EXPECT_EQ (findHostedParameter (*shown, "On")->getValue(), on);
    }
}

TEST (HostedPresets, aHostStateAfterAProgramChangeRestoresIntoAFreshInstance)
{
    auto first = createPlayingInstance();
    ASSERT_NE (first, nullptr);
    first->setCurrentProgram (5); // Amusement Park
    processOneBlock (*first);
    // Moves the state away from the plain preset. If restoring program 5 reloaded its preset over
    // the stored values, Cutoff and On would lose these edits and the checks on the second
    // instance would fail.
    findHostedParameter (*first, "Cutoff")->setValueNotifyingHost (0.3f); // edited after the load
    findHostedParameter (*first, "On")->setValueNotifyingHost (0.0f);
    processOneBlock (*first);

    const auto saved = pluginStateXml (*first);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("program"), "5");
    EXPECT_EQ (saved->getStringAttribute ("presetName"), "Amusement Park");
    // Level was not edited, so it still holds the preset's 0.7.
    EXPECT_NEAR (storedValue (*saved, "level"), 0.7, 1.0e-4);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    auto second = createPlayingInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*second);

    EXPECT_EQ (second->getCurrentProgram(), 5);
    EXPECT_EQ (findHostedParameter (*second, "Level")->getCurrentValueAsText(), "0.7 dB");
    EXPECT_NEAR (findHostedParameter (*second, "Cutoff")->getValue(), 0.3f, 1.0e-4f);
    EXPECT_EQ (findHostedParameter (*second, "On")->getValue(), 0.0f);

    const auto restored = pluginStateXml (*second);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("program"), "5");
    EXPECT_EQ (restored->getStringAttribute ("presetName"), "Amusement Park");
    // Compares each parameter the first instance saved, including those not named above. One that
    // the second instance failed to save reads as -1000 and is reported under its id.
    for (const auto* param : saved->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        EXPECT_NEAR (storedValue (*restored, id.toRawUTF8()), param->getDoubleAttribute ("value"), 1.0e-4) << id;
    }
}

// A pick on the preset strip cannot be driven from a host; the picked name reaches the plug-in
// the one other way there is, inside a state block, here beside a different program.
TEST (HostedPresets, aPickedPresetNameTravelsWithTheStateApartFromTheProgram)
{
    auto first = createPlayingInstance();
    ASSERT_NE (first, nullptr);
    first->setCurrentProgram (5); // Amusement Park
    processOneBlock (*first);

    auto picked = pluginStateXml (*first);
    ASSERT_NE (picked, nullptr);
    // Only the name changes. The program number and parameter values still belong to program 5, so
    // the checks at the end can tell which of the three the restored instance followed.
    picked->setAttribute ("presetName", "Filter House");
    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    const auto state = withPluginState (hostState, *picked);
    // withPluginState returns an empty block when it cannot decode the host state; stopping here
    // keeps that from looking like a failed restore.
    ASSERT_FALSE (state.isEmpty());

    auto second = createPlayingInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*second);

    // Saved again by the fresh instance: the name was selected there, not copied through.
    const auto restored = pluginStateXml (*second);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (second->getCurrentProgram(), 5);
    EXPECT_EQ (restored->getStringAttribute ("program"), "5");
    EXPECT_EQ (restored->getStringAttribute ("presetName"), "Filter House");
    EXPECT_NEAR (storedValue (*restored, "level"), 0.7, 1.0e-4) << "the block's values, not the named preset's";
}


// Before, a host that selected its remembered program just before handing the state over got the
// program's values back with the next block: they replaced every saved value.
TEST (HostedPresets, aReopenedProjectPlaysItsSavedValuesWhateverProgramTheHostSelectsAroundTheRestore)
{
    constexpr int berlinRumble = 16;
    const struct
    {
        ReopenOrder order;
        const char* stripPick; // a preset the player picked on the pedal after the host's program
    } cases[] = {
        { ReopenOrder::programThenState, nullptr },
        { ReopenOrder::programThenState, "Filter House" },
        { ReopenOrder::programThenBlockThenState, nullptr },
        { ReopenOrder::stateThenProgram, nullptr },
        { ReopenOrder::stateThenProgram, "Filter House" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.order) + (c.stripPick == nullptr ? "" : ", picked on the strip"));

        auto [saved, savedXml] = saveAfterProgramAndTweak (berlinRumble);
        ASSERT_NE (savedXml, nullptr);
        ASSERT_EQ (savedXml->getStringAttribute ("program"), juce::String (berlinRumble));
        ASSERT_NEAR (storedValue (*savedXml, "drive"), 0.68, 1.0e-4);
        if (c.stripPick != nullptr)
        {
            savedXml->setAttribute ("presetName", c.stripPick);
            saved = withPluginState (saved, *savedXml);
            ASSERT_FALSE (saved.isEmpty());
        }

        // What the host shows for the saved state when no program is selected around the restore.
        auto plain = createPlayingInstance();
        ASSERT_NE (plain, nullptr);
        plain->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto savedValues = hostValuesByName (*plain);

        auto reopened = createPlayingInstance();
        ASSERT_NE (reopened, nullptr);
        if (c.order != ReopenOrder::stateThenProgram)
            reopened->setCurrentProgram (berlinRumble);
        if (c.order == ReopenOrder::programThenBlockThenState)
            processOneBlock (*reopened);
        reopened->setStateInformation (saved.getData(), (int) saved.getSize());
        if (c.order == ReopenOrder::stateThenProgram)
            reopened->setCurrentProgram (berlinRumble);
        for (int block = 0; block < 4; ++block)
            processOneBlock (*reopened);

        EXPECT_EQ (findHostedParameter (*reopened, "Drive")->getCurrentValueAsText(), "68 %");
        const auto shown = hostValuesByName (*reopened);
        ASSERT_EQ (shown.size(), savedValues.size());
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_EQ (shown[i].first, savedValues[i].first);
            EXPECT_EQ (shown[i].second, savedValues[i].second) << shown[i].first;
        }

        const auto resaved = pluginStateXml (*reopened);
        ASSERT_NE (resaved, nullptr);
        EXPECT_EQ (reopened->getCurrentProgram(), berlinRumble);
        EXPECT_EQ (resaved->getStringAttribute ("program"), juce::String (berlinRumble));
        EXPECT_EQ (resaved->getStringAttribute ("presetName"), savedXml->getStringAttribute ("presetName"));
        for (const auto* param : savedXml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            EXPECT_EQ (storedValue (*resaved, id.toRawUTF8()), param->getDoubleAttribute ("value")) << id;
        }
    }
}


// Once the host shows the pedal, its thread is the plug-in's message thread (on Linux; on Windows
// it always is), and every value a program loads reaches the host as a performEdit at once.
// Before, the program's performEdits stayed queued across the restore and replaced its values.
TEST (HostedPresets, withThePedalShownEditsQueuedForAProgramBeforeARestoreDoNotReplaceTheRestoredValues)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display; runs on the private display of hosted_view_xvfb";

    constexpr int berlinRumble = 16;
    const auto [saved, savedXml] = saveAfterProgramAndTweak (berlinRumble);
    ASSERT_NE (savedXml, nullptr);

    auto reopened = createPlayingInstance();
    ASSERT_NE (reopened, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> view (reopened->createEditorIfNeeded());
    ASSERT_NE (view, nullptr);
    view->addToDesktop (0);
    view->setVisible (true);
    pumpMessagesFor (200);

    auto* drive = findHostedParameter (*reopened, "Drive");
    reopened->setCurrentProgram (berlinRumble);
    ASSERT_FLOAT_EQ (drive->getValue(), 0.4f) << "the host heard the program's values at once";

    ASSERT_TRUE (restoreComponentOnly (*reopened, componentChunk (saved)));
    for (int block = 0; block < 4; ++block)
        processOneBlock (*reopened);

    EXPECT_FLOAT_EQ (drive->getValue(), 0.68f);
    EXPECT_FLOAT_EQ (findHostedParameter (*reopened, "Cutoff")->getValue(), 0.85f);
    const auto resaved = pluginStateXml (*reopened);
    ASSERT_NE (resaved, nullptr);
    for (const auto* param : savedXml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        EXPECT_EQ (storedValue (*resaved, id.toRawUTF8()), param->getDoubleAttribute ("value")) << id;
    }

    view.reset();
}
