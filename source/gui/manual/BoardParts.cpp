/*
 * Paints the parts, wiring and ageing of a circuit board as layered vector shapes, mostly placed
 * around a centre point. Within a part the order of calls is the stacking order: shadows and leads
 * come first, bodies cover them, and highlights or stains go on top. Rotations and clips are
 * undone by a scoped save, but the last colour or gradient stays set in the caller's context. The
 * random marks come from generators seeded inside the functions, so a repaint with the same
 * arguments gives the same picture, and adding or reordering a draw changes the marks that follow
 * it.
 */
#include "BoardParts.h"

#include "../common/PanelFont.h"

#include <algorithm>
#include <cmath>

namespace marlek::gui
{
namespace
{
using Point = juce::Point<float>;

void fillDisc (juce::Graphics& g, Point c, float radius)
{
    g.fillEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);
}

void strokeRing (juce::Graphics& g, Point c, float radius, float thickness)
{
    g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, thickness);
}

juce::Path discPath (Point c, float radius)
{
    juce::Path p;
    p.addEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

void setLinear (juce::Graphics& g, juce::Colour from, Point a, juce::Colour to, Point b)
{
    g.setGradientFill (juce::ColourGradient (from, a.x, a.y, to, b.x, b.y, false));
}

// The edge point only sets the radius, by its distance from the centre; past it the outer colour
// continues. Callers fade to the same colour at zero alpha, so a spot ends without a rim when the
// shape is filled to that radius.
void setRadial (juce::Graphics& g, juce::Colour inner, Point centre, juce::Colour outer, Point edge)
{
    g.setGradientFill (juce::ColourGradient (inner, centre.x, centre.y, outer, edge.x, edge.y, true));
}

// Changes the context's transform for good, so the caller must hold a ScopedSaveState. The angle
// is in radians, clockwise on screen because y grows downwards.
void rotateAbout (juce::Graphics& g, float angle, Point c)
{
    g.addTransform (juce::AffineTransform::rotation (angle, c.x, c.y));
}

const juce::Colour leadColour { 0xffb9b7b0 };

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

void drawSilkLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    float height, juce::Justification justification, bool bold)
{
    if (text.isEmpty())
        return;

    g.setColour (silkColour);

    // Graphics::drawText drops the glyphs that overflow its box; a silkscreen
    // label is printed whole, so the line is laid out uncurtailed and only
    // placed in the box.
    juce::GlyphArrangement line;
    // The kerning factor is a share of the font height: 0.12 at height 11.5 adds about 1.4 units
    // after a glyph.
    line.addLineOfText (makePanelFont (height, bold).withExtraKerningFactor (0.12f), text, 0.0f, 0.0f);
    line.justifyGlyphs (0, line.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                        justification);
    line.draw (g);
}

// The size s is the radius of the brown halo, not of the metal: with s = 9 the solder disc has
// radius 4.5. Callers spacing pads must allow for the full s.
void drawSolderPad (juce::Graphics& g, Point c, float s)
{
    setRadial (g, juce::Colour (0x8c6b4a1c), c, juce::Colour (0x006b4a1c), { c.x + s, c.y });
    fillDisc (g, c, s);

    // Gradient centre and highlight both sit up and to the left, so the pad looks lit from there.
    setRadial (g, juce::Colour (0xffe9ebee), { c.x - 0.2f * s, c.y - 0.25f * s },
               juce::Colour (0xff7d8086), { c.x + 0.4f * s, c.y + 0.45f * s });
    fillDisc (g, c, 0.5f * s);

    g.setColour (juce::Colour (0xccffffff));
    g.fillEllipse (c.x - 0.275f * s, c.y - 0.28f * s, 0.25f * s, 0.2f * s);
}

// The dark hole is painted over the copper disc, which leaves a ring 3.5 units wide.
void drawVia (juce::Graphics& g, Point c)
{
    g.setColour (copperColour);
    fillDisc (g, c, 5.5f);
    g.setColour (juce::Colour (0xff213620));
    fillDisc (g, c, 2.0f);
}

