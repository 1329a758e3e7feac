#include "host/HostedPlugin.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wextra", "-Wunused-parameter", "-Wnon-virtual-dtor")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <dlfcn.h>
#include <limits>
#include <vector>

using namespace marlek::test;

// Before, a NaN from the host moved a choice to its first entry (Synth Octave from "0" to "-2",
// LFO Division from "1/8" to "1/1") and stayed in the float and switch parameters, and so in the
// next saved project, until the host wrote a number again.
namespace
{
constexpr int blockSize = 256;

// The component chunk inside a host state: the processor's own saved state.
juce::MemoryBlock componentChunk (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return marlek::test::componentChunk (state);
}

void processBlocks (juce::AudioPluginInstance& plugin, int count)
{
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < count; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, 0.5f * std::sin (0.03f * (float) (block * blockSize + i)));
        plugin.processBlock (buffer, midi);
    }
}

template <typename Interface>
Interface* queried (Steinberg::FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

// The module's component and edit controller made through its factory and connected to each
// other, as a DAW does. A DAW reads parameter values back from the controller; JUCE's hosting
// answers from a copy of its own instead.
class DirectlyHostedModule
{
public:
    DirectlyHostedModule()
    {
        module = dlopen (MARLEK_VST3_BINARY_DIR "/Marlek.so", RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return;
        using ModuleEntry = bool (*) (void*);
        using GetPluginFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();
        const auto entry = reinterpret_cast<ModuleEntry> (dlsym (module, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<GetPluginFactory> (dlsym (module, "GetPluginFactory"));
        entered = entry != nullptr && entry (module);
        factory = entered && getFactory != nullptr ? getFactory() : nullptr;
        if (factory == nullptr)
            return;

        for (Steinberg::int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            Steinberg::PClassInfo info;
            void* made = nullptr;
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk
                && juce::String (info.category) == kVstAudioEffectClass
                && factory->createInstance (info.cid, Steinberg::Vst::IComponent::iid, &made) == Steinberg::kResultOk)
                component = static_cast<Steinberg::Vst::IComponent*> (made);
        }
        Steinberg::TUID controllerId {};
        void* made = nullptr;
        if (component == nullptr || component->initialize (nullptr) != Steinberg::kResultOk
            || component->getControllerClassId (controllerId) != Steinberg::kResultOk
            || factory->createInstance (controllerId, Steinberg::Vst::IEditController::iid, &made) != Steinberg::kResultOk)
            return;
        controller = static_cast<Steinberg::Vst::IEditController*> (made);
        controller->initialize (nullptr);

        componentPoint = queried<Steinberg::Vst::IConnectionPoint> (component);
        controllerPoint = queried<Steinberg::Vst::IConnectionPoint> (controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    ~DirectlyHostedModule()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (Steinberg::FUnknown* object : { (Steinberg::FUnknown*) componentPoint, (Steinberg::FUnknown*) controllerPoint })
            if (object != nullptr)
                object->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (const auto exit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit")))
                exit();
        if (module != nullptr)
            dlclose (module);
    }

    void* module = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};
} // namespace

TEST (HostedNonFiniteValue, leavesEveryParameterAndTheSavedStateAsTheyWere)
{
    auto plugin = createHostedInstance (44100.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, blockSize);

    // Every parameter away from its default and from where NaN used to put it (a choice's first
    // entry, 0 for the others); the program parameter is left alone, since every change of it
    // loads a factory preset.
    std::vector<juce::AudioProcessorParameter*> parameters;
    for (auto* p : plugin->getParameters())
        if (p->getName (1024) != "Program")
            parameters.push_back (p);
    ASSERT_EQ (parameters.size(), 26u); // ours and the wrapper's bypass

    juce::Random random (19);
    std::vector<float> values;
    for (auto* p : parameters)
    {
        values.push_back (0.55f + 0.4f * random.nextFloat());
        p->setValue (values.back());
    }
    processBlocks (*plugin, 2);
    const auto saved = componentChunk (*plugin);
    ASSERT_GT (saved.getSize(), 0u);

    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        for (const float bad : badValues)
        {
            SCOPED_TRACE (parameters[i]->getName (1024) + " at " + juce::String (bad));
            // As JUCE's host writes a value: into the edit controller at once and to the
            // processor with the next block.
            parameters[i]->setValue (bad);
            processBlocks (*plugin, 2);
            EXPECT_TRUE (componentChunk (*plugin) == saved);

            parameters[i]->setValue (values[i]);
            processBlocks (*plugin, 1);
        }
    }
    plugin->releaseResources();
}

// Before, the edit controller kept the NaN as its value and gave it back to the host.
TEST (HostedNonFiniteValue, leavesTheValueTheHostReadsBackFromTheControllerAsItWas)
{
    DirectlyHostedModule plugin;
    ASSERT_NE (plugin.controller, nullptr);
    ASSERT_NE (plugin.componentPoint, nullptr);
    const auto count = plugin.controller->getParameterCount();
    ASSERT_EQ (count, 27); // ours, the wrapper's bypass and its program list

    const Steinberg::Vst::ParamValue badValues[] = { std::numeric_limits<double>::quiet_NaN(),
                                                     std::numeric_limits<double>::infinity(),
                                                     -std::numeric_limits<double>::infinity() };
    for (Steinberg::int32 i = 0; i < count; ++i)
    {
        Steinberg::Vst::ParameterInfo info {};
        ASSERT_EQ (plugin.controller->getParameterInfo (i, info), Steinberg::kResultOk);
        const auto title = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)));
        // Away from the default and from where NaN used to put a choice; for the program list,
        // program 5 (a program that is no number used to become an undefined index).
        const auto isProgramList = (info.flags & Steinberg::Vst::ParameterInfo::kIsProgramChange) != 0;
        const Steinberg::Vst::ParamValue value = isProgramList ? 5.0 / info.stepCount : 0.7;
        plugin.controller->setParamNormalized (info.id, value);
        const auto before = plugin.controller->getParamNormalized (info.id);
        for (const auto bad : badValues)
        {
            SCOPED_TRACE (title + " at " + juce::String (bad));
            plugin.controller->setParamNormalized (info.id, bad);
            EXPECT_EQ (plugin.controller->getParamNormalized (info.id), before);
        }
    }
}
