#include "gui/face/PedalFace.h"

#include "gui/PedalLayout.h"
#include "gui/face/FaceWear.h"
#include "gui/face/LabelLayer.h"
#include "gui/face/ParallelJobs.h"
#include "gui/face/PathShadow.h"
#include "gui/face/ProceduralNoise.h"

#include <cmath>
#include <cstring>
#include <future>

namespace marlek::gui
{
namespace
{
constexpr float faceWidth = 900.0f;
constexpr float faceHeight = 826.0f;

void fillBackdrop (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2c), 450.0f, 371.7f,
                                             juce::Colour (0xff101011), 0.0f, 0.0f, true));
    g.fillAll();
}

// juce::DropShadow (0xbf000000, 26, { 0, 10 }).drawForPath, pixel for pixel, in a
// fraction of the time; the mask is made once for the whole face's clip.
ShadowMask makeEnclosureShadow (const juce::Path& outline, juce::Rectangle<int> faceClipBounds)
{
    return makePathShadowMask (outline, 26, { 0, 10 }, faceClipBounds);
}

void drawEnclosureShadow (juce::Graphics& g, const ShadowMask& shadow)
{
    drawShadowMask (g, shadow, juce::Colour (0xbf000000));
}

void fillEnclosure (juce::Graphics& g, const juce::Path& outline)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7c2b27), 22.0f, 18.0f,
                                             juce::Colour (0xff561c1a), 22.0f + 0.35f * 856.0f, 18.0f + 790.0f, false));
    g.fillPath (outline);
}

// A faint white ring round every knob place, peaking at 0.8 of the radius.
void drawKnobRings (juce::Graphics& g)
{
    const juce::Colour clear (0x00ffffff);

    for (const auto& control : controlLayout())
    {
        const float radius = 52.0f * control.scale;
        juce::ColourGradient ring (clear, control.x, control.y, clear, control.x + radius, control.y, true);
        ring.addColour (0.62, clear);
        ring.addColour (0.8, juce::Colour (0x12ffffff));
        g.setGradientFill (ring);
        g.fillEllipse (control.x - radius, control.y - radius, radius * 2.0f, radius * 2.0f);
    }
}

void drawEnclosureRims (juce::Graphics& g, const juce::Path& outline)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x47ffffff), 0.0f, 18.0f,
                                             juce::Colour (0x00ffffff), 0.0f, 178.0f, false));
    g.strokePath (enclosurePath (1.5f), juce::PathStrokeType (2.0f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), 0.0f, 688.0f,
                                             juce::Colour (0x59000000), 0.0f, 808.0f, false));
    g.strokePath (enclosurePath (2.5f), juce::PathStrokeType (3.0f));

    g.setColour (juce::Colour (0xcc000000));
    g.strokePath (outline, juce::PathStrokeType (1.5f));
}

void drawScrew (juce::Graphics& g, float x, float y, juce::Random& rng)
{
    constexpr float headRadius = 8.5f;

    g.setColour (juce::Colour (0x8c000000));
    g.fillEllipse (x - headRadius - 1.2f, y - headRadius - 1.2f + 1.5f, 19.4f, 19.4f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e2dc), x - 3.0f, y - 3.0f,
                                             juce::Colour (0xff85837e), x + headRadius, y + headRadius, true));
    g.fillEllipse (x - headRadius, y - headRadius, 17.0f, 17.0f);
    g.setColour (juce::Colour (0xff353431));
    g.drawEllipse (x - headRadius, y - headRadius, 17.0f, 17.0f, 0.9f);

    // Cross head, turned at random; each slot has a highlight along its lower edge.
    const float slotAngle = rng.nextFloat() * juce::MathConstants<float>::pi;
    for (const float angle : { slotAngle, slotAngle + juce::MathConstants<float>::halfPi })
    {
        const float c = std::cos (angle) * 5.2f;
        const float s = std::sin (angle) * 5.2f;
        g.setColour (juce::Colour (0x59ffffff));
        g.drawLine (x - c + 0.5f, y - s + 0.6f, x + c + 0.5f, y + s + 0.6f, 1.2f);
        g.setColour (juce::Colour (0xff2b2a28));
        g.drawLine (x - c, y - s, x + c, y + s, 2.3f);
    }

    const juce::Colour corrosion (0x007a4a25);
    for (int i = 0; i < 5; ++i)
    {
        const float dy = randomBetween (rng, -5.5f, 5.5f);
        const float dx = randomBetween (rng, -5.5f, 5.5f);
        const float size = randomBetween (rng, 1.0f, 3.2f);
        const float alpha = randomBetween (rng, 0.25f, 0.5f);
        g.setColour (corrosion.withAlpha (alpha));
        g.fillEllipse (x + dx - size / 2.0f, y + dy - size / 2.0f, size, size);
    }
}