// Scales with the body radius r, except for the pads and the caption, which keep their size. The
// caption's box spans 19 to 5 units above the body, and the pads sit in a row below it at 1.35 r.
void drawPotFootprint (juce::Graphics& g, Point c, float r, const juce::String& caption, bool isSelector)
{
    g.setColour (juce::Colour (0xcce9e6d6));
    strokeRing (g, c, 1.15f * r, 1.2f);

    // The pads go down before the body, which hides any halo that reaches under it: with r = 20
    // the middle pad's centre is 27 units below c and its halo starts at 18.
    for (int i = -1; i <= 1; ++i)
        drawSolderPad (g, { c.x + (float) i * 0.55f * r, c.y + 1.35f * r }, 9.0f);

    setLinear (g, metalColour.brighter (0.3f), { c.x - 0.5f * r, c.y - 0.5f * r },
               metalColour.darker (0.6f), { c.x + 0.6f * r, c.y + 0.7f * r });
    fillDisc (g, c, r);

    g.setColour (juce::Colour (0x99000000));
    strokeRing (g, c, r, 1.0f);

    if (isSelector)
    {
        g.setColour (copperColour);
        // Eight contacts at 45 degree steps, starting at the top and going clockwise: j = 0 is
        // straight up and j = 2 lies to the right. They are drawn before the corrosion, so it
        // stains them too.
        for (int j = 0; j < 8; ++j)
        {
            const float a = (float) j * juce::MathConstants<float>::twoPi / 8.0f;
            fillDisc (g, { c.x + std::sin (a) * 0.72f * r, c.y - std::cos (a) * 0.72f * r }, 2.5f);
        }
    }

    {
        // Stains may be centred anywhere in the square around the body, even in its corners
        // outside the disc, so they are clipped to it. The clip ends with this block, since the
        // caption lies outside the disc.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (discPath (c, r));

        // Seeded from the position, so each footprint corrodes its own way.
        juce::Random random ((juce::int64) (c.x * 31.0f + c.y));
        for (int i = 0; i < 9; ++i)
        {
            // The y draw comes before the x draw, then the size. Swapping them would move the
            // stains of all footprints.
            const float y = c.y + (random.nextFloat() - 0.5f) * r * 2.0f;
            const float x = c.x + (random.nextFloat() - 0.5f) * r * 2.0f;
            const float m = 0.25f * r * random.nextFloat() + 1.5f;
            setRadial (g, juce::Colour (0x8c8a4a1e), { x, y }, juce::Colour (0x008a4a1e), { x + m, y });
            fillDisc (g, { x, y }, m);
        }

        // A dusty film, clear in the middle and about 35 % opaque at the rim.
        setRadial (g, juce::Colour (0x00cfc9b6), c, juce::Colour (0x59cfc9b6), { c.x + r, c.y });
        fillDisc (g, c, r);
    }

    g.setColour (metalColour.darker (0.2f));
    fillDisc (g, c, 0.275f * r);

    g.setColour (juce::Colour (0x80000000));
    g.drawLine (c.x - 0.2f * r, c.y, c.x + 0.2f * r, c.y, 1.4f);

    drawSilkLabel (g, caption, { c.x - 60.0f, c.y - r - 19.0f, 120.0f, 14.0f }, 11.5f,
                   juce::Justification::centred, true);
}

