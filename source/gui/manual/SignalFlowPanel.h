#pragma once

#include "gui/common/CachedPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The owner's-manual overlay: as large as the pedal view, it shows the manual
// page or the board under the lid, with two tape tabs above to switch between
// them. A click on a tab switches pages; any other click closes the overlay.
// Neither page changes while it is shown, so the selected page is drawn once
// into an image at the display's pixel density and copied on every paint;
// only the manual page's translucent shade over the pedal is drawn live, so
// that it blends with the pedal exactly as when drawn directly.
class SignalFlowPanel : public juce::Component
{
public:
    SignalFlowPanel();

    // Opens on the manual page, whichever page was showing when it closed.
    void show();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;

    // The selected page drawn straight into the context, without the tabs.
    void drawSelectedPage (juce::Graphics& g) const;

    // The selected page as last drawn for a paint; invalid while hidden.
    const juce::Image& cachedPageImage() const noexcept { return pageCache.getImage(); }

    // The selected page: 0 the manual page, 1 the board.
    int tab = 0;

    // The tab rectangles in the panel's own coordinates, whatever its size.
    static juce::Rectangle<float> tabBounds (int index);

    // The board under the lid, in design units over the whole panel
    // (CircuitBoardPage.cpp).
    static void drawBoard (juce::Graphics& g);

private:
    // FIG. 3 of the manual, centred on the panel (ManualPage.cpp): the shade
    // (the dimmed pedal and the sheet's shadow), then the sheet itself.
    void drawManualPage (juce::Graphics& g) const;
    void drawManualShade (juce::Graphics& g) const;
    void drawManualSheet (juce::Graphics& g) const;
    juce::AffineTransform manualSheetTransform() const;

    CachedPicture pageCache;
};
} // namespace marlek::gui
