#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The owner's-manual overlay: as large as the pedal view, it shows the manual
// page or the board under the lid, with two tape tabs above to switch between
// them. A click on a tab switches pages; any other click closes the overlay.
class SignalFlowPanel : public juce::Component
{
public:
    SignalFlowPanel();

    // Opens on the manual page, whichever page was showing when it closed.
    void show();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The selected page: 0 the manual page, 1 the board.
    int tab = 0;

    // The tab rectangles in the panel's own coordinates, whatever its size.
    static juce::Rectangle<float> tabBounds (int index);

    // The board under the lid, in design units over the whole panel
    // (CircuitBoardPage.cpp).
    static void drawBoard (juce::Graphics& g);

private:
    // FIG. 3 of the manual, centred on the panel (ManualPage.cpp).
    void drawManualPage (juce::Graphics& g) const;
};
} // namespace marlek::gui