// The longer side decides the orientation: pins and part number follow it, and a square chip
// counts as wide. The label is placed by its offset from the chip's centre to the label's centre
// and is skipped when empty.
void drawChip (juce::Graphics& g, Point c, float w, float h, const juce::String& partNumber,
               const juce::String& label, Point offset)
{
    const bool tall = h > w;
    const float x = c.x - w / 2.0f;
    const float y = c.y - h / 2.0f;

    // Pins stick out 5 units on both long sides, one per 10 units of length.
    g.setColour (metalColour.darker (0.3f));
    // The division truncates: a length of 47 gives 4 pins, and one below 10 gives none, so the
    // loop never divides by zero.
    const int n = (int) (std::max (w, h) / 10.0f);
    for (int i = 0; i < n; ++i)
    {
        // Pins sit in the middle of n equal slices: a length of 40 puts them at 5, 15, 25 and 35.
        // A single bar crosses the whole chip and serves both sides, so the body must be painted
        // after it to hide the middle.
        const float along = ((float) i + 0.5f) / (float) n;
        if (tall)
            g.fillRect (c.x - (w + 10.0f) / 2.0f, y + along * h - 1.5f, w + 10.0f, 3.0f);
        else
            g.fillRect (x + along * w - 1.5f, c.y - (h + 10.0f) / 2.0f, 3.0f, h + 10.0f);
    }

    g.setColour (juce::Colour (0x73000000));
    g.fillRoundedRectangle (x + 1.5f, y + 2.5f, w, h, 2.0f);
    g.setColour (juce::Colour (0xff1b1b1c));
    g.fillRoundedRectangle (x, y, w, h, 2.0f);
    g.setColour (juce::Colour (0x0fffffff));
    g.drawRoundedRectangle (x + 1.0f, y + 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f), 2.0f, 1.0f);
    // The dot stays at the top left in both orientations, because only the part number is rotated.
    g.setColour (juce::Colour (0x40ffffff));
    fillDisc (g, { x + 5.0f, y + 5.0f }, 2.0f);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // A quarter turn anticlockwise makes the number read upwards. The text box is laid out
        // unrotated, so its width has to be the chip's long side.
        if (tall)
            rotateAbout (g, -1.5707964f, c);
        g.setColour (juce::Colour (0x8cffffff));
        g.setFont (makePanelFont (9.0f, true));
        const float length = tall ? h : w;
        // Unlike a silkscreen label, a part number too long for the chip is shortened with an
        // ellipsis.
        g.drawText (partNumber, juce::Rectangle<float> (c.x - length / 2.0f, c.y - 6.0f, length, 12.0f),
                    juce::Justification::centred, true);
    }

    if (label.isNotEmpty())
        drawSilkLabel (g, label, { c.x + offset.x - 70.0f, c.y + offset.y - 7.0f, 140.0f, 14.0f }, 12.0f,
                       juce::Justification::centred, true);
}

// Drawn lying flat around c and turned as a whole, so leads, pads, bands and also the shadow's
// offset follow the angle. The pads end up 26 units from the centre on either side.
void drawResistor (juce::Graphics& g, Point c, float angle, const std::vector<juce::Colour>& bands, bool scorched)
{
    juce::Graphics::ScopedSaveState saved (g);
    rotateAbout (g, angle, c);

    g.setColour (leadColour);
    g.drawLine (c.x - 26.0f, c.y, c.x + 26.0f, c.y, 1.4f);
    drawSolderPad (g, { c.x - 26.0f, c.y }, 8.0f);
    drawSolderPad (g, { c.x + 26.0f, c.y }, 8.0f);

    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (c.x - 14.0f, c.y - 2.5f, 30.0f, 9.0f, 4.0f);

    setLinear (g, juce::Colour (0xffe0c9a0), { c.x - 15.0f, c.y - 4.5f }, juce::Colour (0xffa88d62),
               { c.x - 15.0f, c.y + 4.5f });
    g.fillRoundedRectangle (c.x - 15.0f, c.y - 4.5f, 30.0f, 9.0f, 4.0f);

    // Bands are 3 wide at a pitch of 5, starting 9 left of the centre. The fifth covers 11 to 14
    // and still fits the body, which ends at 15; a sixth would land on the lead.
    for (size_t k = 0; k < bands.size(); ++k)
    {
        g.setColour (bands[k]);
        g.fillRect (c.x - 9.0f + 5.0f * (float) k, c.y - 4.5f, 3.0f, 9.0f);
    }

    // The scorch mark comes last so that it darkens the bands and leads as well, strongest at the
    // centre and faded out at the pads' centres.
    if (scorched)
    {
        setRadial (g, juce::Colour (0xd91a0f08), c, juce::Colour (0x003a2210), { c.x + 26.0f, c.y });
        g.fillEllipse (c.x - 26.0f, c.y - 15.0f, 52.0f, 30.0f);
    }
}

// A can seen from above, with radius s: shadow, sleeve, stripe, then the metal top, which covers
// the inner edge of the stripe.
void drawElectrolytic (juce::Graphics& g, Point c, float s, juce::Colour colour)
{
    g.setColour (juce::Colour (0x73000000));
    fillDisc (g, { c.x + 2.0f, c.y + 3.0f }, s);

    setLinear (g, colour.brighter (0.5f), { c.x - s, c.y - s }, colour.darker (0.4f), { c.x + s, c.y + s });
    fillDisc (g, c, s);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The clip cuts the stripe's rectangle to the sleeve's round outline; without it the
        // corners would stick out on the left.
        g.reduceClipRegion (discPath (c, s));
        g.setColour (juce::Colour (0xcccfd3da));
        g.fillRect (c.x - s, c.y - s, 0.5f * s, 2.0f * s);
    }

    setLinear (g, juce::Colour (0xffd6d8dc), { c.x - 0.3f * s, c.y - 0.3f * s }, juce::Colour (0xff8a8d92),
               { c.x + 0.4f * s, c.y + 0.4f * s });
    fillDisc (g, c, 0.62f * s);

    g.setColour (juce::Colour (0x59000000));
    g.drawLine (c.x - 0.4f * s, c.y, c.x + 0.4f * s, c.y, 0.8f);
    g.drawLine (c.x, c.y - 0.4f * s, c.x, c.y + 0.4f * s, 0.8f);
    strokeRing (g, c, 0.62f * s, 0.8f);
}

