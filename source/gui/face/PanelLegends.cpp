/*
 * Draws the printed text, scales, frames and symbols of the panel in design units, using the
 * layout tables for sections and controls. The main routine sets the ink colour, and the helpers
 * it calls draw in whatever colour is current, so the colour must be right before each call. A
 * control's number of choices decides its dial: none gives a continuous scale, one or more gives
 * labelled positions. Angles are in radians, clockwise from straight up, and pass through a full
 * turn at the top so that start to end keeps increasing.
 */
#include "gui/face/PanelLegends.h"

#include "feed/SiteSettings.h"
#include "gui/common/PanelFont.h"

#include <cmath>
#include <cstring>

namespace marlek::gui
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
// 225 degrees, at the lower left; the end is 495 degrees, at the lower right, so the travel is 270
// degrees with its middle straight up.
constexpr float continuousStartAngle = 3.926991f; // 5 pi / 4
constexpr float continuousEndAngle = 8.63938f;    // 11 pi / 4
constexpr float selectorStepAngle = 0.55f;

// The literals are joined by the compiler, so the version macro must itself be a string literal.
const char* const modelLine = "MODEL QV-1   V" JucePlugin_VersionString;

juce::Font legendFont (float height, float extraKerning = 0.0f)
{
    auto font = makePanelFont (height, true);
    // Zero leaves the font's own kerning as it is.
    return extraKerning != 0.0f ? font.withExtraKerningFactor (extraKerning) : font;
}

void drawLegendText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                     juce::Rectangle<float> area, juce::Justification justification)
{
    g.setFont (font);
    g.drawText (text, area, justification, false);
}

// The point at a dial angle (clockwise from straight up) and radius round a knob centre.
juce::Point<float> dialPoint (float x, float y, float angle, float radius)
{
    // Cosine is subtracted because y grows downwards: angle 0 lies above the centre and a quarter
    // turn lies to its right.
    return { x + radius * std::sin (angle), y - radius * std::cos (angle) };
}

struct DialRange
{
    float start;
    float end;
};

// The same travel the knob itself has, so the scale lines up with the pointer.
DialRange dialRangeFor (size_t numChoices)
{
    if (numChoices == 0)
        return { continuousStartAngle, continuousEndAngle };

    // Positions are spread evenly about straight up. Three choices give a half width of 0.55, so
    // they sit at -0.55, 0 and +0.55 from the top. The early return for zero also keeps the
    // unsigned subtraction from wrapping.
    const float half = (float) (numChoices - 1) * selectorStepAngle * 0.5f;
    return { twoPi - half, twoPi + half };
}

void drawContinuousScale (juce::Graphics& g, const ControlLayoutEntry& control, DialRange range, bool small)
{
    const float x = control.x, y = control.y, sc = control.scale;

    // Eleven ticks, 27 degrees apart over the continuous range; the first, middle and last are
    // longer and thicker.
    for (int i = 0; i <= 10; ++i)
    {
        const float angle = (range.end - range.start) * (float) i / 10.0f + range.start;
        const bool major = i == 0 || i == 5 || i == 10;
        // Small knobs get a fixed extra distance on top of the scaled one. At scale 0.8 a major
        // tick runs from 31.1 to 36.8, against 37 to 43.5 at full size.
        const float inner = 37.0f * sc + (small ? 1.5f : 0.0f);
        const float outer = (major ? 43.5f : 41.0f) * sc + (small ? 2.0f : 0.0f);
        const auto from = dialPoint (x, y, angle, inner);
        const auto to = dialPoint (x, y, angle, outer);
        g.drawLine (from.x, from.y, to.x, to.y, major ? 2.0f : 1.3f);
    }

    // Compares the characters of the id, not the pointers, so the id must not be null.
    if (std::strcmp (control.paramId, "wave") == 0)
    {
        // Four symbols at the ends and thirds of the travel, 90 degrees apart; k is also the shape
        // number that the glyph routine switches on.
        for (int k = 0; k <= 3; ++k)
        {
            const float angle = (range.end - range.start) * (float) k / 3.0f + range.start;
            drawWaveGlyph (g, k, dialPoint (x, y, angle, 53.0f));
        }
    }
    else if (std::strcmp (control.paramId, "sweep") == 0)
    {
        const auto font = legendFont (15.0f);
        const auto minus = dialPoint (x, y, range.start, 52.0f);
        const auto plus = dialPoint (x, y, range.end, 52.0f);
        drawLegendText (g, "-", font, { minus.x - 7.0f, minus.y - 7.0f, 14.0f, 14.0f }, juce::Justification::centred);
        drawLegendText (g, "+", font, { plus.x - 7.0f, plus.y - 7.0f, 14.0f, 14.0f }, juce::Justification::centred);
    }
}

