/*
 * Works an AboutPanel the way a host and a user would and judges it by the bounds of its buttons,
 * the addresses that arrive in openers and the pixels it paints. The fixture shows a panel of 900
 * x 826, on which the 580 x 470 card covers x 160 to 740 and y 178 to 648; the pixel positions in
 * the painting tests follow from that. Button clicks travel through the message queue and need
 * pumping, while clicks beside the buttons are passed straight to mouseUp. Buttons are found by
 * their label, so a changed label has to be changed here too.
 */
#include "GuiTestSupport.h"
#include "RecordingOpeners.h"

#include "feed/SiteSettings.h"
#include "gui/AboutPanel.h"
#include "gui/common/OneLineButtonLookAndFeel.h"
#include "gui/common/PanelFont.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

using marlek::gui::AboutPanel;

namespace
{
// The expected colours are written out here and not taken from the panel, so a changed colour
// there makes the painting tests fail.
const juce::Colour paper { 0xfff0e7cf };
const juce::Colour ink { 0xff2b211d };

struct AboutPanelTest : ::testing::Test
{
    AboutPanelTest()
    {
        panel.setBounds (0, 0, 900, 826);
        panel.show();
    }

    // Looks at direct children only and needs the exact label. Without a match it records a
    // failure and returns null, and the test carries on.
    juce::TextButton* buttonLabelled (const juce::String& label)
    {
        for (auto* child : panel.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == label)
                return button;
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }

    // Clicks the way a user's click ends up: through JUCE's button command message.
    void click (juce::TextButton& button, int expectedUrls)
    {
        // triggerClick only posts the click. expectedUrls is the total recorded so far in the
        // test, not the number for this click. With 0 the first wait is over at once and the 20 ms
        // of pumping deliver the click; after a link they would also bring in a second, unwanted
        // opening.
        button.triggerClick();
        marlek::test::pumpMessagesUntil ([&] { return openers.urls.size() >= expectedUrls; }, marlek::test::eventuallyMs);
        marlek::test::pumpMessagesFor (20);
    }

    // Declared before the panel, so it exists before the panel is built and is destroyed after it.
    marlek::test::RecordingOpeners openers;
    AboutPanel panel { "VST3" };
};

juce::String siteLabel() { return juce::String (marlek::siteDisplayName).toUpperCase(); }

juce::String aboutLink (const char* path)
{
    return juce::String (marlek::siteBaseUrl) + path + "?utm_source=marlek&utm_medium=plugin&utm_campaign=about";
}

// The margin of 0.12 is wider than the card's own shading. The paper's brightness falls from about
// 0.91 to 0.83 at the bottom right, a drop of 0.08, so bare paper does not count as ink there.
bool isInk (juce::Colour c) { return c.getPerceivedBrightness() < paper.getPerceivedBrightness() - 0.12f; }

// The rows and columns that a button's label inks, inside its outline.
struct InkExtent
{
    // -1 means that no ink was found.
    int top = -1, bottom = -1, left = -1, right = -1;
};

InkExtent labelInk (juce::TextButton& button)
{
    const auto image = marlek::test::renderComponent (button);
    InkExtent extent;
    for (int y = 2; y < image.getHeight() - 2; ++y)
        for (int x = 6; x < image.getWidth() - 6; ++x)
            if (isInk (image.getPixelAt (x, y)))
            {
                // Rows are visited from top to bottom, so the first inked row is the top and the
                // last one written is the bottom. Columns start again in each row and need a
                // minimum and a maximum.
                extent.top = extent.top < 0 ? y : extent.top;
                extent.bottom = y;
                extent.left = extent.left < 0 ? x : juce::jmin (extent.left, x);
                extent.right = juce::jmax (extent.right, x);
            }
    return extent;
}
} // namespace