// Both leads leave downwards, so the pads lie 14 units below c and 12 apart, while the disc itself
// is centred on c. The disc is painted last to hide the upper ends of the leads.
void drawDiscCap (juce::Graphics& g, Point c)
{
    g.setColour (leadColour);
    g.drawLine (c.x - 6.0f, c.y + 4.0f, c.x - 6.0f, c.y + 14.0f, 1.2f);
    g.drawLine (c.x + 6.0f, c.y + 4.0f, c.x + 6.0f, c.y + 14.0f, 1.2f);
    drawSolderPad (g, { c.x - 6.0f, c.y + 14.0f }, 7.0f);
    drawSolderPad (g, { c.x + 6.0f, c.y + 14.0f }, 7.0f);

    g.setColour (juce::Colour (0x66000000));
    g.fillEllipse (c.x - 10.0f, c.y - 5.0f, 22.0f, 14.0f);

    setLinear (g, juce::Colour (0xffd98a3b), { c.x - 5.0f, c.y - 4.0f }, juce::Colour (0xff8f4a16),
               { c.x + 6.0f, c.y + 5.0f });
    g.fillEllipse (c.x - 11.0f, c.y - 7.0f, 22.0f, 14.0f);
}

// Sideways, the body lies flat with its pads below and has no labels; otherwise it stands upright
// with the pads on its right and SYNC and FREE printed above and below.
void drawToggleFootprint (juce::Graphics& g, Point c, bool sideways)
{
    Point body;
    float bodyW, bodyH;

    if (sideways)
    {
        for (int i = -1; i <= 1; ++i)
            drawSolderPad (g, { c.x + 9.0f * (float) i, c.y + 14.0f }, 7.0f);
        // The body moves 4 units away from the pads. Its near edge is then 6 from c while the pad
        // halos begin at 7, so they do not touch; the upright case mirrors this in x.
        body = { c.x, c.y - 4.0f };
        bodyW = 36.0f;
        bodyH = 20.0f;
    }
    else
    {
        drawSilkLabel (g, "SYNC", { c.x - 25.0f, c.y - 40.0f, 50.0f, 12.0f }, 10.5f, juce::Justification::centred, true);
        drawSilkLabel (g, "FREE", { c.x - 25.0f, c.y + 28.0f, 50.0f, 12.0f }, 10.5f, juce::Justification::centred, true);
        for (int i = -1; i <= 1; ++i)
            drawSolderPad (g, { c.x + 14.0f, c.y + 9.0f * (float) i }, 7.0f);
        body = { c.x - 4.0f, c.y };
        bodyW = 20.0f;
        bodyH = 36.0f;
    }

    g.setColour (juce::Colour (0x73000000));
    g.fillRoundedRectangle (body.x - bodyW / 2.0f + 1.5f, body.y - bodyH / 2.0f + 2.5f, bodyW, bodyH, 2.0f);
    g.setColour (juce::Colour (0xff2a2a2c));
    g.fillRoundedRectangle (body.x - bodyW / 2.0f, body.y - bodyH / 2.0f, bodyW, bodyH, 2.0f);

    setLinear (g, metalColour.brighter (0.2f), { body.x - 6.0f, body.y - 6.0f }, metalColour.darker (0.5f),
               { body.x + 8.0f, body.y + 8.0f });
    fillDisc (g, body, 7.0f);

    g.setColour (juce::Colour (0x99000000));
    fillDisc (g, body, 2.5f);
}

