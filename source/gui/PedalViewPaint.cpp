#include "gui/PedalView.h"

void PedalView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1a1b));
}
