// FIG. 3 of the owner's manual: the signal flow printed on a tilted, speckled
// sheet, with handwritten notes and an inspection stamp. A fixed picture in
// page coordinates (640 x 760).

#include "gui/manual/SignalFlowPanel.h"

#include "gui/common/PlatformFonts.h"

#include <cmath>

namespace marlek::gui
{
namespace
{
constexpr float pageWidth = 640.0f, pageHeight = 760.0f;
// Puts a block's top and bottom edges 23 units from its centre in both tables. The wiring
// functions spell those edges out as plain numbers, and the inner frame in drawFlowBlock is 40
// high, which is 46 less 3 at each end, so a new height has to be carried into both.
constexpr float blockHeight = 46.0f;
constexpr float wireThickness = 1.3f;

const juce::Colour paperCentre { 0xfff1e6c4 };
const juce::Colour paperCorner { 0xffd9c89c };
const juce::Colour speckColour { 0xff9c7a45 };
const juce::Colour pageInk { 0xff262220 };
const juce::Colour handwriting = juce::Colour (0xff23407a).withAlpha (0.9f);
const juce::Colour stampColour = juce::Colour (0xffa3322a).withAlpha (0.55f);

struct FlowBlock
{
    const char* title;
    const char* subtitle;
    float x, y; // centre
    float width;
};

// The centres here fix the end points written out in drawLowerWiring and drawUpperWiring, so a
// block cannot move alone. FILTER at (290, 372), 200 wide, has its left edge at 190, right at 390,
// top at 349 and bottom at 395, and its arrows use those very numbers.
constexpr FlowBlock plainBlocks[] {
    { "INPUT", "bass guitar", 290, 694, 190 },
    { "DYNAMICS", "playing strength", 82, 612, 116 },
    { "DIVIDERS", "square & octaves", 285, 612, 150 },
    { "TRACKER", "finds the note", 476, 612, 140 },
    { "ENVELOPE", "attack, sweep, decay", 95, 372, 150 },
    { "FILTER", "cutoff, reso, mode", 290, 372, 200 },
    { "LFO", "rate, depth, sync", 490, 372, 150 },
    { "DRIVE", "saturation", 290, 294, 190 },
    { "MIX", "clean vs. effect", 290, 222, 190 },
    { "OUTPUT", "LEVEL", 290, 150, 190 },
};

// The arrows leaving these blocks are worked out from this table, while those arriving from below
// have fixed ends at y 553, which is 530 + 23.
constexpr FlowBlock voiceBlocks[] {
    { "BASS", "your bass", 95, 530, 112 },
    { "SQUARE", "fuzz square", 222, 530, 112 },
    { "SUB", "-1 / -2 oct.", 349, 530, 112 },
    { "SYNTH", "tracking osc.", 476, 530, 112 },
};

const juce::Point<float> junctionCentre { 290.0f, 454.0f };
constexpr float junctionRadius = 11.0f;

juce::Font manualFont (float height, bool bold)
{
    return makePlatformFont ("Courier New", bold ? "Bold" : "Regular", height);
}

juce::Font handwritingFont (float height)
{
    return makePlatformFont ("Segoe Print", "Regular", height);
}

juce::Rectangle<float> blockBounds (const FlowBlock& b)
{
    return { b.x - b.width / 2.0f, b.y - blockHeight / 2.0f, b.width, blockHeight };
}

juce::Point<float> blockTopPoint (const FlowBlock& b)
{
    return { b.x, b.y - blockHeight / 2.0f };
}

// Fills the box before framing it, so a wire that runs underneath stops at the edge. A plain block
// gets a thin double frame, an emphasised one a single heavy frame. `origin` shifts the block from
// its table position; drawBlocks passes zero, which makes table coordinates page coordinates.
void drawFlowBlock (juce::Graphics& g, const FlowBlock& block, juce::Point<float> origin, bool emphasised)
{
    const auto box = blockBounds (block) + origin;

    g.setColour (paperCentre.brighter (0.05f));
    g.fillRect (box);

    g.setColour (pageInk);
    g.drawRect (box, emphasised ? 2.2f : wireThickness);
    if (! emphasised)
        g.drawRect (juce::Rectangle<float> (box.getX() + 3.0f, box.getY() + 3.0f, juce::jmax (box.getWidth() - 6.0f, 0.0f), 40.0f), 0.6f);

    g.setFont (manualFont (15.0f, true));
    g.drawText (block.title, juce::Rectangle<float> (box.getX(), box.getY() + 3.0f, box.getWidth(), 29.0f), juce::Justification::centred);
    g.setFont (manualFont (11.0f, false));
    g.drawText (block.subtitle, juce::Rectangle<float> (box.getX(), box.getY() + 22.0f, box.getWidth(), 21.0f), juce::Justification::centred);
}

void drawFlowArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    juce::Path arrow;
    arrow.addArrow ({ from, to }, wireThickness, 8.0f, 10.0f);
    g.fillPath (arrow);
}

void drawWire (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    g.drawLine ({ from, to }, wireThickness);
}

// The saved state undoes the rotation on return. `target` turns together with the text, so the tip
// lands slightly off the given point: for the BASS note, (75, 507) turned by -0.04 about (143,
// 450) comes out near (77, 510).
void drawNote (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Point<float> target, float angle)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (angle, area.getCentreX(), area.getCentreY()));

    g.setColour (handwriting);
    g.setFont (handwritingFont (15.0f));
    const juce::Rectangle<int> textArea (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                         juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()));
    // Wraps to three lines at most and is cut short rather than squeezed.
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 3, 1.0f);

    const juce::Point<float> start (area.getX() + 12.0f, area.getBottom() + 2.0f);
    // Lowering the control point 18 below the midpoint makes the curve sag; a quadratic is pulled
    // half that far at its middle, 9 units under the straight line.
    const juce::Point<float> control ((start.x + target.x) / 2.0f, (start.y + target.y) / 2.0f + 18.0f);
    juce::Path curve;
    curve.startNewSubPath (start);
    curve.quadraticTo (control, target);
    g.strokePath (curve, juce::PathStrokeType (wireThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto delta = target - start;
    const auto length = delta.getDistanceFromOrigin();
    // Guards the division below when the target equals the start. The head lies along the straight
    // line between the two points, not along the end of the curve, and its zero shaft thickness
    // leaves just the head visible.
    if (length > 0.0f)
    {
        const auto unit = delta / length;
        juce::Path head;
        head.addArrow ({ target - unit * 10.0f, target }, 0.0f, 8.0f, 9.0f);
        g.fillPath (head);
    }
}

void drawSheetShadow (juce::Graphics& g)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (juce::Rectangle<float> (4.0f, 7.0f, pageWidth, pageHeight));
}

