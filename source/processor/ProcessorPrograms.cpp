#include "processor/MarlekAudioProcessor.h"

// Host programs; the factory presets take these over.
int MarlekAudioProcessor::getNumPrograms() { return 1; }
int MarlekAudioProcessor::getCurrentProgram() { return 0; }
void MarlekAudioProcessor::setCurrentProgram (int) {}
const juce::String MarlekAudioProcessor::getProgramName (int) { return {}; }
void MarlekAudioProcessor::changeProgramName (int, const juce::String&) {}
