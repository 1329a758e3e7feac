/*
 * Paints the wear on the pedal face in five passes: mottled paint, footswitch wear, scratches,
 * chipped edges and grime. The passes share one random generator, taken by reference, so a draw
 * that is added, removed or moved shifts the marks that come after it, in later passes too. For
 * that reason random values are mostly stored in locals one at a time, which fixes their order.
 * Positions are in design units, and the edge passes take their limits from the body rectangle.
 */
#include "gui/face/FaceWear.h"

#include "gui/PedalLayout.h"
#include "gui/face/ProceduralNoise.h"

#include <cmath>

namespace marlek::gui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

const juce::Colour paintBrightened (0xffa7716f); // paint 0xff7c2b27 brightened by 0.5
const juce::Colour paintGlow (0xffad7a78);       // paint brightened by 0.6
const juce::Colour bareMetal (0xffc9c5bb);

// A soft disc: the colour at the centre fading to transparent at the radius.
void fillSoftDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    // The outer colour is the same hue at alpha 0, so the disc fades without shifting towards
    // another colour. The gradient's second point lies on the rim, which makes its radius match
    // the ellipse.
    g.setGradientFill (juce::ColourGradient (colour, centre.x, centre.y,
                                             colour.withAlpha ((juce::uint8) 0), centre.x + radius, centre.y, true));
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

juce::PathStrokeType scratchStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

// Draws y before x, then the radius, the choice of colour and its alpha. Separate statements fix
// this order; as arguments of one call their order of evaluation would be unspecified.
MottlingBlot nextMottlingBlot (juce::Random& rng)
{
    const float cy = randomBetween (rng, 18.0f, 808.0f);
    const float cx = randomBetween (rng, 22.0f, 878.0f);
    const float radius = randomBetween (rng, 30.0f, 170.0f);

    juce::Colour colour;
    // About six blots in ten lighten the paint, the others darken it.
    if (rng.nextFloat() < 0.6f)
        colour = paintBrightened.withAlpha (randomBetween (rng, 0.04f, 0.1f));
    else
        colour = juce::Colours::black.withAlpha (randomBetween (rng, 0.04f, 0.09f));

    return { { cx, cy }, radius, colour };
}

void drawPaintMottling (juce::Graphics& g, juce::Random& rng)
{
    for (int i = 0; i < 90; ++i)
    {
        const auto blot = nextMottlingBlot (rng);
        fillSoftDisc (g, blot.centre, blot.radius, blot.colour);
    }

    // Sheen: a faint light from the top, gone by the middle of the body.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x0fffffff), 0.0f, 18.0f,
                                             juce::Colour (0x00ffffff), 0.0f, 18.0f + 790.0f * 0.5f, false));
    g.fillRect (bodyArea);
}

void drawFootswitchWear (juce::Graphics& g, juce::Random& rng)
{
    // A radial glow, strongest at the centre and gone 150 units out.
    g.setGradientFill (juce::ColourGradient (paintGlow.withAlpha ((juce::uint8) 0x29), 450.0f, 752.0f,
                                             paintGlow.withAlpha ((juce::uint8) 0), 600.0f, 752.0f, true));
    g.fillEllipse (300.0f, 652.0f, 300.0f, 240.0f);

    // Boot scuffs round the footswitch, spread twice as wide as high, nearly horizontal.
    for (int i = 0; i < 160; ++i)
    {
        const float y = randomGaussian (rng) * 35.0f + 752.0f;
        const float x = randomGaussian (rng) * 70.0f + 450.0f;
        const float angle = randomBetween (rng, -0.6f, 0.6f);
        const float length = randomBetween (rng, 3.0f, 26.0f);
        // About three scuffs in ten show metal; the rest are white.
        const auto base = rng.nextFloat() < 0.3f ? bareMetal : juce::Colours::white;
        g.setColour (base.withAlpha (randomBetween (rng, 0.08f, 0.35f)));
        const float thickness = randomBetween (rng, 0.3f, 0.9f);
        g.drawLine (x, y, x + std::cos (angle) * length, y + std::sin (angle) * length, thickness);
    }
}

void drawScratches (juce::Graphics& g, juce::Random& rng)
{
    for (int i = 0; i < 300; ++i)
    {
        const float y0 = randomBetween (rng, 26.0f, 800.0f);
        const float x0 = randomBetween (rng, 30.0f, 870.0f);

        // Either rightwards (46 degrees up to 6 down) or anywhere from right through down to left.
        const float k = rng.nextFloat();
        // Drawn before the choice of direction, so both directions use up the same number of
        // draws.
        const float a = rng.nextFloat();
        const float angle = k < 0.5f ? 0.90000004f * a - 0.8f : pi * a;

        // The power favours short scratches: a draw of 0.5 gives about 0.18, so a length near 15,
        // with 60 as the upper limit. About one scratch in twenty is 80 to 200 long instead, and t
        // is then drawn but unused.
        const float t = std::pow (rng.nextFloat(), 2.5f);
        const float length = rng.nextFloat() < 0.05f ? randomBetween (rng, 80.0f, 200.0f) : t * 55.0f + 5.0f;

        const float x1 = x0 + std::cos (angle) * length;
        const float y1 = y0 + std::sin (angle) * length;
        // The control point moves off the middle of the straight line, at right angles to it, by
        // up to 15 % of the length. A quadratic curve bends half as far as its control point, so a
        // scratch of length 100 bows by at most 7.5.
        const float bend = randomBetween (rng, -0.15f, 0.15f) * length;
        const float controlX = (x0 + x1) * 0.5f - std::sin (angle) * bend;
        const float controlY = (y0 + y1) * 0.5f + std::cos (angle) * bend;

        juce::Path scratch;
        scratch.startNewSubPath (x0, y0);
        scratch.quadraticTo (controlX, controlY, x1, y1);

        const float deep = rng.nextFloat();
        // Both kinds of scratch use v: for the width of a deep one and the opacity of a faint one.
        const float v = rng.nextFloat();

        if (deep < 0.18f)
        {
            // Cut to bare metal: a dark groove just below and right of a bright line.
            const auto stroke = scratchStroke (0.6f + 0.6f * v);
            g.setColour (juce::Colour (0x59000000));
            g.strokePath (scratch, stroke, juce::AffineTransform::translation (0.5f, 0.7f));
            g.setColour (bareMetal.withAlpha (randomBetween (rng, 0.5f, 0.8f)));
            g.strokePath (scratch, stroke);
        }
        else
        {
            // Faint scratches are white at an alpha of 0.05 to 0.15.
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.10000001f * v));
            const float thickness = randomBetween (rng, 0.35f, 0.8f);
            g.strokePath (scratch, scratchStroke (thickness));
        }
    }
}

