#include "GuiTestSupport.h"

#include "gui/common/PanelFont.h"
#include "gui/common/PlatformFonts.h"

#include <gtest/gtest.h>

using marlek::gui::isTypefaceInstalled;
using marlek::gui::makePanelFont;
using marlek::gui::makePlatformFont;

TEST (PlatformFonts, missingWindowsFamiliesGetABundledFaceOfTheSameKind)
{
    struct Case
    {
        const char* family;
        const char* style;
        const char* standinFamily;
        const char* standinStyle;
    };
    const Case cases[] {
        { "Bahnschrift", "Bold Condensed", "Roboto Condensed", "Bold" },
        { "Bahnschrift", "SemiBold Condensed", "Roboto Condensed", "Medium" },
        { "Bahnschrift", "Condensed", "Roboto Condensed", "Regular" },
        { "Courier New", "Regular", "Liberation Mono", "Regular" },
        { "Courier New", "Bold", "Liberation Mono", "Bold" },
        { "Segoe Print", "Regular", "Comic Neue", "Regular" },
        { "Segoe Print", "Bold", "Comic Neue", "Bold" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + " " + c.style);
        if (isTypefaceInstalled (c.family))
            GTEST_SKIP() << c.family << " is installed here";
        const auto font = makePlatformFont (c.family, c.style, 20.0f);
        auto* face = font.getTypefacePtr().get();
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), c.standinFamily);
        EXPECT_EQ (face->getStyle(), c.standinStyle);
        EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
    }
}

TEST (PlatformFonts, anInstalledFamilyIsUsedByName)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    ASSERT_FALSE (installed.isEmpty());
    const auto family = installed[0];
    const auto font = makePlatformFont (family, "Regular", 13.0f);
    EXPECT_EQ (font.getTypefaceName(), family);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
}

TEST (PanelFont, boldAndSemiBoldAreDifferentFacesAtTheAskedHeight)
{
    const auto bold = makePanelFont (16.0f, true);
    const auto semi = makePanelFont (11.5f, false);
    EXPECT_FLOAT_EQ (bold.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (semi.getHeight(), 11.5f);
    EXPECT_NE (bold.getTypefacePtr()->getStyle(), semi.getTypefacePtr()->getStyle());

    // A bolder face of the same family sets the same text wider.
    EXPECT_GT (bold.withHeight (20.0f).getStringWidthFloat ("PRESET"), semi.withHeight (20.0f).getStringWidthFloat ("PRESET"));

    // The font survives the changes drawing code makes to it.
    const auto kerned = bold.withExtraKerningFactor (0.06f).withHeight (30.0f);
    EXPECT_EQ (kerned.getTypefacePtr()->getName(), bold.getTypefacePtr()->getName());
}

TEST (PanelFont, capitalsSitInsideTheirBoxRatherThanBelowIt)
{
    // JUCE's silent fallback for a missing family drew this line about 5 px
    // (0.17 x its height) too low; measure the ink of capitals centred in a box.
    const int w = 200, h = 60;
    const auto image = marlek::test::renderImage (w, h, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::black);
        g.setFont (makePanelFont (30.0f, true));
        g.drawText ("HEXAGON", juce::Rectangle<int> (0, 0, 200, 60), juce::Justification::centred, false);
    });
    int top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    ASSERT_GE (bottom, top) << "no text drawn";
    const float inkCentre = 0.5f * (float) (top + bottom);
    // Capitals sit above the middle of the line box (the descender space is
    // below them), but by far less than 0.2 x the height.
    EXPECT_NEAR (inkCentre, 30.0f, 0.12f * 30.0f) << top << " " << bottom;
}
