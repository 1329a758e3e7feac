/*
 * Shows a centred card over the dimmed panel, with the version line, a row of links and two
 * buttons below. The constructor creates and styles the buttons and leaves the panel hidden;
 * show() brings it up, and the close button or a click beside the card hides it again. Painting,
 * layout and hit testing all start from cardBounds(), so text, buttons and the clickable outside
 * move together.
 */
#include "gui/AboutPanel.h"

#include "feed/SiteSettings.h"
#include "gui/common/NewsNotice.h"
#include "gui/common/PanelFont.h"
#include "gui/common/SiteLink.h"
#include "gui/face/PanelLegends.h"

namespace marlek::gui
{
namespace
{
// The same paper as the tape strips, so the card reads as part of the pedal's labels.
const juce::Colour cardPaper { 0xfff0e7cf };
const juce::Colour cardInk { 0xff2b211d };

// The offsets in paint() and resized() are fixed numbers fitted to this size: the bottom buttons
// end at 410 + 30 = 440 of 470. Change them together.
constexpr float cardWidth = 580.0f;
constexpr float cardHeight = 470.0f;

// Fixed when the release was cut; shown on the version line.
juce::String buildStamp()
{
    return juce::String ("build ") + "22" + " (" + "03e0e84" + ") " + "2026-10-05";
}

struct LinkRow
{
    const char* label;
    SiteLink kind;
};

// The array order is the order of the buttons from left to right. A new entry needs no layout
// change, but narrows every slot.
constexpr LinkRow musicLinks[] = {
    { "SPOTIFY", SiteLink::spotify },
    { "APPLE MUSIC", SiteLink::appleMusic },
    { "YOUTUBE", SiteLink::youtube },
    { "INSTAGRAM", SiteLink::instagram },
};

// The button does not take ownership of the look, so the look must outlive it.
void styleButton (juce::TextButton& button, juce::LookAndFeel& look)
{
    // Labels stay on one line: the site's name must never break inside a word.
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::buttonColourId, cardPaper.darker (0.05f));
    button.setColour (juce::TextButton::buttonOnColourId, cardPaper.darker (0.2f));
    button.setColour (juce::TextButton::textColourOffId, cardInk);
    button.setColour (juce::TextButton::textColourOnId, cardInk);
    // The stock button drawing takes its outline from the combo box colour.
    button.setColour (juce::ComboBox::outlineColourId, cardInk.withAlpha (0.6f));
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void drawSectionHeading (juce::Graphics& g, juce::Rectangle<float> card, const juce::String& text, float dy)
{
    const auto font = makePanelFont (12.0f, true).withExtraKerningFactor (0.3f);
    g.setColour (cardInk);
    g.setFont (font);

    const float left = card.getX() + 40.0f;
    const float width = juce::jmax (card.getWidth() - 80.0f, 0.0f);
    const float top = card.getY() + dy;
    // Half the text width plus 14 pixels of air on either side of the centre: a 200 pixel text
    // gives 114, so on a 500 pixel line the left rule ends at 136.
    const float gap = measureLineWidth (font, text) / 2.0f + 14.0f;

    g.drawText (text, juce::Rectangle<float> (left, top, width, 14.0f), juce::Justification::centred, true);

    // The middle of the 14 pixel high text box.
    const float ruleY = top + 7.0f;
    g.drawLine (left, ruleY, left + width / 2.0f - gap, ruleY, 0.8f);
    g.drawLine (left + width / 2.0f + gap, ruleY, left + width, ruleY, 0.8f);
}
} // namespace

AboutPanel::AboutPanel (const juce::String& wrapperType) : wrapperTypeName (wrapperType)
{
    for (auto* button : { &closeButton, &morePresetsButton })
    {
        styleButton (*button, buttonLook);
        addAndMakeVisible (*button);
    }

    closeButton.onClick = [this] { setVisible (false); };
    morePresetsButton.onClick = [] { openLink (buildSiteLink (SiteLink::presets, "about")); };

    auto addLinkButton = [this] (const juce::String& label, SiteLink kind)
    {
        auto* button = linkButtons.add (new juce::TextButton (label));
        styleButton (*button, buttonLook);
        // The kind is captured by value, because the click comes long after this lambda has
        // returned.
        button->onClick = [kind] { openLink (buildSiteLink (kind, "about")); };
        addAndMakeVisible (button);
    };
    for (const auto& row : musicLinks)
        addLinkButton (row.label, row.kind);
    // Added after the music links, so the site takes the last slot of the row.
    addLinkButton (juce::String (siteDisplayName).toUpperCase(), SiteLink::root);

    setVisible (false);
}

void AboutPanel::show()
{
    // Made visible first, since a hidden component cannot take the keyboard focus that toFront
    // (true) asks for.
    setVisible (true);
    toFront (true);
}

juce::Rectangle<float> AboutPanel::cardBounds() const
{
    // In a 1000 by 600 panel the card starts at 210, 65.
    return { (float) getWidth() / 2.0f - cardWidth / 2.0f, (float) getHeight() / 2.0f - cardHeight / 2.0f,
             cardWidth, cardHeight };
}

void AboutPanel::paint (juce::Graphics& g)
{
    const auto card = cardBounds();
    const float x = card.getX();
    const float y = card.getY();

    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    g.setColour (juce::Colours::black.withAlpha (0.4f));
    // The shadow is drawn before the card, so only its offset edge remains visible at the right
    // and bottom.
    g.fillRoundedRectangle (card.translated (3.0f, 6.0f), 6.0f);

    g.setGradientFill (juce::ColourGradient (cardPaper, x, y, cardPaper.darker (0.1f), x + cardWidth, y + cardHeight, false));
    g.fillRoundedRectangle (card, 6.0f);

    g.setColour (cardInk.withAlpha (0.7f));
    g.drawRoundedRectangle (card.reduced (8.0f), 4.0f, 1.2f);

    // Uses whatever colour and font are current, so set both before each call. Text that is too
    // long ends in an ellipsis.
    const auto centredLine = [&] (const juce::String& text, float dy, float h)
    {
        g.drawText (text, juce::Rectangle<float> (x, y + dy, cardWidth, h), juce::Justification::centred, true);
    };

    g.setColour (cardInk);
    g.setFont (makePanelFont (46.0f, true).withExtraKerningFactor (0.06f));
    centredLine ("MARLEK", 18.0f, 70.0f);

    g.setFont (makePanelFont (14.0f, true).withExtraKerningFactor (0.35f));
    centredLine ("BASS SYNTHESIZER BY TESSEL MOOR", 84.0f, 20.0f);

    g.setColour (cardInk.withAlpha (0.75f));
    g.setFont (makePanelFont (12.0f, false));
    centredLine (juce::String ("Version ") + runningVersion + "  -  " + buildStamp() + "  -  " + wrapperTypeName, 108.0f, 18.0f);

    // The heading ends at 336 + 14 = 350, ten pixels above the link row that resized() places at
    // 360.
    drawSectionHeading (g, card, "LISTEN TO TESSEL MOOR", 336.0f);
}

void AboutPanel::resized()
{
    const auto card = cardBounds();
    const float x = card.getX();
    const float y = card.getY();

    auto row = juce::Rectangle<float> (x + 26.0f, y + 360.0f, 528.0f, 30.0f);
    // Five buttons share 528 pixels, 105.6 each; less 3 pixels on either side, they come out about
    // 100 wide. The lower limit of 1 avoids dividing by zero when there are none.
    const float slotWidth = row.getWidth() / (float) juce::jmax (1, linkButtons.size());
    for (auto* button : linkButtons)
    {
        const auto slot = row.removeFromLeft (juce::jmin (row.getWidth(), slotWidth));
        button->setBounds (juce::roundToInt (slot.getX() + 3.0f), juce::roundToInt (y + 360.0f),
                           juce::roundToInt (juce::jmax (slot.getWidth() - 6.0f, 0.0f)), 30);
    }

    const int bottomRowTop = juce::roundToInt (y + 410.0f);
    // Both buttons sit 80 pixels from their edge of the card: 370 + 130 = 500 of 580.
    morePresetsButton.setBounds (juce::roundToInt (x + 80.0f), bottomRowTop, 130, 30);
    closeButton.setBounds (juce::roundToInt (x + 370.0f), bottomRowTop, 130, 30);
}

void AboutPanel::mouseUp (const juce::MouseEvent& e)
{
    // Clicks on the card itself are ignored; the buttons take their own.
    if (! cardBounds().contains (e.position))
        setVisible (false);
}
} // namespace marlek::gui
