// Every painted view, rendered headless at fixed sizes and compared pixel by
// pixel with its approved image (ApprovedImages.h). MARLEK_APPROVE=1 writes
// the approved images instead (bash scripts/marlek.sh approve).
#include "ApprovedImages.h"
#include "GuiTestSupport.h"
#include "HeadlessWindow.h"
#include "PedalViewProbe.h"
#include "PedalViewTestSupport.h"

#include "gui/AboutPanel.h"
#include "gui/MarlekAudioProcessorEditor.h"
#include "gui/manual/SignalFlowPanel.h"

#include <gtest/gtest.h>

#include <functional>

using Probe = PedalViewProbe;
using marlek::test::automate;
using marlek::test::matchesApprovedImage;

namespace
{
// The pedal view painted alone at a pixel density, as a display of that density shows it.
juce::Image paintPedalView (PedalView& view, float density)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (900.0f * density), juce::roundToInt (826.0f * density), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (density));
    view.paint (g);
    return image;
}

// The whole editor with its children, as the host's window draws it at density 1.
juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}

// A mouse drag on a component from one of its points to another.
juce::MouseEvent dragEvent (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
{
    const auto now = juce::Time (1000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), to, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             now, from, now, 1, false);
}
} // namespace

// The face as the pedal view paints it: rendered at the display's density and
// drawn one image pixel to one display pixel. At density 2 the top-left
// quarter (badge, title, a screw, the enclosure's corner, edge and shadow, the
// first knob rows) stands for the whole, which keeps the file small. At 1.25,
// common on laptops, the face is rendered 1125 x 1032 (826 x 1.25 rounds to
// the even 1032) and stretched half a pixel to the view's height; the
// bottom-right quarter (last knob rows, a screw, the bottom edge, where that
// stretch is largest) stands for the whole.
TEST (ApprovedImages, face)
{
    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    PedalView view (processor);

    const struct
    {
        const char* name;
        float density;
        juce::Rectangle<int> area;
    } cases[] {
        { "face-scale-1", 1.0f, { 0, 0, 900, 826 } },
        { "face-scale-2-top-left", 2.0f, { 0, 0, 900, 826 } },
        { "face-scale-1.25-bottom-right", 1.25f, { 562, 516, 563, 516 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = paintPedalView (view, c.density);
        EXPECT_TRUE (matchesApprovedImage (image.getClippedImage (c.area), c.name));
    }
}

// The editor at its opening size, 720 x 660, in the states a player sees.
// A case may leave something to undo after the snapshot.
TEST (ApprovedImages, editorStates)
{
    using Undo = std::function<void()>;
    const struct
    {
        const char* name;
        std::function<Undo (MarlekAudioProcessor&, MarlekAudioProcessorEditor&)> prepare;
    } cases[] {
        { "editor-default", [] (auto&, auto&) { return Undo(); } },
        { "editor-power-off", [] (auto& p, auto&) { automate (p, "enabled", 0.0f); return Undo(); } },
        { "editor-filter-off", [] (auto& p, auto&) { automate (p, "filterOn", 0.0f); return Undo(); } },
        { "editor-lfo-sync-division-knob",
          [] (auto& p, auto&)
          {
              // The division knob turned well away from where the hidden rate knob points.
              automate (p, "lfoDivision", 1.0f);
              automate (p, "lfoSync", 1.0f);
              return Undo();
          } },
        { "editor-note-lamp-lit", [] (auto& p, auto&) { p.engine.gateLedOn.store (true); return Undo(); } },
        { "editor-knob-dragged",
          [] (auto&, auto& e)
          {
              // CUTOFF dragged 60 pixels up: the value bubble shows beside it while held.
              auto& knob = Probe::knob (e.getPedalView(), "cutoff");
              const juce::Point<float> centre (46.0f, 46.0f);
              knob.mouseDown (dragEvent (knob, centre, centre));
              knob.mouseDrag (dragEvent (knob, centre, centre.translated (0.0f, -60.0f)));
              return Undo();
          } },
        { "editor-switches-held",
          [] (auto&, auto& e)
          {
              // Held down, the footswitch cap sinks; the toggle levers only brighten their balls.
              auto& v = e.getPedalView();
              Probe::footswitch (v).setState (juce::Button::buttonDown);
              Probe::lfoSyncSwitch (v).setState (juce::Button::buttonDown);
              Probe::filterToggle (v).setState (juce::Button::buttonDown);
              return Undo();
          } },
        { "editor-switches-hovered",
          [] (auto&, auto& e)
          {
              Probe::footswitch (e.getPedalView()).setState (juce::Button::buttonOver);
              Probe::lfoSyncSwitch (e.getPedalView()).setState (juce::Button::buttonOver);
              return Undo();
          } },
        { "editor-preset-strip-hovered",
          [] (auto&, auto& e)
          {
              // Only a component on the desktop can be under the pointer: the
              // editor goes into a window for this case.
              auto window = std::make_shared<marlek::test::HeadlessWindow> (e);
              auto& bar = Probe::presetBar (e.getPedalView());
              window->hoverAt (e.getLocalPoint (&bar, juce::Point<float> (158.0f, 20.0f)));
              EXPECT_TRUE (bar.isMouseOver (false));
              return Undo ([window] {});
          } },
    };

    marlek::test::NoCursorLookAndFeel noCursor;
    juce::LookAndFeel::setDefaultLookAndFeel (&noCursor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        marlek::test::QuietFeed quietFeed;
        MarlekAudioProcessor processor;
        MarlekAudioProcessorEditor editor (processor);
        const auto undo = c.prepare (processor, editor);
        editor.timerCallback();
        const auto image = snapshot (editor);
        if (juce::String (c.name) == "editor-default")
            EXPECT_TRUE (matchesApprovedImage (image, c.name));
        else
            EXPECT_TRUE (marlek::test::matchesApprovedChanges (image, c.name, "editor-default"));
        if (undo)
            undo();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// The two overlays alone, over the transparent pedal view area they cover.
TEST (ApprovedImages, overlays)
{
    const struct
    {
        const char* name;
        std::function<juce::Image()> render;
    } cases[] {
        { "about-card",
          []
          {
              marlek::gui::AboutPanel card ("VST3");
              card.setBounds (0, 0, 900, 826);
              card.show();
              return marlek::test::renderComponent (card);
          } },
        { "manual-page",
          []
          {
              marlek::gui::SignalFlowPanel panel;
              panel.setBounds (0, 0, 900, 826);
              panel.show();
              return marlek::test::renderComponent (panel);
          } },
        { "circuit-board-page",
          []
          {
              marlek::gui::SignalFlowPanel panel;
              panel.setBounds (0, 0, 900, 826);
              panel.show();
              panel.mouseUp (marlek::test::mouseEventAt (panel, { 545.0f, 28.0f })); // the UNDER THE LID tab
              return marlek::test::renderComponent (panel);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (matchesApprovedImage (c.render(), c.name));
    }
}