TEST_F (AboutPanelTest, aNewPanelIsHiddenAndShowBringsItToTheFront)
{
    juce::Component parent;
    parent.setBounds (0, 0, 900, 826);
    AboutPanel about ("Standalone");
    juce::Component addedLater;
    parent.addChildComponent (about);
    // Added after the panel and therefore in front of it, so show has something to pass.
    parent.addAndMakeVisible (addedLater);
    EXPECT_FALSE (about.isVisible());

    about.show();
    EXPECT_TRUE (about.isVisible());
    // The last child is the one drawn in front.
    EXPECT_EQ (parent.getIndexOfChildComponent (&about), parent.getNumChildComponents() - 1);
}

TEST_F (AboutPanelTest, cardAndButtonsSitCentredOnAnyPanelSize)
{
    // The card is centred: (1200 - 580) / 2 = 310 and (700 - 470) / 2 = 115. The buttons keep
    // their place on it. The link row starts 29 from the card's left edge and steps by 105.5, so
    // 189 is followed by 294.5, which becomes 295, and then 400. Both rows leave equal margins
    // left and right, 29 for the links and 80 for the lower two.
    const struct
    {
        int width, height;
        juce::Rectangle<float> card;
        int linkLefts[5];
        int linkTop;
        juce::Point<int> morePresets, close;
    } cases[] {
        { 900, 826, { 160, 178, 580, 470 }, { 189, 295, 400, 506, 611 }, 538, { 240, 588 }, { 530, 588 } },
        { 1200, 700, { 310, 115, 580, 470 }, { 339, 445, 550, 656, 761 }, 475, { 390, 525 }, { 680, 525 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        panel.setSize (c.width, c.height);
        EXPECT_EQ (panel.cardBounds(), c.card);

        const juce::String labels[] { "SPOTIFY", "APPLE MUSIC", "YOUTUBE", "INSTAGRAM", siteLabel() };
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE (labels[i]);
            auto* button = buttonLabelled (labels[i]);
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (c.linkLefts[i], c.linkTop, 100, 30));
        }
        EXPECT_EQ (buttonLabelled ("MORE PRESETS")->getBounds(), juce::Rectangle<int> (c.morePresets.x, c.morePresets.y, 130, 30));
        EXPECT_EQ (buttonLabelled ("CLOSE")->getBounds(), juce::Rectangle<int> (c.close.x, c.close.y, 130, 30));
    }
}

TEST_F (AboutPanelTest, aPanelSmallerThanTheCardStillLaysOutAndPaints)
{
    panel.setSize (40, 30);
    // The card is neither shrunk nor pushed inside: (40 - 580) / 2 = -270 and (30 - 470) / 2 =
    // -220. CLOSE keeps its offset of 370 and 410, which puts it at 100, 190, outside the panel.
    EXPECT_EQ (panel.cardBounds(), juce::Rectangle<float> (-270, -220, 580, 470));
    EXPECT_EQ (buttonLabelled ("CLOSE")->getBounds(), juce::Rectangle<int> (100, 190, 130, 30));
    const auto image = marlek::test::renderComponent (panel);
    EXPECT_EQ (image.getPixelAt (20, 15).getAlpha(), 255) << "the card covers the whole small panel";
}

TEST_F (AboutPanelTest, linkButtonsOpenTheirPagesWithTheAboutCampaignAndLeaveTheCardOpen)
{
    const struct
    {
        juce::String label;
        const char* path;
    } cases[] {
        { "SPOTIFY", "/go/spotify" },
        { "APPLE MUSIC", "/go/apple-music" },
        { "YOUTUBE", "/go/youtube" },
        { "INSTAGRAM", "/go/instagram" },
        { siteLabel(), "/" },
        { "MORE PRESETS", "/marlek/presets/" },
    };
    // Runs on over the cases because the recorded addresses are not cleared; the newest one is at
    // opened - 1.
    int opened = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto* button = buttonLabelled (c.label);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        click (*button, ++opened);
        ASSERT_EQ (openers.urls.size(), opened);
        EXPECT_EQ (openers.urls[opened - 1], aboutLink (c.path));
        EXPECT_TRUE (panel.isVisible());
    }
    // If the name were already in capitals, the lookup by siteLabel could not show that the panel
    // changes it.
    EXPECT_NE (siteLabel(), juce::String (marlek::siteDisplayName)) << "the site button shows the name in capitals";
}