// The dark band sits right of the centre before the rotation, so the angle decides which end
// carries it: 0 puts it on the right, pi on the left.
void drawDiode (juce::Graphics& g, Point c, float angle)
{
    juce::Graphics::ScopedSaveState saved (g);
    rotateAbout (g, angle, c);

    g.setColour (leadColour);
    g.drawLine (c.x - 18.0f, c.y, c.x + 18.0f, c.y, 1.2f);
    drawSolderPad (g, { c.x - 18.0f, c.y }, 7.0f);
    drawSolderPad (g, { c.x + 18.0f, c.y }, 7.0f);

    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (c.x - 7.0f, c.y - 1.5f, 16.0f, 6.0f, 3.0f);

    setLinear (g, juce::Colour (0xe6ffb062), { c.x - 8.0f, c.y - 3.0f }, juce::Colour (0xffb5521c),
               { c.x - 8.0f, c.y + 3.0f });
    g.fillRoundedRectangle (c.x - 8.0f, c.y - 3.0f, 16.0f, 6.0f, 3.0f);

    // Covers 3.5 to 6 of a body that ends at 8, leaving a strip of glass visible beyond the band.
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRect (c.x + 3.5f, c.y - 3.0f, 2.5f, 6.0f);

    g.setColour (juce::Colour (0x73ffffff));
    g.fillRect (c.x - 5.0f, c.y - 1.8f, 9.0f, 1.2f);
}

void drawJack (juce::Graphics& g, Point c, bool isInput, const juce::String& label)
{
    g.setColour (juce::Colour (0x73000000));
    g.fillRoundedRectangle (c.x - 27.0f, c.y - 17.0f, 58.0f, 40.0f, 4.0f);
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (c.x - 29.0f, c.y - 20.0f, 58.0f, 40.0f, 4.0f);

    // The metal collar is on the right for an input and on the left for an output. It spans 25 to
    // 43 units from the centre, overlapping the 29 unit half-width of the body by 4, and must be
    // painted after it.
    const float bx = c.x + (isInput ? 34.0f : -34.0f) - 9.0f;
    const float by = c.y - 13.0f;
    setLinear (g, metalColour.brighter (0.2f), { bx, by }, metalColour.darker (0.5f), { bx + 18.0f, by + 26.0f });
    g.fillRect (bx, by, 18.0f, 26.0f);

    drawSilkLabel (g, label, { c.x - 40.0f, c.y - 39.0f, 80.0f, 14.0f }, 12.0f, juce::Justification::centred, true);
}

