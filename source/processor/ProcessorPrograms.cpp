#include "processor/MarlekAudioProcessor.h"

#include "presets/FactoryPresets.h"

// Host programs are the sorted factory table; user presets are not programs.
int MarlekAudioProcessor::getNumPrograms()
{
    return (int) marlek::factoryPresets().size();
}

int MarlekAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

void MarlekAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumPrograms()))
        return;

    currentProgram = index;
    presetLibrary.loadFactoryPreset (index);
}

const juce::String MarlekAudioProcessor::getProgramName (int index)
{
    const auto& table = marlek::factoryPresets();
    if (! juce::isPositiveAndBelow (index, (int) table.size()))
        return {};
    return table[(size_t) index].name;
}

void MarlekAudioProcessor::changeProgramName (int, const juce::String&)
{
    // Program names are the factory names and cannot be changed.
}