// The site's name used to break inside a word onto two lines in a smaller
// font ("TESSELMO / OR.EXAMPLE"). Every label stays on one line, at the height
// of a short one, squeezed across its button.
TEST_F (AboutPanelTest, buttonLabelsStayOnOneLineSqueezedIntoTheirButton)
{
    auto* site = buttonLabelled (siteLabel());
    ASSERT_NE (site, nullptr);
    // Asks the button's own look-and-feel for the font, so the widths below are measured with the
    // one used for drawing.
    auto* methods = dynamic_cast<juce::TextButton::LookAndFeelMethods*> (&site->getLookAndFeel());
    ASSERT_NE (methods, nullptr);
    const auto font = methods->getTextButtonFont (*site, site->getHeight());
    const auto area = marlek::gui::OneLineButtonLookAndFeel::textArea (*site, font);

    // Gives the rows that one line of capitals inks. The check that its bottom lies below its top
    // rejects an empty drawing, where both are -1.
    site->setButtonText ("H"); // a label short enough for any drawing
    const auto oneLine = labelInk (*site);
    ASSERT_GT (oneLine.bottom, oneLine.top);
    site->setButtonText (siteLabel());

    const auto expectOneLine = [&] (juce::TextButton& button, float naturalWidth)
    {
        // A second line or a smaller font would move the first or last inked row by more than the
        // one pixel allowed.
        const auto drawn = labelInk (button);
        EXPECT_NEAR (drawn.top, oneLine.top, 1);
        EXPECT_NEAR (drawn.bottom, oneLine.bottom, 1);
        EXPECT_GE (drawn.left, area.getX() - 1);
        // The area was measured on the site button, but some buttons are wider. Its left margin is
        // therefore applied to both sides of the button at hand.
        EXPECT_LE (drawn.right, button.getWidth() - area.getX());
        // Squeezed, not wrapped into a narrower block.
        EXPECT_GE ((float) (drawn.right - drawn.left + 1), 0.9f * juce::jmin (naturalWidth, (float) area.getWidth()));
    };

    for (auto* child : panel.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            SCOPED_TRACE (button->getButtonText());
            expectOneLine (*button, font.getStringWidthFloat (button->getButtonText()));
        }

    const struct
    {
        juce::String name;
        bool fitsWhole;
    } names[] {
        { siteLabel(), true },
        { "SHOP.TESSEL-MOOR.EXAMPLE", true },                  // 24 characters
        { "RECORDS.AND.TAPES.TESSELMOOR-MUSIC.EXAMPLE", false }, // shortened with an ellipsis, still one line
    };
    for (const auto& c : names)
    {
        SCOPED_TRACE (c.name);
        const float natural = font.getStringWidthFloat (c.name);
        EXPECT_GT (natural, (float) area.getWidth()) << "too short to need squeezing";
        // Squeezing ends at minimumHorizontalScale. A name that is still too wide at that scale is
        // the one that gets shortened, so this confirms that each sample name tests the case it is
        // meant for.
        EXPECT_EQ (natural * marlek::gui::OneLineButtonLookAndFeel::minimumHorizontalScale <= (float) area.getWidth(), c.fitsWhole);
        site->setButtonText (c.name);
        expectOneLine (*site, natural);
    }
}

TEST_F (AboutPanelTest, closeHidesTheCardAndOpensNothing)
{
    click (*buttonLabelled ("CLOSE"), 0);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (openers.urls.isEmpty());
}