// Strokes one curve three times, as shadow, insulation and highlight, shifting the strokes rather
// than the path. The pads come last and cover the wire's ends.
void drawWire (juce::Graphics& g, Point a, Point b, float sag)
{
    juce::Path wire;
    wire.startNewSubPath (a);
    // The sag moves the control point, and the curve's middle drops by half of it: a sag of 40
    // lowers the wire by 20. Zero gives a straight wire, a negative value one that bows upwards.
    wire.quadraticTo ((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f + sag, b.x, b.y);

    g.setColour (juce::Colour (0x66000000));
    g.strokePath (wire, roundStroke (3.2f), juce::AffineTransform::translation (1.5f, 2.5f));
    g.setColour (juce::Colour (0xffd7b43a));
    g.strokePath (wire, roundStroke (2.8f));
    g.setColour (juce::Colour (0x59ffffff));
    g.strokePath (wire, roundStroke (0.8f), juce::AffineTransform::translation (-0.6f, -0.6f));

    drawSolderPad (g, a, 9.0f);
    drawSolderPad (g, b, 9.0f);
}

// Both ellipses go into one path so that the translucent fill is applied once; filled separately,
// their overlap would be more opaque. The stroke still follows both outlines, so a seam shows
// inside the blob.
void drawGlueBlob (juce::Graphics& g, Point c)
{
    juce::Path blob;
    blob.addEllipse (c.x - 19.0f, c.y - 13.0f, 38.0f, 26.0f);
    blob.addEllipse (c.x + 3.0f, c.y + 1.0f, 22.0f, 18.0f);

    g.setColour (juce::Colour (0x59f2efe4));
    g.fillPath (blob);
    g.setColour (juce::Colour (0x80ffffff));
    g.strokePath (blob, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colour (0x99ffffff));
    g.fillEllipse (c.x - 10.0f, c.y - 8.0f, 8.0f, 4.0f);
}

// At angle 0 the head points up. The parts are stacked from the legs upwards, so the body hides
// where the legs begin.
void drawBeetle (juce::Graphics& g, Point c, float angle)
{
    juce::Graphics::ScopedSaveState saved (g);
    rotateAbout (g, angle, c);

    g.setColour (juce::Colour (0xff1c140e));
    for (int i = -1; i <= 1; ++i)
    {
        const float fi = (float) i;
        const float gy = c.y + 7.0f * fi;
        // The factor o mirrors a leg to the left or right side, while fi runs from the front pair
        // to the rear. Front legs reach further forward: their tips end 29 units above c, those of
        // the rear pair only 5.
        for (float o : { -1.0f, 1.0f })
        {
            juce::Path leg;
            leg.startNewSubPath (c.x + 6.0f * o, gy);
            leg.quadraticTo (c.x + 16.0f * o, gy - 6.0f + 3.0f * fi, c.x + 13.0f * o, gy - 14.0f + 5.0f * fi);
            leg.lineTo (c.x + 10.0f * o, gy - 17.0f + 5.0f * fi);
            g.strokePath (leg, roundStroke (1.4f));
        }
    }

    g.setColour (juce::Colour (0x66000000));
    g.fillEllipse (c.x - 7.0f, c.y - 12.0f, 18.0f, 30.0f);

    setLinear (g, juce::Colour (0xff7a5634), { c.x - 4.0f, c.y - 8.0f }, juce::Colour (0xff2d1d10),
               { c.x + 6.0f, c.y + 12.0f });
    g.fillEllipse (c.x - 8.5f, c.y - 14.0f, 17.0f, 28.0f);

    g.setColour (juce::Colour (0xff24170c));
    // Four lines across the back, 3.5 units apart, all behind the centre and within the body's
    // outline.
    for (int k = 0; k < 4; ++k)
    {
        const float ly = c.y + 1.0f + 3.5f * (float) k;
        g.drawLine (c.x - 6.0f, ly, c.x + 6.0f, ly, 0.7f);
    }
    g.fillEllipse (c.x - 5.0f, c.y - 20.0f, 10.0f, 8.0f);
    g.drawLine (c.x - 2.0f, c.y - 19.0f, c.x - 8.0f, c.y - 28.0f, 0.9f);
    g.drawLine (c.x + 2.0f, c.y - 19.0f, c.x + 9.0f, c.y - 27.0f, 0.9f);

    g.setColour (juce::Colour (0x40ffffff));
    g.fillEllipse (c.x - 5.0f, c.y - 7.5f, 4.0f, 7.0f);
}

// Spans a quarter circle to the right of c and above it, so c is the lower left corner of the web.
// Spokes are kept as offsets from c, which lets the rings reuse them scaled.
void drawCobweb (juce::Graphics& g, Point c, float size)
{
    constexpr int spokeCount = 8;
    juce::Random random (42);

    Point spokes[spokeCount];
    for (int j = 0; j < spokeCount; ++j)
    {
        // Dividing by 7, one less than the spoke count, puts the first spoke at 0 degrees and the
        // last at exactly -90, which is straight up. A different spokeCount needs a new divisor.
        const float a = (float) j * (-1.5707964f) / 7.0f;
        // Lengths vary from 0.75 to 1.1 times size, which also makes the rings uneven, since they
        // cross a spoke at a share of its length.
        const float length = (0.35f * random.nextFloat() + 0.75f) * size;
        spokes[j] = { std::cos (a) * length, std::sin (a) * length };
    }

    g.setColour (juce::Colour (0x47ffffff));
    for (const auto& spoke : spokes)
        g.drawLine ({ c, c + spoke }, 0.8f);

    for (int ring = 1; ring <= 7; ++ring)
    {
        // Rings cross the spokes at 1/8 to 7/8 of their length, so the spoke tips stick out past
        // the last one.
        const float k = 0.125f * (float) ring;
        juce::Path thread;
        thread.startNewSubPath (c + spokes[0] * k);
        for (int j = 1; j < spokeCount; ++j)
        {
            const Point p = c + spokes[j - 1] * k;
            const Point q = c + spokes[j] * k;
            const Point mid = (p + q) / 2.0f;
            // Each thread sags towards the corner.
            const Point control = mid + (c - mid) * 0.12f;
            thread.quadraticTo (control, q);
        }
        g.setColour (juce::Colours::white.withAlpha (0.18f + 0.1f * random.nextFloat()));
        g.strokePath (thread, juce::PathStrokeType (0.7f));
    }

    g.setColour (juce::Colour (0x33ffffff));
    // Two torn threads hang down and to the right from the fourth and sixth spokes.
    const Point looseA = c + spokes[3] * 0.9f;
    const Point looseB = c + spokes[5] * 0.7f;
    g.drawLine ({ looseA, looseA + Point (18.0f, 30.0f) }, 0.6f);
    g.drawLine ({ looseB, looseB + Point (26.0f, 12.0f) }, 0.6f);
}

// Only the burn mark follows s, and only the scratches follow the area. The cup ring and the arc
// marks have fixed board coordinates and stay put if either changes.
void drawBoardWear (juce::Graphics& g, juce::Rectangle<float> area, Point s)
{
    setRadial (g, juce::Colour (0x665a3a14), s, juce::Colour (0x005a3a14), { s.x + 60.0f, s.y });
    g.fillEllipse (s.x - 60.0f, s.y - 50.0f, 120.0f, 100.0f);

    // A coffee cup was set down on the board once.
    for (int i = 0; i < 3; ++i)
    {
        // Three outlines grow outwards while they fade and thin: widths 84, 87 and 90 with alpha
        // 0.16, 0.12 and 0.08.
        const float fi = (float) i;
        g.setColour (juce::Colour (0x004b2e15).withAlpha (0.16f - 0.04f * fi));
        const float w = 84.0f + 3.0f * fi;
        const float h = 80.0f + 2.0f * fi;
        g.drawEllipse (610.0f - w / 2.0f, 110.0f - h / 2.0f, w, h, 2.5f - 0.6f * fi);
    }
    setRadial (g, juce::Colour (0x144b2e15), { 610.0f, 110.0f }, juce::Colour (0x004b2e15), { 650.0f, 110.0f });
    g.fillEllipse (569.0f, 71.0f, 82.0f, 78.0f);

    juce::Random random (23);
    g.setColour (juce::Colour (0x0bffffff));
    for (const Point m : { Point (480.0f, 150.0f), Point (700.0f, 460.0f), Point (330.0f, 690.0f) })
    {
        // One rotation is shared by the nine nested arcs around a point. These draws come from the
        // same generator as the scratches below, so adding a point would change all of the
        // scratches.
        const float rotation = random.nextFloat() * 6.2831855f;
        for (int i = 0; i < 9; ++i)
        {
            const float rx = 5.0f + 2.2f * (float) i;
            juce::Path arc;
            // The arc runs 2.3 radians to either side of its top, leaving a gap at the bottom
            // before the rotation is applied.
            arc.addCentredArc (m.x, m.y, rx, rx * 1.35f, rotation, -2.3f, 2.3f, true);
            g.strokePath (arc, juce::PathStrokeType (0.9f));
        }
    }

    for (int i = 0; i < 40; ++i)
    {
        const float y = area.getY() + random.nextFloat() * area.getHeight();
        const float x = area.getX() + random.nextFloat() * area.getWidth();
        const float angle = random.nextFloat() * juce::MathConstants<float>::pi;
        // The two draws are multiplied so that short scratches prevail: lengths run from 8 to 58,
        // yet two middling draws of 0.5 give only 20.5.
        const float lengthDraw1 = random.nextFloat();
        const float lengthDraw2 = random.nextFloat();
        const float length = 50.0f * lengthDraw1 * lengthDraw2 + 8.0f;
        const float alpha = 0.2f * random.nextFloat() + 0.18f;
        g.setColour (juce::Colour (0x008fae7a).withAlpha (alpha));
        g.drawLine (x, y, x + std::cos (angle) * length, y + std::sin (angle) * length, 0.7f);
    }
}

// Scatters spots over the whole area but clips them to the outlines, so only the traces are
// stained and the board between them is left alone.
void drawTraceTarnish (juce::Graphics& g, const juce::Path& outlines, juce::Rectangle<float> area)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outlines);

    juce::Random random (99);
    for (int i = 0; i < 900; ++i)
    {
        const float y = area.getY() + random.nextFloat() * area.getHeight();
        const float x = area.getX() + random.nextFloat() * area.getWidth();
        const float radius = 14.0f * random.nextFloat() + 3.0f;
        const float u = random.nextFloat();
        // About 55 % of the spots are brown, 25 % green and 20 % near black; u = 0.7 gives green.
        // The tints have a zero alpha byte, so the withAlpha call below is what makes them
        // visible.
        const juce::uint32 tint = u < 0.55f ? 0x3b2412u : (u < 0.8f ? 0x4f8a73u : 0x1c1a17u);
        const float alpha = 0.35f * random.nextFloat() + 0.18f;
        g.setColour (juce::Colour (tint).withAlpha (alpha));
        fillDisc (g, { x, y }, radius);
    }
}

