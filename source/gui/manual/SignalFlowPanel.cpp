#include "gui/manual/SignalFlowPanel.h"

namespace marlek::gui
{
SignalFlowPanel::SignalFlowPanel()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SignalFlowPanel::show()
{
    setVisible (true);
    toFront (false);
    repaint();
}

void SignalFlowPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb4000000));
}

void SignalFlowPanel::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
} // namespace marlek::gui
