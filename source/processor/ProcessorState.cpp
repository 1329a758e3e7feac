#include "processor/MarlekAudioProcessor.h"

#include "presets/FactoryPresets.h"
#include "presets/NumberText.h"
#include "presets/PresetValues.h"
#include "presets/SavedTreeFit.h"
#include "processor/StateBlock.h"

#include <optional>
#include <vector>

namespace
{
const juce::Identifier programProperty { "program" };
const juce::Identifier presetNameProperty { "presetName" };
const juce::Identifier parameterType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
// JUCE's parameter tree binds every child that carries a parameter's id, whatever its type, so a
// foreign child would move the parameter and take its later values. Such children are taken out
// while the tree binds its children and put back afterwards: a child added later is bound only
// when it is a PARAM child.
std::vector<juce::ValueTree> takeOutForeignChildrenWithParameterIds (juce::ValueTree& tree,
                                                                   const juce::AudioProcessorValueTreeState& parameters)
{
    std::vector<juce::ValueTree> foreign;
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (! child.hasType (parameterType) && child.hasProperty (idProperty)
            && parameters.getParameter (child.getProperty (idProperty).toString()) != nullptr)
        {
            tree.removeChild (i, nullptr);
            foreign.insert (foreign.begin(), child);
        }
    }
    return foreign;
}

// The value the parameter tree took for a parameter: its last PARAM child's, as JUCE binds them.
std::optional<float> restoredPlainValue (const juce::ValueTree& tree, const juce::String& id)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType (parameterType) && child.getProperty (idProperty) == juce::var (id))
        {
            if (! child.hasProperty (valueProperty))
                return std::nullopt;
            return (float) child.getProperty (valueProperty);
        }
    }
    return std::nullopt;
}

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

// The block is written so that the next load accepts it with the same values. A preset name
// too long for any block (only a hand-made preset file can hold one) is left out rather than
// the values.
void keepWithinLoadLimits (juce::ValueTree& state, const juce::AudioProcessor& processor)
{
    const auto writtenText = [] (const juce::ValueTree& tree)
    {
        const auto xml = tree.createXml();
        return xml == nullptr ? juce::String() : xml->toString (juce::XmlElement::TextFormat().singleLine());
    };

    if (! marlek::dropForeignContentThatDoesNotFit (
            state, marlek::parameterTreeContent (state, processor, { programProperty, presetNameProperty }), writtenText))
        marlek::dropForeignContentThatDoesNotFit (state, marlek::parameterTreeContent (state, processor, { programProperty }),
                                                  writtenText);
}
} // namespace

void MarlekAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = valueTreeState.copyState();
    state.setProperty (programProperty, currentProgram.load(), nullptr);
    state.setProperty (presetNameProperty, presetLibrary.getCurrentName(), nullptr);
    keepWithinLoadLimits (state, *this);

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

    const auto foreignChildren = takeOutForeignChildrenWithParameterIds (tree, valueTreeState);
    addMissingParameters (tree, *this);

    const auto lastProgram = (int) marlek::factoryPresets().size() - 1;
    currentProgram = juce::jlimit (0, lastProgram, marlek::clampedIntValue (tree.getProperty (programProperty).toString()));

    valueTreeState.replaceState (tree);
    for (const auto& child : foreignChildren)
        valueTreeState.state.appendChild (child, nullptr);

    // The parameter tree skips a parameter whose snapped value looks unchanged, which leaves a
    // switch the host set to 0.77 at 0.77. Every value is set again, the way a preset load does.
    marlek::applyParameterValues (*this, [&tree] (const juce::String& id) { return restoredPlainValue (tree, id); },
                                  marlek::OnSwitch::setToo);
    presetLibrary.selectByName (tree.getProperty (presetNameProperty).toString());
}