void drawSelectorScale (juce::Graphics& g, const ControlLayoutEntry& control, DialRange range)
{
    // Radii stay unscaled: a small selector's labels stand as far out as a full-size one's.
    const auto n = control.choices.size();
    const auto steps = (float) juce::jmax ((size_t) 1, n - 1); // a one-position selector sits straight up
    const auto font = legendFont (14.0f);

    for (size_t i = 0; i < n; ++i)
    {
        // With four choices the divisor is 3, so the labels land at 0, 1/3, 2/3 and 1 of the
        // range, which is one selector step apart.
        const float angle = (range.end - range.start) * (float) i / steps + range.start;
        const auto from = dialPoint (control.x, control.y, angle, 37.0f);
        const auto to = dialPoint (control.x, control.y, angle, 42.0f);
        g.drawLine (from.x, from.y, to.x, to.y, 1.8f);

        const auto label = dialPoint (control.x, control.y, angle, 52.0f);
        drawLegendText (g, control.choices[i], font, { label.x - 20.0f, label.y - 8.0f, 40.0f, 16.0f },
                        juce::Justification::centred);
    }
}

juce::String siteLine()
{
    return juce::String (marlek::siteDisplayName).toUpperCase();
}
} // namespace

float measureLineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The range 0, -1 covers all glyphs, and the last argument counts blanks too, so spaces at the
    // ends add to the width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void drawPanelLegends (juce::Graphics& g)
{
    g.setColour (inkColour);

    drawLegendText (g, "MARLEK", legendFont (74.0f, 0.06f), { 300.0f, 30.0f, 300.0f, 76.0f }, juce::Justification::centred);
    drawLegendText (g, "BASS  SYNTHESIZER", legendFont (14.0f, 0.4f), { 300.0f, 102.0f, 300.0f, 18.0f },
                    juce::Justification::centred);

    // Speed bars either side of the name, shortening downwards.
    for (int i = 0; i < 3; ++i)
    {
        // The bars are 70, 58 and 46 long. The left ones end at 316 and the right ones start at
        // 584, so they mirror about x = 450.
        const float length = 70.0f - 12.0f * (float) i;
        const float top = 58.0f + 9.0f * (float) i;
        g.fillRect (316.0f - length, top, length, 3.5f);
        g.fillRect (584.0f, top, length, 3.5f);
    }

    const juce::Rectangle<float> badge { 54.0f, 46.0f, 168.0f, 44.0f };
    g.fillRoundedRectangle (badge, 6.0f);
    // The badge is filled in ink, so its inner line and text need the other colour to show.
    g.setColour (badgeInk);
    g.drawRoundedRectangle (badge.reduced (3.0f), 4.0f, 1.2f);
    drawLegendText (g, "TESSEL MOOR", legendFont (21.0f, 0.1f), { 54.0f, 47.0f, 168.0f, 44.0f }, juce::Justification::centred);

    // Everything below relies on the ink colour being current again.
    g.setColour (inkColour);
    drawLegendText (g, "TRACK", legendFont (11.0f, 0.3f), { 782.0f, 81.0f, 60.0f, 14.0f }, juce::Justification::centred);

    for (const auto& section : panelSections())
        drawSectionFrame (g, section);

    for (const auto& control : controlLayout())
        if (control.showLegend)
            drawKnobLegend (g, control);

    drawLegendText (g, "SYNC", legendFont (11.0f, 0.2f), { 200.0f, 574.5f, 50.0f, 13.0f }, juce::Justification::centred);
    drawLegendText (g, "FREE", legendFont (11.0f, 0.2f), { 200.0f, 644.5f, 50.0f, 13.0f }, juce::Justification::centred);
    drawLegendText (g, "ON", legendFont (11.0f, 0.3f), { 461.0f, 693.0f, 30.0f, 14.0f }, juce::Justification::centred);
    drawLegendText (g, modelLine, legendFont (11.0f, 0.25f), { 80.0f, 766.0f, 240.0f, 14.0f },
                    juce::Justification::centredLeft);
    drawLegendText (g, siteLine(), legendFont (11.0f, 0.25f), { 580.0f, 766.0f, 240.0f, 14.0f },
                    juce::Justification::centredRight);

    // The input jack is on the pedal's right side, the output on its left.
    drawJackLabel (g, "INPUT", { 862.0f, 415.0f }, -juce::MathConstants<float>::halfPi);
    drawJackLabel (g, "OUTPUT", { 38.0f, 415.0f }, juce::MathConstants<float>::halfPi);
}