void drawSheet (juce::Graphics& g)
{
    // A radial gradient from the centre to one corner. The other corners are equally far away,
    // about 497 units, so they reach the full corner colour too.
    g.setGradientFill (juce::ColourGradient (paperCentre, pageWidth / 2.0f, pageHeight / 2.0f, paperCorner, 0.0f, 0.0f, true));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, pageWidth, pageHeight));

    // A fixed seed, so the specks sit in the same places on every paint.
    juce::Random random (1977);
    for (int i = 0; i < 70; ++i)
    {
        // Separate statements fix the order of the draws, which C++ leaves open for function
        // arguments; another order would move the specks. One draw more or fewer per turn would
        // also shift the specks that follow.
        const float f1 = random.nextFloat();
        const float f2 = random.nextFloat();
        const float f3 = random.nextFloat();
        const float f4 = random.nextFloat();
        const float f5 = random.nextFloat();
        // Multiplying two draws favours small specks: two halves give a radius of 2.25, and the
        // largest possible is about 6.
        const float radius = 1.0f + 5.0f * f3 * f4;
        g.setColour (speckColour.withAlpha (0.06f + 0.14f * f5));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre ({ pageWidth * f2, pageHeight * f1 }));
    }

    // The fold crease: a shadow line and a lit edge under it.
    g.setColour (juce::Colours::black.withAlpha (0.05f));
    g.drawLine (0.0f, 420.0f, pageWidth, 420.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawLine (0.0f, 422.0f, pageWidth, 422.0f, 1.0f);
}

