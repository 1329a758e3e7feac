#include "gui/AboutPanel.h"

namespace marlek::gui
{
AboutPanel::AboutPanel (const juce::String& wrapperType) : wrapperTypeName (wrapperType) {}

void AboutPanel::show()
{
    setVisible (true);
    toFront (true);
    repaint();
}

void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb4000000));
}

void AboutPanel::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
} // namespace marlek::gui