// Lays 70 soft spots of radius 10 to 55 without a clip, so those near the border spill over the
// area's edge.
void drawMaskBlotches (juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Random random (7);
    for (int i = 0; i < 70; ++i)
    {
        const float y = area.getY() + random.nextFloat() * area.getHeight();
        const float x = area.getX() + random.nextFloat() * area.getWidth();
        const float radius = 45.0f * random.nextFloat() + 10.0f;
        const juce::Colour tint (random.nextFloat() < 0.6f ? 0x001f2b17u : 0x004a6b4cu);
        // The casts select the withAlpha overload that takes 0 to 255; the float overload expects
        // 0 to 1. The value 0x47 is about 28 % opaque.
        setRadial (g, tint.withAlpha ((juce::uint8) 0x47), { x, y }, tint.withAlpha ((juce::uint8) 0), { x + radius, y });
        fillDisc (g, { x, y }, radius);
    }
}

// Puts three overlapping stains near each point, up to 10 units away sideways and 7 vertically.
// One generator serves the whole list, so a point's stains depend on its position in it, and
// inserting a point changes those of all later ones.
void drawFluxResidue (juce::Graphics& g, const std::vector<Point>& points)
{
    juce::Random random (11);
    for (const auto& p : points)
    {
        for (int i = 0; i < 3; ++i)
        {
            const float y = p.y + (random.nextFloat() - 0.5f) * 14.0f;
            const float x = p.x + (random.nextFloat() - 0.5f) * 20.0f;
            const float h = 10.0f * random.nextFloat() + 6.0f;
            setRadial (g, juce::Colour (0x59b8872e), { x, y }, juce::Colour (0x00b8872e), { x + h, y });
            g.fillEllipse (x - h, y - 0.75f * h, 2.0f * h, 1.5f * h);
        }
    }
}