void drawSectionFrame (juce::Graphics& g, const PanelSection& section)
{
    // The frame reaches 67 units beyond the first and last x of the section, and from 66 above to
    // 56 below its y. With x0 equal to x1 it is 134 wide.
    const float left = section.x0 - 67.0f;
    const float top = section.y - 66.0f;
    const float width = (section.x1 - section.x0) + 134.0f;
    const float right = left + width;

    const auto font = legendFont (13.0f, 0.25f);
    // Leaves 7 units free on either side of the title within the gap.
    const float titleWidth = measureLineWidth (font, section.title) + 14.0f;

    g.saveState();
    // Cuts a gap in the clip region, so the frame can be stroked as one closed shape and still
    // break at the title. The paint beneath stays untouched.
    g.excludeClipRegion (juce::Rectangle<float> (left + 20.0f, top - 6.0f, titleWidth, 12.0f).toNearestIntEdges());

    // The section switch and its lamp sit on the frame line.
    if (section.toggleParamId != nullptr)
        g.excludeClipRegion (juce::Rectangle<float>::leftTopRightBottom (right - 92.0f, top - 6.0f, right - 10.0f, top + 6.0f)
                                 .toNearestIntEdges());

    g.drawRoundedRectangle ({ left, top, width, 122.0f }, 8.0f, 1.4f);
    // Must come before the title is drawn, since the title lies in the very area that the clip
    // leaves out.
    g.restoreState();

    drawLegendText (g, section.title, font, { left + 20.0f, top - 9.0f, juce::jmax (titleWidth, 0.0f), 18.0f },
                    juce::Justification::centred);
}

void drawKnobLegend (juce::Graphics& g, const ControlLayoutEntry& control)
{
    const float sc = control.scale;
    const bool small = sc < 1.0f;
    const auto range = dialRangeFor (control.choices.size());

    // The caption's middle lies 47 scaled units below the knob, plus 8 for a small one; the 9 is
    // half the height of the text box. At scale 1 the box starts 38 below the centre, at 0.8 it
    // starts 36.6 below.
    const float captionTop = control.y + 47.0f * sc + (small ? 8.0f : 0.0f) - 9.0f;
    drawLegendText (g, control.caption, legendFont (small ? 13.0f : 15.0f, 0.12f),
                    { control.x - 65.0f, captionTop, 130.0f, 18.0f }, juce::Justification::centred);

    if (control.choices.empty())
        drawContinuousScale (g, control, range, small);
    else
        drawSelectorScale (g, control, range);
}

// Fits a symbol 12 wide and 7 high round the centre. The cases build an open path, and one shared
// stroke at the end draws it.
void drawWaveGlyph (juce::Graphics& g, int shape, juce::Point<float> centre)
{
    const float left = centre.x - 6.0f;
    const float top = centre.y - 3.5f;
    const float bottom = centre.y + 3.5f;

    juce::Path path;
    switch (shape)
    {
        case 0:
            path.startNewSubPath (left, centre.y);
            // Sixteen straight pieces approximate one sine period; subtracting the sine makes the
            // first half rise on screen.
            for (int i = 1; i <= 16; ++i)
                path.lineTo ((float) i * 0.0625f * 12.0f + left,
                             centre.y - 3.5f * std::sin ((float) i * 0.0625f * twoPi));
            break;
        // Two rising ramps, each ending in a vertical drop.
        case 1:
            path.startNewSubPath (left, bottom);
            path.lineTo (left + 6.0f, top);
            path.lineTo (left + 6.0f, bottom);
            path.lineTo (left + 12.0f, top);
            path.lineTo (left + 12.0f, bottom);
            break;
        // A square wave: high for half the width, low for the other half.
        case 2:
            path.startNewSubPath (left, bottom);
            path.lineTo (left, top);
            path.lineTo (left + 6.0f, top);
            path.lineTo (left + 6.0f, bottom);
            path.lineTo (left + 12.0f, bottom);
            path.lineTo (left + 12.0f, top);
            break;
        // A narrow pulse, high for 1.8 of the 12 units.
        case 3:
            path.startNewSubPath (left, bottom);
            path.lineTo (left + 2.4f, bottom);
            path.lineTo (left + 2.4f, top);
            path.lineTo (left + 4.2f, top);
            path.lineTo (left + 4.2f, bottom);
            path.lineTo (left + 12.0f, bottom);
            break;
        default:
            // An unknown shape number draws nothing.
            return;
    }

    // Mitred joints keep the corners of the waves sharp.
    g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

void drawJackLabel (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float angle)
{
    const float cx = centre.x, cy = centre.y;

    // Keeps this label's rotation from carrying over to whatever is drawn next.
    g.saveState();
    g.addTransform (juce::AffineTransform::rotation (angle, cx, cy));

    drawLegendText (g, text, legendFont (13.0f, 0.3f), { cx - 45.0f, cy - 7.5f, 90.0f, 15.0f }, juce::Justification::centred);

    juce::Path arrow;
    // Before turning, the arrow sits left of the text and points at it. Turned by -90 degrees, as
    // for the input, it ends up below the text pointing up; by +90 degrees, above it pointing
    // down.
    arrow.addTriangle (cx - 58.0f, cy - 4.0f, cx - 58.0f, cy + 4.0f, cx - 51.0f, cy);
    g.fillPath (arrow);

    g.restoreState();
}

} // namespace marlek::gui
