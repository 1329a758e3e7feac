#include "gui/manual/SignalFlowPanel.h"

#include "gui/common/TapeStrip.h"

#include <iterator>

namespace marlek::gui
{
namespace
{
struct Tab
{
    const char* label;
    float centreX;
    float tilt;
};

constexpr Tab tabs[] { { "MANUAL", 355.0f, -0.02f }, { "UNDER THE LID", 545.0f, 0.02f } };
constexpr int tabCount = (int) std::size (tabs);

constexpr float tabTop = 11.0f, tabWidth = 170.0f, tabHeight = 34.0f, tabFontHeight = 14.0f;
constexpr float unselectedTabOpacity = 0.6f;
} // namespace

SignalFlowPanel::SignalFlowPanel()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Rectangle<float> SignalFlowPanel::tabBounds (int index)
{
    return { tabs[index].centreX - tabWidth / 2.0f, tabTop, tabWidth, tabHeight };
}

void SignalFlowPanel::show()
{
    tab = 0;
    setVisible (true);
    toFront (false);
    repaint();
}

void SignalFlowPanel::drawSelectedPage (juce::Graphics& g) const
{
    if (tab == 0)
        drawManualPage (g);
    else
        drawBoard (g);
}

void SignalFlowPanel::paint (juce::Graphics& g)
{
    // The editor's timer repaints the preset strip under the overlay about 30
    // times a second; drawing the board afresh each time cost milliseconds.
    if (tab == 0)
        drawManualShade (g);
    pageCache.paint (g, getWidth(), getHeight(), tab, [this] (juce::Graphics& pageGraphics)
    {
        if (tab == 0)
            drawManualSheet (pageGraphics);
        else
            drawBoard (pageGraphics);
    });

    for (int i = 0; i < tabCount; ++i)
    {
        const bool selected = i == tab;
        // The tape sets its own colours, which would replace an opacity set on
        // the context, so the faded tab goes through a transparency layer.
        if (! selected)
            g.beginTransparencyLayer (unselectedTabOpacity);
        drawTapeStrip (g, tabBounds (i), tabs[i].label, tabs[i].tilt, tabFontHeight, selected);
        if (! selected)
            g.endTransparencyLayer();
    }
}

void SignalFlowPanel::visibilityChanged()
{
    // A closed overlay keeps no image: it may be large, and opening draws anew.
    if (! isVisible())
        pageCache.release();
}

void SignalFlowPanel::mouseUp (const juce::MouseEvent& e)
{
    // The unrotated tab rectangles take the clicks.
    for (int i = 0; i < tabCount; ++i)
    {
        if (tabBounds (i).contains (e.position))
        {
            tab = i;
            repaint();
            return;
        }
    }
    setVisible (false);
}
} // namespace marlek::gui