void drawHeader (juce::Graphics& g)
{
    g.setColour (pageInk);
    g.setFont (manualFont (11.0f, false));
    g.drawText ("MARLEK  MODEL QV-1  -  OWNER'S MANUAL", juce::Rectangle<float> (40, 34, 400, 14), juce::Justification::centredLeft);
    g.drawText ("TESSEL MOOR", juce::Rectangle<float> (400, 34, 200, 14), juce::Justification::centredRight);
    g.drawLine (40.0f, 52.0f, 600.0f, 52.0f, 0.8f);

    g.setFont (manualFont (21.0f, true));
    g.drawText ("FIG. 3  -  SIGNAL FLOW", juce::Rectangle<float> (40, 66, 560, 26), juce::Justification::centredLeft);
    g.setFont (manualFont (12.0f, false));
    g.drawText ("Read from the bottom (input) to the top (output).", juce::Rectangle<float> (40, 94, 560, 16), juce::Justification::centredLeft);
    g.setFont (manualFont (11.0f, false));
    g.drawText ("- 7 -", juce::Rectangle<float> (270, 731, 100, 14), juce::Justification::centred);
}

// From the input up to the four voices and into the summing junction.
void drawLowerWiring (juce::Graphics& g)
{
    g.setColour (pageInk);
    drawWire (g, { 290, 671 }, { 290, 656 });
    drawWire (g, { 82, 656 }, { 476, 656 });
    drawFlowArrow (g, { 82, 656 }, { 82, 635 });
    drawFlowArrow (g, { 285, 656 }, { 285, 635 });
    drawFlowArrow (g, { 476, 656 }, { 476, 635 });
    // Passes between DYNAMICS, which ends at x 140, and DIVIDERS, which starts at 210, and still
    // meets BASS, which ends at 151.
    drawFlowArrow (g, { 146, 656 }, { 146, 553 });
    drawFlowArrow (g, { 250, 589 }, { 232, 553 });
    drawFlowArrow (g, { 320, 589 }, { 339, 553 });
    drawFlowArrow (g, { 476, 589 }, { 476, 553 });

    // The voices converge on the junction's bottom, spread a tenth as wide.
    const float junctionBottom = junctionCentre.y + junctionRadius;
    for (const auto& voice : voiceBlocks)
    {
        const auto top = blockTopPoint (voice);
        // For SQUARE, whose top is at x 222, the arrow ends at 290 + 0.1 * (222 - 290) = 283.2.
        drawFlowArrow (g, top, { junctionCentre.x + 0.1f * (top.x - junctionCentre.x), junctionBottom });
    }
}

void drawJunction (juce::Graphics& g)
{
    const auto circle = juce::Rectangle<float> (junctionRadius * 2.0f, junctionRadius * 2.0f).withCentre (junctionCentre);
    g.setColour (paperCentre);
    g.fillEllipse (circle);
    g.setColour (pageInk);
    g.drawEllipse (circle, wireThickness);
    g.setFont (manualFont (16.0f, true));
    g.drawText ("+", circle, juce::Justification::centred);
}

// From the junction up through the filter to the output, the envelope's
// control path up the left margin and the clean bass up the right one.
void drawUpperWiring (juce::Graphics& g)
{
    g.setColour (pageInk);
    drawFlowArrow (g, { 290, 443 }, { 290, 395 });
    // Leaves DYNAMICS at its left edge, 82 - 58 = 24, and reaches ENVELOPE at its left edge, 95 -
    // 75 = 20, so the vertical run at x 14 stays clear of both.
    drawWire (g, { 24, 612 }, { 14, 612 });
    drawWire (g, { 14, 612 }, { 14, 372 });
    drawFlowArrow (g, { 14, 372 }, { 20, 372 });
    drawFlowArrow (g, { 170, 372 }, { 190, 372 });
    drawFlowArrow (g, { 415, 372 }, { 390, 372 });
    drawFlowArrow (g, { 290, 349 }, { 290, 317 });
    drawFlowArrow (g, { 290, 271 }, { 290, 245 });
    drawFlowArrow (g, { 290, 199 }, { 290, 173 });

    juce::Path clean;
    clean.startNewSubPath (385, 694);
    clean.lineTo (600, 694);
    clean.lineTo (600, 222);
    // Stops 10 short of MIX's right edge at 385. The solid arrow below covers the rest and starts
    // at 397, so it overlaps the dashes by 2.
    clean.lineTo (395, 222);
    juce::Path dashed;
    const float dashLengths[] { 7.0f, 5.0f };
    // Produces the outline of the dashes, 7 long with gaps of 5, so the result is filled rather
    // than stroked. The count must be even because the lengths alternate between dash and gap.
    juce::PathStrokeType (1.4f).createDashedStroke (dashed, clean, dashLengths, 2);
    g.fillPath (dashed);
    drawFlowArrow (g, { 397, 222 }, { 385, 222 });

    juce::Graphics::ScopedSaveState saved (g);
    // The pivot is the centre of the text rectangle, (501 + 110, 433 + 7), so after the quarter
    // turn the text reads upwards, centred 11 units to the right of the dashed line.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 611.0f, 440.0f));
    g.setFont (manualFont (11.0f, false));
    g.drawText ("CLEAN BASS (UNTOUCHED)", juce::Rectangle<float> (501, 433, 220, 14), juce::Justification::centred);
}

