/*
 * Hosts the pedal view at its fixed design size, fits it to the window by a transform alone, and
 * polls the processor about 30 times a second for the lamp states.
 */
#include "gui/MarlekAudioProcessorEditor.h"

#include "processor/MarlekAudioProcessor.h"

MarlekAudioProcessorEditor::MarlekAudioProcessorEditor (MarlekAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p), pedalView (p)
{
    addAndMakeVisible (pedalView);
    setResizable (true, true);
    setResizeLimits (600, 551, 1350, 1239);
    getConstrainer()->setFixedAspectRatio ((float) designWidth / (float) designHeight);
    // Set directly, not through the constrainer: the first layout is exactly 720 x 660.
    setSize (720, 660);
    startTimer (33);
}

MarlekAudioProcessorEditor::~MarlekAudioProcessorEditor()
{
    // Members are destroyed before the Timer base, so the timer must stop here, while pedalView
    // still exists.
    stopTimer();
}

void MarlekAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff121213));
}

void MarlekAudioProcessorEditor::resized()
{
    // A 720 wide window gives a scale of 0.8; the view's own bounds never change.
    pedalView.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth));
}

void MarlekAudioProcessorEditor::timerCallback()
{
    const auto* enabled = processorRef.valueTreeState.getRawParameterValue ("enabled");
    const bool powerOn = enabled != nullptr && enabled->load() > 0.5f;
    pedalView.refresh (powerOn, processorRef.engine.gateLedOn.load());
}