void drawScrews (juce::Graphics& g, juce::Random& rng)
{
    drawScrew (g, 48.0f, 44.0f, rng);
    drawScrew (g, 852.0f, 44.0f, rng);
    drawScrew (g, 48.0f, 782.0f, rng);
    drawScrew (g, 852.0f, 782.0f, rng);
}
} // namespace

juce::Path enclosurePath (float inset)
{
    const float cornerSize = juce::jmax (28.0f - inset, 0.0f);
    juce::Path path;
    path.addRoundedRectangle (bodyArea.getX() + inset, bodyArea.getY() + inset,
                              juce::jmax (bodyArea.getWidth() - 2.0f * inset, 0.0f),
                              juce::jmax (bodyArea.getHeight() - 2.0f * inset, 0.0f),
                              cornerSize, cornerSize, true, true, true, true);
    return path;
}

juce::Image renderPedalBackground (float scale)
{
    return renderPedalBackground (scale, renderJobCount());
}

juce::Image renderPedalBackground (float scale, int bandCount)
{
    const int width = juce::jmax (juce::roundToInt (faceWidth * scale), 1);
    const int height = juce::jmax (juce::roundToInt (faceHeight * scale), 1);
    const int bands = juce::jlimit (1, height, bandCount);
    juce::Image face (juce::Image::ARGB, width, height, true);

    juce::Rectangle<int> faceClipBounds;
    {
        juce::Graphics g (face);
        g.addTransform (juce::AffineTransform::scale (scale));
        faceClipBounds = g.getClipBounds();
    }
    const auto shadow = makeEnclosureShadow (enclosurePath (0.0f), faceClipBounds);

    // The face is drawn in horizontal bands at once, each band into an image
    // of its own (a JUCE image must not be drawn into from two threads), as
    // tall as the face down to the band's bottom: so every band is drawn with
    // the very transform of the whole face, clipped to its rows, and JUCE
    // rasterises each row exactly as in one whole drawing. Every band replays
    // the whole random stream. Meanwhile the calling thread, the one that
    // uses fonts elsewhere, renders the legends, which the bands wait for.
    std::promise<juce::Image> labelsPromise;
    const auto labels = labelsPromise.get_future().share();
    const juce::Image::BitmapData facePixels (face, juce::Image::BitmapData::readWrite);

    runInParallel (bands + 1, [&] (int job)
    {
        if (job == 0)
        {
            try
            {
                labelsPromise.set_value (renderLabelLayer (scale, width, height));
            }
            catch (...)
            {
                labelsPromise.set_exception (std::current_exception());
                throw;
            }
            return;
        }

        const int band = job - 1;
        const int top = height * band / bands, bottom = height * (band + 1) / bands;
        const auto outline = enclosurePath (0.0f);
        juce::Random rng (faceRandomSeed);
        juce::Image part (juce::Image::ARGB, width, bottom, true);

        {
            juce::Graphics g (part);
            g.reduceClipRegion (0, top, width, bottom - top);
            g.addTransform (juce::AffineTransform::scale (scale));
            fillBackdrop (g);
            drawEnclosureShadow (g, shadow);
            fillEnclosure (g, outline);

            g.saveState();
            g.reduceClipRegion (outline);
            drawPaintMottling (g, rng);
            drawKnobRings (g);
            drawFootswitchWear (g, rng);
            g.restoreState();
        }

        {
            juce::Graphics g (part);
            g.reduceClipRegion (0, top, width, bottom - top);
            g.drawImageAt (labels.get(), 0, 0);
            g.addTransform (juce::AffineTransform::scale (scale));

            // Scratches cut through the print; rims and screws lie above everything but the grain.
            g.saveState();
            g.reduceClipRegion (outline);
            drawScratches (g, rng);
            drawEdgeChips (g, outline, rng);
            drawEdgeGrime (g, rng);
            g.restoreState();

            drawEnclosureRims (g, outline);
            drawScrews (g, rng);
        }

        addImageNoise (part, { top, bottom });

        const juce::Image::BitmapData partPixels (part, juce::Image::BitmapData::readOnly);
        for (int y = top; y < bottom; ++y)
            std::memcpy (facePixels.getLinePointer (y), partPixels.getLinePointer (y), (size_t) (width * facePixels.pixelStride));
    });

    return face;
}
} // namespace marlek::gui
