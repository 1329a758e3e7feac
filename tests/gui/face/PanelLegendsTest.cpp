/*
 * Draws section frames, jack labels and knob legends into blank transparent images and finds the
 * print by its alpha, at one pixel per design unit. Expected positions are worked out from the
 * section and control tables, so a moved section or knob moves its probes too. The measuring of
 * text is checked as well, because the gap in a frame depends on the width of its title.
 */
#include "gui/face/PanelLegends.h"

#include "gui/common/PanelFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace marlek::gui;

namespace
{
juce::Image drawFrame (const PanelSection& section)
{
    // The image starts fully transparent, so a pixel with alpha above zero was touched by the
    // frame.
    juce::Image image (juce::Image::ARGB, 900, 826, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    drawSectionFrame (g, section);
    return image;
}

// Whether the frame's top line (1.4 wide, centred on the top edge) shows at column x.
bool topLineAt (const juce::Image& image, int x, int top)
{
    // The line covers top - 0.7 to top + 0.7, so it falls into the two pixel rows on either side
    // of the edge; ink in one of them is enough.
    for (int y = top - 1; y <= top; ++y)
        if (image.getPixelAt (x, y).getAlpha() > 0)
            return true;
    return false;
}
} // namespace

TEST (PanelLegends, OnlyTheFilterFrameIsBrokenBehindItsSwitchAsWellAsBehindItsTitle)
{
    for (const auto& section : panelSections())
    {
        SCOPED_TRACE (section.title);
        const auto image = drawFrame (section);
        // The frame stands 67 units outside the section's first and last x and 66 units above its
        // y.
        const int left = juce::roundToInt (section.x0 - 67.0f);
        const int right = juce::roundToInt (section.x1 + 67.0f);
        const int top = juce::roundToInt (section.y - 66.0f);

        // The title stands in its gap with 7 units of clearance either side.
        const auto font = makePanelFont (13.0f, true).withExtraKerningFactor (0.25f);
        // The gap starts 20 units from the left corner and is as wide as the text plus twice 7
        // units. The font must be the one the title is set in, or this end is wrong.
        const int titleEnd = left + 20 + juce::roundToInt (font.getStringWidthFloat (section.title) + 14.0f);
        EXPECT_TRUE (topLineAt (image, left + 15, top));
        // These five columns lie within the 7 units of clearance, before the first letter, so they
        // must be empty whether or not a title is printed.
        for (int x = left + 21; x <= left + 25; ++x)
            EXPECT_FALSE (topLineAt (image, x, top)) << x;
        EXPECT_TRUE (topLineAt (image, titleEnd + 3, top));

        // A null toggleParamId marks a section without a switch; its line must then run unbroken
        // through the same columns.
        const bool hasSwitch = section.toggleParamId != nullptr;
        EXPECT_EQ (hasSwitch, juce::String (section.title) == "FILTER");
        for (int x = right - 90; x <= right - 12; x += 6)
            EXPECT_EQ (topLineAt (image, x, top), ! hasSwitch) << x;
        // The line has to resume on both sides of the switch, which keeps the gap between right -
        // 95 and right - 9.
        EXPECT_TRUE (topLineAt (image, right - 95, top));
        EXPECT_TRUE (topLineAt (image, right - 9, top));
    }
}

TEST (PanelLegends, LineWidthCountsSpaces)
{
    const auto font = makePanelFont (13.0f, true).withExtraKerningFactor (0.25f);
    // Trailing spaces have to add to the width, by more than one unit here; a measure taken from
    // the ink alone would give both strings the same result.
    EXPECT_GT (measureLineWidth (font, "LFO  "), measureLineWidth (font, "LFO") + 1.0f);
    EXPECT_NEAR (measureLineWidth (font, "ENVELOPE"), font.getStringWidthFloat ("ENVELOPE"), 1.0f);
    EXPECT_EQ (measureLineWidth (font, ""), 0.0f);
}

TEST (PanelLegends, JackLabelLeavesTheGraphicsStateAsItFoundIt)
{
    juce::Image image (juce::Image::ARGB, 900, 826, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    const auto fontBefore = g.getCurrentFont();
    const auto clipBefore = g.getClipBounds();

    drawJackLabel (g, "INPUT", { 862.0f, 415.0f }, -juce::MathConstants<float>::halfPi);

    EXPECT_EQ (g.getCurrentFont(), fontBefore);
    EXPECT_EQ (g.getClipBounds(), clipBefore);

    // Turned a quarter left, the label reads upwards along the right edge, its arrow below it.
    int top = 826, bottom = -1;
    for (int y = 0; y < 826; ++y)
        for (int x = 840; x < 885; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    // The lowest ink is the arrow, 51 to 59 units below the anchor at y 415. Had nothing been
    // drawn, bottom would still be -1 and fail here, while the check on top would pass.
    EXPECT_GE (bottom, 415 + 51);
    EXPECT_LE (bottom, 415 + 59);
    EXPECT_GT (top, 415 - 46);
}

// An odd number of positions has a tick straight up. An even number has none: four positions start
// at -1.5 x 0.55 = -0.825.
TEST (PanelLegends, SelectorTicksStandOneStepApartCentredOnStraightUp)
{
    struct Case { const char* paramId; std::vector<float> offsets; };
    // 0.55 radians between positions, centred on straight up.
    const Case cases[] = {
        { "subMode", { -0.55f, 0.0f, 0.55f } },
        { "octave", { -0.825f, -0.275f, 0.275f, 0.825f } },
        { "filterMode", { -0.55f, 0.0f, 0.55f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paramId);
        const ControlLayoutEntry* control = nullptr;
        for (const auto& row : controlLayout())
            if (juce::String (row.paramId) == c.paramId)
                control = &row;
        // Stops the test before the null pointer is used below if the layout has no row with this
        // id.
        ASSERT_NE (control, nullptr);

        juce::Image image (juce::Image::ARGB, 900, 826, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            drawKnobLegend (g, *control);
        }

        const auto inkAt = [&] (float angle)
        {
            // Angles run clockwise from straight up, hence sine for x and minus cosine for y;
            // angle 0 probes the pixel 39.5 units above the knob's centre.
            const float r = 39.5f; // between the tick's ends, 37 and 42, whatever the knob's size
            return image.getPixelAt (juce::roundToInt (control->x + r * std::sin (angle)),
                                     juce::roundToInt (control->y - r * std::cos (angle))).getAlpha();
        };

        for (size_t i = 0; i < c.offsets.size(); ++i)
        {
            EXPECT_GT (inkAt (c.offsets[i]), 100) << c.offsets[i];
            if (i > 0)
            {
                // Half a step is 0.275 radians, about 11 pixels along this circle, which is well
                // clear of both ticks.
                EXPECT_EQ (inkAt ((c.offsets[i] + c.offsets[i - 1]) * 0.5f), 0) << "between ticks " << i;
            }
        }
        // Half a step past the last tick must be blank too, or there would be a tick too many.
        EXPECT_EQ (inkAt (c.offsets.back() + 0.275f), 0);
    }
}
