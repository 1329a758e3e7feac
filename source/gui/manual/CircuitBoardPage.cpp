/*
 * Paints the whole circuit board view back to front in one fixed sequence, run by
 * SignalFlowPanel::drawBoard. Knob and section positions come from controlLayout() and
 * panelSections(), while chips, jacks and most trace bends are literals in the same design units,
 * so a moved knob pulls its trace ends along but a moved chip needs its traces edited by hand.
 * Traces pass through makeTracePath, which cuts their corners, and drawTrace, which strokes them
 * and also adds their outlines to traceCollector while drawBoard has it set. The tarnish pass
 * reads that collected path, so it has to come after those traces.
 */
#include "gui/manual/CircuitBoardPage.h"

#include "gui/PedalLayout.h"
#include "gui/manual/BoardParts.h"
#include "gui/manual/SignalFlowPanel.h"

#include <cmath>
#include <cstring>

namespace marlek::gui
{
// Null except while drawBoard collects outlines. It then points at a local path of drawBoard, so
// it must be null again before that path goes out of scope. Being one plain global, it assumes
// that only one thread draws at a time.
juce::Path* traceCollector = nullptr;

namespace
{
using Pt = juce::Point<float>;

constexpr juce::uint32 holeColour = 0xff121213;

// Centre of the first knob with this parameter ID; (0, 0) when the table has none.
Pt knobPosition (const char* paramId)
{
    // Rows without a parameter ID are skipped before strcmp, which must not be given a null
    // pointer. An unknown ID raises no error: traces tied to it simply run towards the origin.
    for (const auto& row : controlLayout())
        if (row.paramId != nullptr && std::strcmp (row.paramId, paramId) == 0)
            return { row.x, row.y };
    return {};
}

// One row of arguments for drawChip; centre, width and height also fix where the traces in this
// file have to end.
struct ChipRow
{
    Pt centre;
    float width, height;
    const char* partNumber;
    const char* label;
    Pt labelOffset;
};

// Trace ends repeat these edges as literals: the tracker at y 175 with height 80 ends at 215,
// where the trace to SYNTH OSC starts, and that chip's top edge is 330 - 35 = 295. drawBoard also
// picks rows by index, 0 to 6 in a loop and 7 later, so a new or reordered row changes what is
// drawn when.
const ChipRow chipRows[] = {
    { { 826.0f, 175.0f }, 50.0f, 80.0f, "QV-TRK", "TRACKER", { -2.0f, -54.0f } },
    { { 826.0f, 330.0f }, 50.0f, 70.0f, "SYNTH OSC", "", { 0.0f, 0.0f } },
    { { 826.0f, 540.0f }, 50.0f, 60.0f, "QV-ENV", "DYNAMICS", { -2.0f, -44.0f } },
    { { 375.0f, 280.0f }, 70.0f, 26.0f, "CD4013", "DIVIDERS", { 95.0f, 8.0f } },
    { { 225.0f, 415.0f }, 80.0f, 28.0f, "LADDER", "FILTER", { 0.0f, -24.0f } },
    { { 525.0f, 553.0f }, 70.0f, 26.0f, "QV-EG", "ENVELOPE", { 0.0f, 24.0f } },
    { { 225.0f, 553.0f }, 70.0f, 26.0f, "QV-LFO", "LFO", { -52.0f, 0.0f } },
    { { 525.0f, 720.0f }, 60.0f, 26.0f, "TL072", "DRIVE", { 0.0f, 26.0f } },
};

void drawChipRow (juce::Graphics& g, const ChipRow& chip)
{
    drawChip (g, chip.centre, chip.width, chip.height, chip.partNumber, chip.label, chip.labelOffset);
}

// The chamfer of 10 is an upper limit; makeTracePath shortens it on short segments.
void drawAudioTrace (juce::Graphics& g, const std::vector<Pt>& points)
{
    drawTrace (g, makeTracePath (points, 10.0f), true);
}

void drawControlTrace (juce::Graphics& g, const std::vector<Pt>& points)
{
    drawTrace (g, makeTracePath (points, 10.0f), false);
}

void fillDisc (juce::Graphics& g, Pt centre, float diameter)
{
    g.fillEllipse (centre.x - diameter / 2, centre.y - diameter / 2, diameter, diameter);
}

// Audio path: input bus, voices, their sum into the filter, drive, mix, level,
// footswitch, output; the clean bass runs from the input bus straight to MIX.
void drawAudioTraces (juce::Graphics& g)
{
    // Knob traces stop this far from the knob's centre, which is the body radius of a footprint at
    // scale 1.
    const float p = padOffset;
    const auto bass = knobPosition ("bass");
    const auto square = knobPosition ("square");
    const auto sub = knobPosition ("sub");
    const auto synth = knobPosition ("synth");
    const auto mix = knobPosition ("mix");
    const auto level = knobPosition ("level");

    // The input bus leaves the jack's left side, climbs the column at x 796 and turns along y 258
    // to the bass knob. The next three traces branch off it to the dividers, the tracker and the
    // dynamics chip.
    drawAudioTrace (g, { { 806, 415 }, { 796, 415 }, { 796, 258 }, { bass.x, 258 }, { bass.x, bass.y + p } });
    drawAudioTrace (g, { { 375, 258 }, { 375, 267 } });
    drawAudioTrace (g, { { 796, 258 }, { 796, 175 }, { 801, 175 } });
    drawAudioTrace (g, { { 796, 415 }, { 796, 540 }, { 801, 540 } });
    drawAudioTrace (g, { { 340, 280 }, { square.x, 280 }, { square.x, square.y + p } });
    drawAudioTrace (g, { { 410, 280 }, { sub.x, 280 }, { sub.x, sub.y + p } });
    drawAudioTrace (g, { { 826, 215 }, { 826, 295 } });
    drawAudioTrace (g, { { 801, 310 }, { synth.x + 12, 310 }, { synth.x + 12, synth.y + p } });

    // Each voice leaves its knob 14 left of centre and drops to the summing line at y 300, which
    // the next trace carries on to the filter's left edge at 225 - 40 = 185. The synth voice
    // enters 12 right of centre, so its two traces stay apart.
    for (const auto& voice : { bass, square, sub, synth })
        drawAudioTrace (g, { { voice.x - 14, voice.y + p }, { voice.x - 14, 300 } });

    drawAudioTrace (g, { { synth.x - 14, 300 }, { 120, 300 }, { 120, 415 }, { 185, 415 } });
    drawAudioTrace (g, { { 265, 415 }, { 390, 415 }, { 390, 672 }, { 525, 672 }, { 525, 707 } });
    drawAudioTrace (g, { { 559, 720 }, { mix.x, 720 }, { mix.x, mix.y + p } });
    drawAudioTrace (g, { { mix.x + p, mix.y }, { level.x - p, level.y } });
    // The level knob feeds the footswitch's right pad column at x 484; the bypassed signal leaves
    // from the left column at x 416 and ends at 96, 30 right of the output jack's centre.
    drawAudioTrace (g, { { level.x, level.y + p }, { level.x, 760 }, { 484, 760 } });
    drawAudioTrace (g, { { 416, 760 }, { 96, 760 }, { 96, 415 } });
    drawAudioTrace (g, { { 796, 540 }, { 796, 575 }, { mix.x + 10, 575 }, { mix.x + 10, mix.y - p } });
}

// Control path: the filter, envelope, LFO, synth and divider controls to their
// chips, the gate knob to the tracker and the tracker to the gate lamp.
void drawControlTraces (juce::Graphics& g)
{
    const float p = padOffset;
    const auto filterMode = knobPosition ("filterMode");
    const auto cutoff = knobPosition ("cutoff");
    const auto resonance = knobPosition ("resonance");
    const auto attack = knobPosition ("attack");
    const auto sweep = knobPosition ("sweep");
    const auto decay = knobPosition ("decay");
    const auto lfoRate = knobPosition ("lfoRate");
    const auto lfoDepth = knobPosition ("lfoDepth");
    const auto wave = knobPosition ("wave");
    const auto subMode = knobPosition ("subMode");

    // The MODE selector's footprint is the small one; its trace ends at its
    // scaled body radius, which is fixed here rather than read from the table.
    constexpr float modeOffset = padOffset * 0.55f;

    drawControlTrace (g, { { 801, 555 }, { 826, 555 }, { 560, 555 } });
    // Envelope to filter. It crosses the filter's output column at x 390, where drawVias puts a
    // via at y 553.
    drawControlTrace (g, { { 490, 553 }, { 372, 553 }, { 372, 428 }, { 265, 428 } });
    drawControlTrace (g, { { 243, 540 }, { 243, 429 } });
    drawControlTrace (g, { { filterMode.x, filterMode.y - modeOffset }, { 225, 429 } });
    // Cutoff and resonance share the row at y 440 but enter the filter's lower edge at x 200 and
    // 250, either side of the MODE trace at 225.
    drawControlTrace (g, { { cutoff.x, cutoff.y - p }, { cutoff.x, 440 }, { 200, 440 }, { 200, 429 } });
    drawControlTrace (g, { { resonance.x, resonance.y - p }, { resonance.x, 440 }, { 250, 440 }, { 250, 429 } });
    drawControlTrace (g, { { attack.x, attack.y + p }, { attack.x, 530 }, { 505, 530 }, { 505, 540 } });
    drawControlTrace (g, { { sweep.x, sweep.y + p }, { sweep.x, 530 }, { 545, 530 }, { 545, 540 } });
    // Decay runs at y 536 instead of 530, which keeps it apart from the attack and sweep row, and
    // enters at the chip's right end, 525 + 35 = 560.
    drawControlTrace (g, { { decay.x, decay.y + p }, { decay.x, 536 }, { 560, 536 }, { 560, 545 } });
    drawControlTrace (g, { { lfoRate.x, lfoRate.y - p }, { 195, 566 } });
    drawControlTrace (g, { { lfoDepth.x, lfoDepth.y - p }, { 255, 566 } });

    // These four knobs drop onto a common line at y 392. The trace after the loop draws that line
    // from wave.x to x 810 and up to the oscillator chip, so a knob placed outside that span would
    // hang loose.
    for (const char* id : { "wave", "octave", "detune", "glide" })
    {
        const auto knob = knobPosition (id);
        drawControlTrace (g, { { knob.x, knob.y + p }, { knob.x, 392 } });
    }

    drawControlTrace (g, { { wave.x, 392 }, { 810, 392 }, { 810, 365 } });
    drawControlTrace (g, { { subMode.x, subMode.y + p }, { subMode.x, 272 }, { 410, 272 } });
    // The gate knob's end is a literal here, not a table lookup, so it does not follow a change in
    // the control table.
    drawControlTrace (g, { { 738, 84 }, { 738, 110 }, { 808, 110 }, { 808, 135 } });
    drawControlTrace (g, { { 844, 135 }, { 844, 90 }, { 820, 72 } });
}

void drawVias (juce::Graphics& g)
{
    // Here the common control line at y 392 crosses the input column at x 796. The vias at y 258
    // lie on the height of the input bus and take their x from the knobs, so they move with the
    // traces.
    drawVia (g, { 796, 392 });
    drawVia (g, { knobPosition ("square").x, 258 });
    drawVia (g, { knobPosition ("sub").x, 258 });
    drawVia (g, { knobPosition ("synth").x - 14, 258 });
    drawVia (g, { 390, 553 });
    drawVia (g, { knobPosition ("subMode").x, 258 });
}

void drawFluxSpots (juce::Graphics& g)
{
    // The first eight points repeat the centres in chipRows, the next two are the jacks and (450,
    // 752) is the middle footswitch pad. Moving any of those parts means changing its point here
    // too.
    const auto bass = knobPosition ("bass");
    const auto mix = knobPosition ("mix");
    const auto level = knobPosition ("level");
    drawFluxResidue (g, { { 826, 175 }, { 826, 330 }, { 826, 540 }, { 375, 280 }, { 225, 415 },
                          { 525, 553 }, { 225, 553 }, { 525, 720 }, { 836, 415 }, { 66, 415 },
                          { 450, 752 }, { bass.x, bass.y + 40 }, { mix.x, mix.y + 40 },
                          { level.x, level.y + 40 } });
}

void drawKnobFootprints (juce::Graphics& g)
{
    // Only rows that show a legend get a footprint. A row with choices is drawn as a rotary
    // switch, and the body grows with the knob's scale.
    for (const auto& row : controlLayout())
        if (row.showLegend)
            drawPotFootprint (g, { row.x, row.y }, row.scale * padOffset, row.caption, ! row.choices.empty());
}

void drawResistors (juce::Graphics& g)
{
    drawResistor (g, { 505, 158 }, 0.0f,
                  { juce::Colour (0xff8b4513), juce::Colour (0xff000000), juce::Colour (0xffd4a017), juce::Colour (0xffc0a060) },
                  false);
    drawResistor (g, { 505, 190 }, 0.0f,
                  { juce::Colour (0xffff0000), juce::Colour (0xffff0000), juce::Colour (0xff8b4513), juce::Colour (0xffc0a060) },
                  false);
    drawResistor (g, { 690, 700 }, 0.35f,
                  { juce::Colour (0xffffa500), juce::Colour (0xffffa500), juce::Colour (0xffff0000), juce::Colour (0xffc0a060) },
                  false);
    // The only scorched resistor; it lies close to the stain centre (550, 705) that drawBoard
    // hands to the wear pass.
    drawResistor (g, { 575, 686 }, 0.0f,
                  { juce::Colour (0xffffff00), juce::Colour (0xff6a0dad), juce::Colour (0xffff0000), juce::Colour (0xffc0a060) },
                  true);
}

// Used for both the switches and their lamps, so a section gets either both or neither.
bool hasToggle (const PanelSection& section)
{
    return section.toggleParamId != nullptr;
}

// A section's on/off switch sits at the right end of its frame's top edge.
void drawSectionSwitches (juce::Graphics& g)
{
    for (const auto& section : panelSections())
    {
        if (! hasToggle (section))
            continue;

        // The trace links the switch to its lamp, which drawLampFootprints places separately at x1
        // - 11. With x1 = 500 the switch is at 527 and the trace ends at 527 - 38 = 489, the
        // lamp's x, and 9 below its centre, on the ring. Change the offsets in both functions
        // together.
        const Pt s { section.x1 + 27.0f, section.y - 66.0f };
        drawControlTrace (g, { { s.x - 9, s.y + 14 }, { s.x - 38, s.y + 14 }, { s.x - 38, s.y + 9 } });
        drawToggleFootprint (g, s, true);
    }
}

void drawFootswitch (juce::Graphics& g)
{
    // Three columns 34 apart and three rows 16 apart: i = 5 gives column 2, row 1, so the pad at
    // (484, 752).
    for (int i = 0; i < 9; ++i)
        drawSolderPad (g, { 416.0f + 34.0f * (float) (i % 3), 736.0f + 16.0f * (float) (i / 3) }, 11.0f);

    g.setColour (juce::Colour (0xcce9e6d6));
    g.drawRect (juce::Rectangle<float> (400, 724, 100, 56), 1.2f);
    drawSilkLabel (g, "BYPASS", { 400, 707, 100, 14 }, 11.0f, juce::Justification::centred, true);
}

void drawLampFootprint (juce::Graphics& g, Pt centre)
{
    g.setColour (juce::Colour (0xcce9e6d6));
    g.drawEllipse (centre.x - 9, centre.y - 9, 18, 18, 1.2f);
    g.setColour (juce::Colour (0xffb32a1c));
    fillDisc (g, centre, 11.0f);
}

void drawLampFootprints (juce::Graphics& g)
{
    drawLampFootprint (g, { 450, 700 }); // power
    drawLampFootprint (g, { 812, 64 });  // gate
    for (const auto& section : panelSections())
        if (hasToggle (section))
            drawLampFootprint (g, { section.x1 - 11.0f, section.y - 66.0f });
}

void drawVignette (juce::Graphics& g, juce::Rectangle<float> board)
{
    const auto centre = board.getCentre();
    juce::ColourGradient shade (juce::Colour (0x00000000), centre.x, centre.y,
                                juce::Colour (0x73000000), board.getX(), board.getY(), true);
    // The shade stays fully transparent for 60 percent of the way from the centre to a corner and
    // only then darkens, so the middle of the board keeps its colours.
    shade.addColour (0.6, juce::Colour (0x00000000));
    g.setGradientFill (shade);
    g.fillRoundedRectangle (board, 16.0f);

    // A second, very faint light film over the whole board, on top of everything drawn so far.
    g.setColour (juce::Colour (0x0dd8d2bf));
    g.fillRoundedRectangle (board, 16.0f);
}

void drawBoardTexts (juce::Graphics& g)
{
    const auto left = juce::Justification::centredLeft;
    drawSilkLabel (g, "MARLEK  MAIN BOARD  REV. B", { 70, 52, 300, 16 }, 13.0f, left, true);
    drawSilkLabel (g, "TESSEL MOOR", { 70, 70, 200, 14 }, 11.0f, left, false);

    // The legend bars are 6 and 2.2 high, the trace widths used in drawTrace, and both are centred
    // on y 778 like their texts. Keep them in step with those widths.
    g.setColour (juce::Colour (copperColour));
    g.fillRect (560.0f, 775.0f, 26.0f, 6.0f);
    drawSilkLabel (g, "AUDIO", { 592, 771, 60, 14 }, 11.0f, left, true);

    g.setColour (juce::Colour (controlTraceColour));
    g.fillRect (657.0f, 776.9f, 26.0f, 2.2f);
    drawSilkLabel (g, "CONTROL", { 689, 771, 80, 14 }, 11.0f, left, true);

    drawSilkLabel (g, "CLICK TO CLOSE", { 70, 772, 140, 14 }, 10.0f, left, false);
}
} // namespace

// Replaces each inner corner by a slanted cut. An empty list gives an empty path, and two points
// give a straight line because the loop does not run.
juce::Path makeTracePath (const std::vector<juce::Point<float>>& points, float chamfer)
{
    juce::Path path;
    if (points.empty())
        return path;

    path.startNewSubPath (points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const auto previous = points[i - 1];
        const auto corner = points[i];
        const auto next = points[i + 1];
        const auto in = corner - previous;
        const auto out = next - corner;
        const float inLength = std::hypot (in.x, in.y);
        const float outLength = std::hypot (out.x, out.y);

        // A repeated point has no direction to cut along; keep the corner.
        if (inLength <= 0.0f || outLength <= 0.0f)
        {
            path.lineTo (corner);
            continue;
        }

        // Taking at most half a segment keeps the cuts at its two ends from overlapping. For (796,
        // 258), (796, 175), (801, 175) and chamfer 10, the cuts are 10 and 2.5, so the path goes
        // through (796, 185) and (798.5, 175).
        const float cutIn = std::min (inLength / 2.0f, chamfer);
        const float cutOut = std::min (outLength / 2.0f, chamfer);
        path.lineTo (corner - in / inLength * cutIn);
        path.lineTo (corner + out / outLength * cutOut);
    }
    path.lineTo (points.back());
    return path;
}

void drawTrace (juce::Graphics& g, const juce::Path& path, bool isAudio)
{
    const float width = isAudio ? 6.0f : 2.2f;
    const auto stroke = [] (float thickness)
    {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    };

    // The collected outline has the copper's width without the shadow. createStrokedPath replaces
    // its target's contents, so each trace needs its own temporary path before being appended.
    if (traceCollector != nullptr)
    {
        juce::Path outline;
        stroke (width).createStrokedPath (outline, path, {}, 1.0f);
        traceCollector->addPath (outline);
    }

    // The shadow goes first and is 2 wider, leaving a dark rim 1 unit wide on each side of the
    // copper.
    g.setColour (juce::Colour (0x59000000));
    g.strokePath (path, stroke (width + 2.0f));
    g.setColour (juce::Colour (isAudio ? copperColour : controlTraceColour));
    g.strokePath (path, stroke (width));
}

void SignalFlowPanel::drawBoard (juce::Graphics& g)
{
    const auto board = bodyArea.reduced (14.0f);

    g.fillAll (juce::Colour (holeColour));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8e8c86), bodyArea.getTopLeft(),
                                             juce::Colour (0xff4d4c48), bodyArea.getBottomRight(), false));
    g.fillRoundedRectangle (bodyArea, 28.0f);

    const juce::Colour mask (boardGreen);
    g.setGradientFill (juce::ColourGradient (mask.brighter (0.08f), board.getTopLeft(),
                                             mask.darker (0.15f), board.getBottomRight(), false));
    g.fillRoundedRectangle (board, 16.0f);

    // The inner disc has the background colour, so the hole looks drilled through and leaves a
    // copper ring 5 wide.
    for (const Pt hole : { Pt { 48, 44 }, Pt { 852, 44 }, Pt { 48, 782 }, Pt { 852, 782 } })
    {
        g.setColour (juce::Colour (copperColour));
        fillDisc (g, hole, 22.0f);
        g.setColour (juce::Colour (holeColour));
        fillDisc (g, hole, 12.0f);
    }

    drawBoardWear (g, board, { 550, 705 });

    // Collect the outlines of the traces drawn now, so the tarnish lands on copper only.
    juce::Path traceOutlines;
    // Traces drawn after the reset below, those of the LFO sync and section switches, are not in
    // the path and so get no tarnish.
    traceCollector = &traceOutlines;
    drawAudioTraces (g);
    drawSilkLabel (g, "CLEAN", { 670, 559, 60, 12 }, 10.5f, juce::Justification::centred, true);
    drawControlTraces (g);
    drawVias (g);
    traceCollector = nullptr;
    drawTraceTarnish (g, traceOutlines, board);

    {
        // The blotch pass relies on its caller for clipping; the saved state ends with this block,
        // so later parts are not clipped.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (board.toNearestInt());
        drawMaskBlotches (g, board);
    }

    drawFluxSpots (g);
    // Knobs and chips come after the traces, so their bodies cover any trace ends beneath them.
    drawKnobFootprints (g);

    for (int i = 0; i < 7; ++i)
        drawChipRow (g, chipRows[i]);

    drawResistors (g);

    drawElectrolytic (g, { 262, 140 }, 17.0f, juce::Colour (0xff1f3f7a));
    drawElectrolytic (g, { 330, 722 }, 13.0f, juce::Colour (0xff1a1a1a));
    drawElectrolytic (g, { 690, 170 }, 11.0f, juce::Colour (0xff1f3f7a));
    drawDiscCap (g, { 720, 735 });
    drawDiscCap (g, { 440, 150 });

    drawToggleFootprint (g, { 225, 616 }, false); // LFO sync
    drawControlTrace (g, { { 239, 607 }, { 239, 580 }, { 237, 580 }, { 237, 566 } });

    drawChipRow (g, chipRows[7]);

    drawDiode (g, { 617, 736 }, 0.0f);
    // Turned half a circle against the diode above it, so the pair points in opposite directions.
    drawDiode (g, { 617, 748 }, juce::MathConstants<float>::pi);

    drawSectionSwitches (g);

    drawJack (g, { 836, 415 }, true, "INPUT");
    drawJack (g, { 66, 415 }, false, "OUTPUT");

    drawFootswitch (g);
    drawLampFootprints (g);

    drawWire (g, { 262, 566 }, { 322, 604 }, 26.0f);
    drawGlueBlob (g, { 830, 440 });
    drawBoardDust (g, board);
    // Beetle, cobweb and texts follow the vignette and are therefore not darkened by it.
    drawVignette (g, board);
    drawBeetle (g, { 238, 712 }, 0.6f);
    drawCobweb (g, board.getBottomLeft(), 175.0f);

    drawBoardTexts (g);
}
} // namespace marlek::gui