TEST_F (AboutPanelTest, aClickOutsideTheCardClosesItAndOneOnTheCardDoesNot)
{
    const struct
    {
        juce::Point<float> where;
        bool staysOpen;
    } cases[] {
        { { 450, 300 }, true },      // empty card between subtitle and link row
        { { 160, 178 }, true },      // top-left corner belongs to the card
        { { 739.5f, 647.5f }, true },
        { { 740, 400 }, false },     // right edge is outside
        { { 450, 648 }, false },     // bottom edge is outside
        { { 159.5f, 400 }, false },
        { { 450, 760 }, false },     // over the footswitch
        { { 5, 5 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where.toString());
        // An earlier case may have closed the panel, so each one starts by showing it again.
        panel.setVisible (true);
        panel.mouseUp (marlek::test::mouseEventAt (panel, c.where));
        EXPECT_EQ (panel.isVisible(), c.staysOpen);
    }
}

TEST_F (AboutPanelTest, theShownCardTakesEveryClickMeantForThePedalBeneath)
{
    juce::Component pedal;
    pedal.setBounds (0, 0, 900, 826);
    pedal.setVisible (true);
    juce::TextButton control;
    // Covers x 400 to 500 and y 700 to 800, below the card, so the point 450, 760 hits it once the
    // panel is out of the way.
    control.setBounds (400, 700, 100, 100);
    pedal.addAndMakeVisible (control);
    pedal.addChildComponent (panel);
    panel.show();

    // The point lies on the dimmed part beside the card, so the panel has to take clicks over its
    // whole area. Its own buttons still come first where they are.
    EXPECT_EQ (pedal.getComponentAt (450, 760), &panel);
    EXPECT_EQ (pedal.getComponentAt (450, 300), &panel);
    EXPECT_EQ (pedal.getComponentAt (250, 600), buttonLabelled ("MORE PRESETS"));

    // A hidden panel must let clicks through to the control again.
    panel.setVisible (false);
    EXPECT_EQ (pedal.getComponentAt (450, 760), &control);
}

TEST_F (AboutPanelTest, dimsThePedalAndDrawsTheCardOnPaperWithInk)
{
    const auto image = marlek::test::renderComponent (panel);

    const auto dim = image.getPixelAt (40, 40);
    // 0.55 * 255 is 140.25, so the dimming has an alpha of 140; the point 40, 40 lies well outside
    // the card.
    EXPECT_EQ (dim.getAlpha(), juce::roundToInt (0.55f * 255.0f));
    EXPECT_EQ (dim.getRed(), 0);

    EXPECT_NEAR (image.getPixelAt (162, 181).getPerceivedBrightness(), paper.getPerceivedBrightness(), 0.01f)
        << "the card starts in plain paper at its top left";
    const auto bottomRight = image.getPixelAt (736, 644);
    EXPECT_LT (bottomRight.getPerceivedBrightness(), paper.getPerceivedBrightness() - 0.05f) << "and darkens towards its bottom right";
    EXPECT_EQ (bottomRight.getAlpha(), 255);

    // The point is just past the card's edge at 740, where the shadow adds to the dimming and
    // makes the pixel more opaque.
    EXPECT_GT (image.getPixelAt (741, 620).getAlpha(), dim.getAlpha()) << "shadow below the right edge";

    int titleInk = 0;
    for (int y = 196; y < 266; ++y)
        for (int x = 160; x < 740; ++x)
            titleInk += isInk (image.getPixelAt (x, y)) ? 1 : 0;
    EXPECT_GT (titleInk, 1000) << "the big title is written";
}

// The version line is compared with a reference drawing of the expected text
// in the same font, box and ink over the card's own paper gradient.
TEST_F (AboutPanelTest, versionLineNamesVersionBuildAndWrapper)
{
    // The exact text of the line. A build with another version or build stamp needs this string
    // changed as well.
    const juce::String stamp = "Version 1.0.0  -  build 22 (03e0e84) 2026-10-05  -  ";
    const struct
    {
        // The last wrapper has 8 * 20 = 160 characters, too many for the box, so it checks the
        // shortening.
        juce::String wrapper;
    } cases[] { { "Standalone" }, { "VST3" }, { juce::String::repeatedString ("A VERY LONG WRAPPER ", 8) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wrapper);
        AboutPanel about (c.wrapper);
        about.setBounds (0, 0, 900, 826);
        const auto image = marlek::test::renderComponent (about);

        const juce::Rectangle<float> box (160, 286, 580, 18);
        const auto reference = marlek::test::renderImage (900, 826, [&] (juce::Graphics& g)
        {
            // The gradient runs between the card's corners although just the box is filled. The
            // text's soft edges blend with what is beneath, so any other background would change
            // pixels.
            g.setGradientFill (juce::ColourGradient (paper, 160, 178, paper.darker (0.1f), 740, 648, false));
            g.fillRect (box);
            g.setColour (ink.withAlpha (0.75f));
            g.setFont (marlek::gui::makePanelFont (12.0f, false));
            g.drawText (stamp + c.wrapper, box, juce::Justification::centred, true);
        });

        // The pixels must match exactly. The ink count makes sure that the reference shows text,
        // since two blank strips would match too.
        int differing = 0, inkInBox = 0;
        for (int y = 287; y < 303; ++y)
            for (int x = 170; x < 730; ++x)
            {
                differing += image.getPixelAt (x, y) != reference.getPixelAt (x, y) ? 1 : 0;
                inkInBox += isInk (reference.getPixelAt (x, y)) ? 1 : 0;
            }
        EXPECT_GT (inkInBox, 100);
        EXPECT_EQ (differing, 0);

        int inkBelow = 0; // a too-long line is cut short, never wrapped onto the card below
        for (int y = 306; y < 500; ++y)
            for (int x = 170; x < 730; ++x)
                inkBelow += isInk (image.getPixelAt (x, y)) ? 1 : 0;
        EXPECT_EQ (inkBelow, 0);
    }
}

TEST_F (AboutPanelTest, headingRulesStopShortOfTheTextOnBothSides)
{
    panel.setVisible (true);
    // The buttons would add ink of their own, and the rules are painted by the panel itself.
    for (auto* child : panel.getChildren())
        child->setVisible (false); // only the painted card
    const auto image = marlek::test::renderComponent (panel);

    // Heading box (200, 514, 500, 14); the 0.8 rules straddle y 521.
    const auto ruleAt = [&] (int x) { return isInk (image.getPixelAt (x, 520)) || isInk (image.getPixelAt (x, 521)); };
    // The extra kerning widens the heading, so it has to be part of the font before the width is
    // measured.
    const auto font = marlek::gui::makePanelFont (12.0f, true).withExtraKerningFactor (0.3f);
    // The heading is centred at 200 + 500 / 2 = 450. Each rule should stop half the text's width
    // plus 14 before that centre.
    const float gap = font.getStringWidthFloat ("LISTEN TO TESSEL MOOR") / 2.0f + 14.0f;

    // The box spans x 200 to 700, so 201 and 698 are just inside its ends and 195 and 704 are
    // beyond them.
    EXPECT_TRUE (ruleAt (201));
    EXPECT_TRUE (ruleAt (698));
    EXPECT_FALSE (ruleAt (195));
    EXPECT_FALSE (ruleAt (704));

    int leftEnd = 201;
    // Walks along the rule from its outer end until the ink stops, which is where the gap before
    // the text begins. The tolerance of 3 takes in soft line ends and rounding.
    while (ruleAt (leftEnd + 1))
        ++leftEnd;
    EXPECT_NEAR ((float) leftEnd, 450.0f - gap, 3.0f);

    // The right rule is followed the other way, from its outer end back towards the text.
    int rightStart = 698;
    while (ruleAt (rightStart - 1))
        --rightStart;
    EXPECT_NEAR ((float) rightStart, 450.0f + gap, 3.0f);
}
