/*
 * Paints a strip of tape in layers, back to front: shadow, paper, a dark band along the top, then
 * the text. One torn outline, built in unturned coordinates, serves both shadow and paper, and a
 * single rotation on the graphics context turns all the layers together.
 */
#include "gui/common/TapeStrip.h"

#include "gui/common/PanelFont.h"

namespace marlek::gui
{
namespace
{
const juce::Colour tapePaper { 0xfff0e7cf };
const juce::Colour tapeText { 0xff2b211d };
const juce::Colour tapeShadow { 0x59000000 };
const juce::Colour tapeTopBand { 0x0f000000 };

// The two torn ends are notched at different heights so they do not mirror.
juce::Path tapeOutline (float x, float y, float w, float h)
{
    const float r = x + w;
    const float b = y + h;
    const float step = h / 5.0f;

    juce::Path p;
    p.startNewSubPath (x, y);
    p.lineTo (r, y);
    // Runs down the right end in five steps and cuts 3 units inwards at even i. With h = 20 a step
    // is 4, so the notches lie 2, 10 and 18 below the top.
    for (int i = 0; i <= 4; ++i)
    {
        const float depth = (i % 2 == 0) ? 3.0f : 0.0f;
        p.lineTo (r - depth, y + ((float) i + 0.5f) * step);
        p.lineTo (r, y + (float) (i + 1) * step);
    }
    p.lineTo (x, b);
    // Runs back up the left end, where even n gives two notches; with h = 20 they lie 14 and 6
    // below the top, between those on the right.
    for (int n = 5; n >= 1; --n)
    {
        const float depth = (n % 2 == 0) ? 3.0f : 0.0f;
        p.lineTo (x + depth, y + ((float) n - 0.5f) * step);
        p.lineTo (x, y + (float) (n - 1) * step);
    }
    p.closeSubPath();
    return p;
}
} // namespace

void drawTapeStrip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                    float angle, float fontHeight, bool highlighted)
{
    const float x = area.getX();
    const float y = area.getY();
    const float w = area.getWidth();
    const float h = area.getHeight();

    // Undoes the rotation, colour and font changes when the function returns.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (angle, x + w / 2.0f, y + h / 2.0f));

    const auto outline = tapeOutline (x, y, w, h);

    g.setColour (tapeShadow);
    g.fillPath (outline, juce::AffineTransform::translation (1.0f, 2.0f));

    const auto top = highlighted ? tapePaper.brighter (0.08f) : tapePaper;
    g.setGradientFill (juce::ColourGradient (top, x, y, tapePaper.darker (0.12f), x + w, y + h, false));
    g.fillPath (outline);

    g.setColour (tapeTopBand);
    g.fillRect (juce::Rectangle<float> (x, y, w, juce::jmax (0.0f, 0.18f * h)));

    g.setColour (tapeText);
    g.setFont (makePanelFont (fontHeight, true).withExtraKerningFactor (0.06f));
    // One line, squeezed to no less than 80 % of its width before it is shortened.
    g.drawFittedText (text,
                      { juce::roundToInt (x + 10.0f), juce::roundToInt (y + 2.0f),
                        juce::roundToInt (juce::jmax (0.0f, w - 20.0f)), juce::roundToInt (juce::jmax (0.0f, h - 4.0f)) },
                      juce::Justification::centred, 1, 0.8f);
}
} // namespace marlek::gui
