#include "processor/MarlekAudioProcessor.h"

#include "presets/FactoryPresets.h"
#include "processor/StateBlock.h"

namespace
{
const juce::Identifier programProperty { "program" };
const juce::Identifier presetNameProperty { "presetName" };
const juce::Identifier parameterType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
// A block saved without some parameter restores that parameter to its default rather than
// leaving it wherever it happened to be.
void addMissingParameters (juce::ValueTree& tree, juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto id = ranged->getParameterID();
        if (tree.getChildWithProperty (idProperty, id).isValid())
            continue;

        const auto& range = ranged->getNormalisableRange();
        const auto plainDefault = range.snapToLegalValue (range.convertFrom0to1 (ranged->getDefaultValue()));

        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, plainDefault, nullptr);
        tree.appendChild (child, nullptr);
    }
}
} // namespace

void MarlekAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = valueTreeState.copyState();
    state.setProperty (programProperty, currentProgram.load(), nullptr);
    state.setProperty (presetNameProperty, presetLibrary.getCurrentName(), nullptr);

    destData.reset();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void MarlekAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A project from elsewhere may carry a crafted block: it is checked before JUCE reads it.
    const auto xml = marlek::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    addMissingParameters (tree, *this);

    const auto lastProgram = (int) marlek::factoryPresets().size() - 1;
    currentProgram = juce::jlimit (0, lastProgram, (int) tree.getProperty (programProperty, 0));

    valueTreeState.replaceState (tree);
    presetLibrary.selectByName (tree.getProperty (presetNameProperty).toString());
}
