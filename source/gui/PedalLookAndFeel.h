#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// Draws the pedal's knobs and the value bubble shown while one is dragged.
// A slider whose "selector" property is true gets a chicken-head pointer on a
// disc; every other slider a knurled knob with a pointer line.
class PedalLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PedalLookAndFeel();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    void drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

private:
    static void drawKnobShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float drop);
    static void drawPlainKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);
    static void drawSelectorKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);
    static juce::Point<float> pointOnCircle (juce::Point<float> centre, float distance, float angle);
};
} // namespace marlek::gui