// Tries 5200 places and keeps a speck with a chance that grows with the distance from the centre.
// A rejected place uses three draws and a kept one six, so changing the test shifts the whole
// pattern.
void drawBoardDust (juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Random random (5);
    const Point m = area.getCentre();
    const juce::Colour dust (0x00d8d2bfu);

    for (int i = 0; i < 5200; ++i)
    {
        const float y = area.getY() + random.nextFloat() * area.getHeight();
        const float x = area.getX() + random.nextFloat() * area.getWidth();
        // Dust settles thicker towards the edges.
        const float t = std::min (1.0f, std::hypot (x - m.x, y - m.y) / (0.55f * area.getWidth()));
        // The chance to stay is 25 % at the centre, about 44 % at t = 0.5 and certain from t = 1,
        // which is reached at 0.55 of the area's width.
        if (random.nextFloat() > 0.25f + 0.75f * t * t)
            continue;

        // As with the scratches, the product favours small values: radii run from 0.4 to 1.8,
        // mostly near the lower end.
        const float radiusDraw1 = random.nextFloat();
        const float radiusDraw2 = random.nextFloat();
        const float radius = 1.4f * radiusDraw1 * radiusDraw2 + 0.4f;
        const float alpha = 0.3f * random.nextFloat() + 0.12f;
        g.setColour (dust.withAlpha (alpha));
        fillDisc (g, { x, y }, radius);
    }

    // Two hairs as separate open curves in one path, at fixed board coordinates that do not follow
    // the area.
    juce::Path hairs;
    hairs.startNewSubPath (150.0f, 330.0f);
    hairs.cubicTo (170.0f, 322.0f, 180.0f, 340.0f, 205.0f, 333.0f);
    hairs.startNewSubPath (640.0f, 770.0f);
    hairs.cubicTo (655.0f, 760.0f, 672.0f, 775.0f, 690.0f, 766.0f);
    g.setColour (juce::Colour (0x59cfc8b4));
    g.strokePath (hairs, juce::PathStrokeType (0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
} // namespace marlek::gui