void drawEdgeChips (juce::Graphics& g, const juce::Path& outline, juce::Random& rng)
{
    const float total = outline.getLength();
    const float left = bodyArea.getX(), top = bodyArea.getY();
    const float right = bodyArea.getRight(), bottom = bodyArea.getBottom();
    const float corner = 28.0f;

    // These are attempts, not chips: a place that fails the chance test is skipped, so fewer chips
    // than this are drawn.
    for (int attempt = 0; attempt < 480; ++attempt)
    {
        const auto p = outline.getPointAlongPath (rng.nextFloat() * total);

        // The pair (nx, ny) points into the body: +1 from the left or top edge, -1 from the right
        // or bottom, 0 when further than the corner size from both. In a corner both are set,
        // which gives a diagonal.
        float nx = p.x < left + corner ? 1.0f : (p.x > right - corner ? -1.0f : 0.0f);
        float ny = p.y < top + corner ? 1.0f : (p.y > bottom - corner ? -1.0f : 0.0f);

        // Corners and the bottom edge take the most knocks.
        const float chance = (nx != 0.0f && ny != 0.0f) ? 0.9f : (p.y > bottom - corner ? 0.55f : 0.3f);
        if (rng.nextFloat() > chance)
            continue;

        const float normalLength = std::hypot (nx, ny);
        // A point away from all four edges has a zero normal, and dividing by its length would
        // give NaN coordinates.
        if (normalLength > 0.0f)
        {
            nx /= normalLength;
            ny /= normalLength;
        }
        // The normal turned by a quarter, so it runs along the edge.
        const float tx = -ny, ty = nx;

        // Squaring favours small chips: 0.5 gives 0.25 and a size of 1.6. The usual range is 0.8
        // to 4, and about 6 % of the chips are 4 to 9.
        const float base = std::pow (rng.nextFloat(), 2.0f);
        const float size = rng.nextFloat() < 0.06f ? randomBetween (rng, 4.0f, 9.0f) : base * 3.2f + 0.8f;

        // Moves the centre into the body by up to half the chip's size, so that the chip bites
        // into the paint.
        const float inward = rng.nextFloat() * size * 0.5f;
        const juce::Point<float> centre { p.x + nx * inward, p.y + ny * inward };

        // Gives 7 to 11 corners, as nextInt (5) yields 0 to 4.
        const int corners = rng.nextInt (5) + 7;

        juce::Path chip;
        for (int i = 0; i < corners; ++i)
        {
            // Corners shift by at most 0.3 of a step either way. Neighbours thus stay at least 0.4
            // of a step apart and in order round the centre, so the outline does not cross itself.
            const float theta = (rng.nextFloat() * 0.6f - 0.3f + (float) i) * twoPi / (float) corners;
            const float rho = (rng.nextFloat() * 0.59999996f + 0.55f) * size;
            const float along = std::cos (theta) * rho * 1.6f; // stretched along the edge
            const float across = std::sin (theta) * rho;
            const float cornerX = centre.x + tx * along + nx * across;
            const float cornerY = centre.y + ty * along + ny * across;

            if (i == 0)
                chip.startNewSubPath (cornerX, cornerY);
            else
                chip.lineTo (cornerX, cornerY);
        }
        chip.closeSubPath();

        g.setColour (bareMetal.darker (rng.nextFloat() * 0.25f).withAlpha ((juce::uint8) 0xf2));
        g.fillPath (chip);
        g.setColour (juce::Colour (0x4c000000));
        g.strokePath (chip, juce::PathStrokeType (0.6f));
    }
}

void drawEdgeGrime (juce::Graphics& g, juce::Random& rng)
{
    for (int i = 0; i < 50; ++i)
    {
        const float inset = randomBetween (rng, 4.0f, 40.0f);
        const auto r = bodyArea.reduced (inset);

        // The four sides are equally likely, whatever their length.
        const int side = rng.nextInt (4);
        const float t = rng.nextFloat();
        juce::Point<float> centre;
        switch (side)
        {
            case 0:  centre = { r.getX() + t * r.getWidth(), r.getY() }; break;
            case 1:  centre = { r.getX() + t * r.getWidth(), r.getBottom() }; break;
            case 2:  centre = { r.getX(), r.getY() + t * r.getHeight() }; break;
            default: centre = { r.getRight(), r.getY() + t * r.getHeight() }; break;
        }

        // The disc reaches 8 to 40 units round a centre on the inset rectangle, so some grime can
        // spill past the body's edge.
        const float radius = randomBetween (rng, 8.0f, 40.0f);
        const float alpha = randomBetween (rng, 0.06f, 0.16f);
        fillSoftDisc (g, centre, radius, juce::Colours::black.withAlpha (alpha));
    }
}
} // namespace marlek::gui