void drawBlocks (juce::Graphics& g)
{
    for (const auto& block : plainBlocks)
        drawFlowBlock (g, block, {}, false);
    for (const auto& block : voiceBlocks)
        drawFlowBlock (g, block, {}, true);

    g.setColour (pageInk);
    g.setFont (manualFont (11.0f, true));
    g.drawText ("VOICES", juce::Rectangle<float> (40, 492, 120, 14), juce::Justification::centredLeft);
}

void drawNotes (juce::Graphics& g)
{
    drawNote (g, "BASS at zero = pure synth", { 48, 440, 190, 20 }, { 75, 507 }, -0.04f);
    drawNote (g, "MIX = how much clean bass stays under the effect", { 38, 178, 175, 40 }, { 195, 230 }, -0.03f);
    drawNote (g, "SQUARE follows the string, SYNTH follows the note!", { 400, 440, 190, 40 }, { 496, 507 }, 0.03f);
    drawNote (g, "SWEEP - : filter closes as you dig in", { 40, 290, 140, 40 }, { 75, 349 }, -0.02f);
}

void drawStamp (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    // Both frames are centred on this pivot, as 445 + 75 and 449 + 71 both give 520, so they stay
    // concentric when turned.
    g.addTransform (juce::AffineTransform::rotation (-0.25f, 520.0f, 250.0f));
    g.setColour (stampColour);
    g.drawRoundedRectangle ({ 445, 223, 150, 54 }, 6.0f, 2.2f);
    g.drawRoundedRectangle ({ 449, 227, 142, 46 }, 4.0f, 1.0f);
    g.setFont (manualFont (14.0f, true));
    g.drawText ("TESSEL MOOR", juce::Rectangle<float> (445, 229, 150, 32), juce::Justification::centred);
    g.setFont (manualFont (10.0f, false));
    g.drawText ("QUALITY CHECKED", juce::Rectangle<float> (445, 247, 150, 26), juce::Justification::centred);
}
} // namespace

// Draws both halves into one context, whereas paint() keeps the shade out of the cached image. The
// shade has to come first, or its fill would darken the sheet.
void SignalFlowPanel::drawManualPage (juce::Graphics& g) const
{
    drawManualShade (g);
    drawManualSheet (g);
}

// Shared by the shade and the sheet, so that the shadow lines up with the paper even when the two
// go into different contexts. The page is moved and turned but not scaled: in a panel of 900 x 800
// its corner goes to (130, 38), and it then turns about (450, 418), a pivot given in panel
// coordinates, which is why the translation comes first.
juce::AffineTransform SignalFlowPanel::manualSheetTransform() const
{
    // The sheet stays centred on the panel, a little below the tabs, and is
    // turned slightly anticlockwise about its own centre.
    const float pageX = (float) getWidth() / 2.0f - pageWidth / 2.0f;
    const float pageY = (float) getHeight() / 2.0f + 18.0f - pageHeight / 2.0f;

    return juce::AffineTransform::translation (pageX, pageY)
        .followedBy (juce::AffineTransform::rotation (-0.012f, pageX + pageWidth / 2.0f, pageY + pageHeight / 2.0f));
}

void SignalFlowPanel::drawManualShade (juce::Graphics& g) const
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // Runs before the page transform is added, so the dimming covers the panel squarely while the
    // shadow turns with the sheet.
    g.fillAll();

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (manualSheetTransform());
    drawSheetShadow (g);
}

void SignalFlowPanel::drawManualSheet (juce::Graphics& g) const
{
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (manualSheetTransform());

    // Back to front: the opaque paper would hide anything drawn before it, the blocks cover the
    // wires, the notes' arrows may run onto the blocks, and the translucent stamp lets the print
    // show through.
    drawSheet (g);
    drawHeader (g);
    drawLowerWiring (g);
    drawJunction (g);
    drawUpperWiring (g);
    drawBlocks (g);
    drawNotes (g);
    drawStamp (g);
}
} // namespace marlek::gui
