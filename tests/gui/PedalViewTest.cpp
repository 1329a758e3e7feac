/*
 * Builds the pedal view over a real processor, with no window, and checks its layout, stacking,
 * knobs, switches, lamps, overlays and clean-up. Most tests share one fixture, reach the view's
 * child components through the probe, then change a parameter or hand a component a mouse event
 * and read the result on the other side. Parameter and knob follow each other within the call, so
 * those checks need no message loop, while a triggered button click does. The lamps and the swap
 * of the two rate knobs are read after a hand-made call to refresh(). Positions are in the pedal's
 * own 900 x 826 space.
 */
#include "GuiTestSupport.h"
#include "PedalViewProbe.h"
#include "PedalViewTestSupport.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

using Probe = PedalViewProbe;
using marlek::test::automate;
using marlek::test::parameter;

namespace
{
// JUCE measures rotary angles clockwise from twelve o'clock, so a full turn points straight up
// again. Selector angles are written around it, which keeps the positions left of the top positive
// and the start below the end.
constexpr double twoPi = juce::MathConstants<double>::twoPi;

struct PedalFixture : ::testing::Test
{
    // Members are built in this order and destroyed in reverse: the feed must exist before the
    // view takes its share of it, and the processor must outlive the view that refers to it.
    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    // Held by pointer so that a test can destroy the view, or build a second one, while the
    // processor lives on.
    std::unique_ptr<PedalView> view = std::make_unique<PedalView> (processor);
};

using PedalViewTest = PedalFixture;

// The angle a knob shows for a slider value, as JUCE's rotary slider computes it.
double angleFor (juce::Slider& s, double value)
{
    // Runs linearly from the start to the end angle by the value's share of the range. For octave,
    // value 1 of 0 to 3 gives 5.458 + 1/3 x 1.65 = 6.008, which is 0.275 left of straight up.
    const auto rotary = s.getRotaryParameters();
    return rotary.startAngleRadians + s.valueToProportionOfLength (value) * (rotary.endAngleRadians - rotary.startAngleRadians);
}
} // namespace

TEST_F (PedalViewTest, placesEveryControlAtItsDesignBounds)
{
    EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (0, 0, 900, 826));
    // Asserted rather than expected, as a wrong count makes the rest of the layout meaningless.
    // The stacking test counts on the same 22.
    ASSERT_EQ (Probe::knobCount (*view), 22u);

    // RATE and division share one place because only one of them shows at a time. Lamp boxes
    // include room for the glow and so overlap their neighbours: the FILTER lamp reaches x = 319
    // while its switch starts at 299.
    const struct
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    } cases[] {
        { "BASS", &Probe::knob (*view, "bass"), { 104, 162, 92, 92 } },
        { "LEVEL", &Probe::knob (*view, "level"), { 704, 576, 92, 92 } },
        { "MODE", &Probe::knob (*view, "filterMode"), { 200, 463, 51, 51 } },
        { "GATE", &Probe::knob (*view, "gate"), { 710, 36, 55, 55 } },
        { "RATE", &Probe::knob (*view, "lfoRate"), { 104, 576, 92, 92 } },
        { "division", &Probe::knob (*view, "lfoDivision"), { 104, 576, 92, 92 } },
        { "LFO sync", &Probe::lfoSyncSwitch (*view), { 205, 588, 40, 56 } },
        { "FILTER switch", &Probe::filterToggle (*view), { 299, 398, 56, 40 } },
        { "FILTER lamp", &Probe::filterLamp (*view), { 259, 388, 60, 60 } },
        { "footswitch", &Probe::footswitch (*view), { 405, 707, 90, 90 } },
        { "power lamp", &Probe::powerLed (*view), { 420, 670, 60, 60 } },
        { "note lamp", &Probe::gateLed (*view), { 782, 34, 60, 60 } },
        { "preset strip", &Probe::presetBar (*view), { 58, 690, 316, 40 } },
        { "news strip", &Probe::newsTape (*view), { 526, 690, 316, 40 } },
        { "MANUAL tape", &Probe::manualTape (*view), { 736, 108, 112, 26 } },
        { "badge", &Probe::badge (*view), { 54, 46, 168, 44 } },
        { "about card", &Probe::aboutPanel (*view), { 0, 0, 900, 826 } },
        { "manual", &Probe::signalFlowPanel (*view), { 0, 0, 900, 826 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Bounds are relative to the parent, so they prove a place on the pedal only together with
        // the parent check that follows.
        EXPECT_EQ (c.component->getBounds(), c.bounds);
        EXPECT_EQ (c.component->getParentComponent(), view.get());
    }
    EXPECT_EQ (Probe::sectionSwitchCount (*view), 1u);
    EXPECT_TRUE (Probe::filterToggle (*view).isSideways());
    EXPECT_FALSE (Probe::lfoSyncSwitch (*view).isSideways());
    EXPECT_EQ (Probe::manualTape (*view).getText(), "MANUAL");
    // JUCE skips painting whatever lies behind an opaque component, so the view's paint has to
    // cover its whole area.
    EXPECT_TRUE (view->isOpaque());
}

TEST_F (PedalViewTest, childrenStackInTheOrderTheyWereAddedWithTheOverlaysOnTop)
{
    const auto index = [this] (juce::Component& c) { return view->getIndexOfChildComponent (&c); };
    EXPECT_EQ (index (Probe::knob (*view, "bass")), 0);
    EXPECT_EQ (index (Probe::knob (*view, "gate")), 21);
    const juce::Component* order[] {
        &Probe::lfoSyncSwitch (*view), &Probe::filterLamp (*view), &Probe::filterToggle (*view), &Probe::footswitch (*view),
        &Probe::powerLed (*view), &Probe::gateLed (*view), &Probe::presetBar (*view), &Probe::newsTape (*view),
        &Probe::manualTape (*view), &Probe::badge (*view), &Probe::aboutPanel (*view), &Probe::signalFlowPanel (*view),
    };
    // The knobs take indices 0 to 21, so the other twelve children run from 22 to 33. JUCE paints
    // children in index order and hit-tests from the last one back, so the two overlays at 32 and
    // 33 cover everything else.
    for (int i = 0; i < (int) std::size (order); ++i)
        EXPECT_EQ (view->getChildComponent (22 + i), order[i]) << "child " << 22 + i;
    EXPECT_EQ (view->getNumChildComponents(), 34);
    EXPECT_FALSE (Probe::aboutPanel (*view).isVisible());
    EXPECT_FALSE (Probe::signalFlowPanel (*view).isVisible());
}

TEST_F (PedalViewTest, knobsHaveTheirRotaryRangeDragSensitivityAndKind)
{
    for (const auto& row : PedalView::controlLayout())
    {
        SCOPED_TRACE (row.paramId);
        auto& knob = Probe::knob (*view, row.paramId);
        const auto rotary = knob.getRotaryParameters();
        // A layout row with choices is a stepped selector; one without is a continuous knob.
        const bool selector = ! row.choices.empty();
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE (rotary.stopAtEnd);
        // A property that was never set reads as false, so a continuous knob passes without
        // carrying one.
        EXPECT_EQ ((bool) knob.getProperties()["selector"], selector);
        // getLookAndFeel() also searches the parents, so this holds whether the look is set on the
        // knob or on a component above it.
        EXPECT_NE (dynamic_cast<marlek::gui::PedalLookAndFeel*> (&knob.getLookAndFeel()), nullptr);
        if (! selector)
        {
            // These are 1.25 pi and 2.75 pi: a sweep of 270 degrees, 135 to either side of
            // straight up.
            EXPECT_NEAR (rotary.startAngleRadians, 3.926991, 1e-5);
            EXPECT_NEAR (rotary.endAngleRadians, 8.63938, 1e-5);
            // The sensitivity is the drag in pixels that covers the full range, so 55 pixels move
            // this knob by a quarter.
            EXPECT_EQ (knob.getMouseDragSensitivity(), 220);
        }
        else if (row.choices.size() == 3)
        {
            // Three positions have two gaps of 0.55, which is 2 pi plus and minus 0.55. The 180
            // pixels of drag come to 90 per step.
            EXPECT_NEAR (rotary.startAngleRadians, 5.733185, 1e-5);
            EXPECT_NEAR (rotary.endAngleRadians, 6.833186, 1e-5);
            EXPECT_EQ (knob.getMouseDragSensitivity(), 180);
        }
        else
        {
            // Four positions have three gaps of 0.55, or 1.65 in all, centred on 2 pi. The 240
            // pixels come to 80 per step. Any selector without exactly three choices is held to
            // these numbers.
            EXPECT_NEAR (rotary.startAngleRadians, 5.458185, 1e-5);
            EXPECT_NEAR (rotary.endAngleRadians, 7.108186, 1e-5);
            EXPECT_EQ (knob.getMouseDragSensitivity(), 240);
        }
    }
}

TEST_F (PedalViewTest, selectorPositionsLie055RadiansApartAroundStraightUp)
{
    // With an odd number of positions the middle one points straight up; with octave's four, the
    // top falls halfway between the second and the third.
    const struct
    {
        const char* id;
        std::vector<double> angles;
    } cases[] {
        { "subMode", { twoPi - 0.55, twoPi, twoPi + 0.55 } },
        { "filterMode", { twoPi - 0.55, twoPi, twoPi + 0.55 } },
        { "octave", { twoPi - 0.825, twoPi - 0.275, twoPi + 0.275, twoPi + 0.825 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& knob = Probe::knob (*view, c.id);
        for (size_t position = 0; position < c.angles.size(); ++position)
        {
            // The value passed is the choice's index, not a 0 to 1 proportion: position 2 must
            // read back from the knob as 2.0.
            automate (processor, c.id, (float) position);
            EXPECT_DOUBLE_EQ (knob.getValue(), (double) position);
            EXPECT_NEAR (angleFor (knob, knob.getValue()), c.angles[position], 1e-5) << "position " << position;
        }
    }
}

TEST_F (PedalViewTest, movingAKnobSetsItsParameterAndAParameterChangeMovesTheKnob)
{
    for (const auto& row : PedalView::controlLayout())
    {
        SCOPED_TRACE (row.paramId);
        auto& knob = Probe::knob (*view, row.paramId);
        auto& param = parameter (processor, row.paramId);
        EXPECT_DOUBLE_EQ (knob.getMinimum(), param.getNormalisableRange().start);
        EXPECT_DOUBLE_EQ (knob.getMaximum(), param.getNormalisableRange().end);

        // A synchronous notification runs the listeners before the call returns, so the parameter
        // can be read at once.
        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (param.getValue(), 1.0f);
        EXPECT_FLOAT_EQ (processor.valueTreeState.getRawParameterValue (row.paramId)->load(), param.getNormalisableRange().end);

        // The knob stands at its maximum here, so reading the minimum next shows that the
        // parameter really moved it.
        param.setValueNotifyingHost (0.0f);
        EXPECT_DOUBLE_EQ (knob.getValue(), knob.getMinimum());
    }
}

// A host builds a new editor each time its window opens, so a view may be
// built while its knobs stand away from their defaults: a reset must still go
// to the default, not to where the knob stood when the view was built.
TEST_F (PedalViewTest, doubleClickAndAltClickReturnEveryKnobToItsDefault)
{
    // Picks the end of the range farther from the default: a default of 0.8 gives 0, and 0.5 gives
    // 1. The distance is at least half the range, so a reset always has something to do.
    const auto farFromDefault = [] (juce::RangedAudioParameter& param) { return param.getDefaultValue() > 0.5f ? 0.0f : 1.0f; };
    // The order matters: the first two cases use the fixture's view, built at the defaults, and
    // the later ones replace it.
    const struct
    {
        const char* what;
        bool buildAfterMoves, altClick;
    } cases[] {
        { "double-click, view built at the defaults", false, false },
        { "alt-click, view built at the defaults", false, true },
        { "double-click, view built with every knob away from its default", true, false },
        { "alt-click, view built with every knob away from its default", true, true },
    };

    for (const auto& c : cases)
    {
        if (c.buildAfterMoves)
        {
            // The old view goes first so that two never share the processor. Plain assignment
            // would build the new one before destroying the old.
            view.reset();
            for (const auto& row : PedalView::controlLayout())
                parameter (processor, row.paramId).setValueNotifyingHost (farFromDefault (parameter (processor, row.paramId)));
            view = std::make_unique<PedalView> (processor);
        }

        for (const auto& row : PedalView::controlLayout())
        {
            SCOPED_TRACE (juce::String (row.paramId) + ", " + c.what);
            auto& knob = Probe::knob (*view, row.paramId);
            auto& param = parameter (processor, row.paramId);
            const float defaultNormalised = param.getDefaultValue();
            param.setValueNotifyingHost (farFromDefault (param));
            // Without a real distance from the default, the check after the click would pass even
            // if nothing was reset.
            ASSERT_NE (param.getValue(), defaultNormalised);

            const juce::Point<float> centre { knob.getWidth() * 0.5f, knob.getHeight() * 0.5f };
            if (c.altClick)
            {
                // The slider resets on the press when Alt is the only key held with the button.
                const auto mods = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
                knob.mouseDown (marlek::test::mouseEventAt (knob, centre, mods));
                knob.mouseUp (marlek::test::mouseEventAt (knob, centre, juce::ModifierKeys::altModifier));
            }
            else
            {
                knob.mouseDoubleClick (marlek::test::mouseEventAt (knob, centre, juce::ModifierKeys::leftButtonModifier, 2));
            }
            // The value passes through the parameter's range and the slider's double on its way
            // back, so it may differ by rounding.
            EXPECT_NEAR (param.getValue(), defaultNormalised, 1e-6);
        }
    }
}

TEST_F (PedalViewTest, draggingAKnobShowsItsValueBubbleInsideThePedal)
{
    auto& knob = Probe::knob (*view, "drive");
    const juce::Point<float> centre { 46.0f, 46.0f };
    knob.mouseDown (marlek::test::mouseEventAt (knob, centre));
    // The bubble exists while the knob is held, so it is fetched between the press and the
    // release.
    auto* bubble = knob.getCurrentPopupDisplay();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getParentComponent(), view.get()) << "scales with the pedal";
    knob.mouseUp (marlek::test::mouseEventAt (knob, centre));
}

TEST_F (PedalViewTest, switchesAndFootswitchFollowTheirParametersBothWays)
{
    const struct
    {
        const char* id;
        juce::Button* button;
    } cases[] {
        { "enabled", &Probe::footswitch (*view) },
        { "filterOn", &Probe::filterToggle (*view) },
        { "lfoSync", &Probe::lfoSyncSwitch (*view) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& param = parameter (processor, c.id);
        // Off comes first, then on, so both directions are seen and the parameter stands at 1 when
        // the click has to bring it to 0.
        param.setValueNotifyingHost (0.0f);
        EXPECT_FALSE (c.button->getToggleState());
        param.setValueNotifyingHost (1.0f);
        EXPECT_TRUE (c.button->getToggleState());

        // triggerClick() only posts a message; the click happens once the message loop runs, hence
        // the pumping with a time limit.
        c.button->triggerClick();
        marlek::test::pumpMessagesUntil ([&] { return param.getValue() < 0.5f; }, marlek::test::eventuallyMs);
        EXPECT_EQ (param.getValue(), 0.0f) << "a click flips the parameter";
    }
}

TEST_F (PedalViewTest, refreshLightsNoLampWhileOffAndFollowsGateAndFilterWhileOn)
{
    // The first three flags are the input, the last three the lamps expected. In the first row
    // gate and filter are both on, yet power off keeps all three dark.
    const struct
    {
        bool powerOn, gateOpen, filterOn;
        bool power, gate, filter;
    } cases[] {
        { false, true, true, false, false, false },
        { false, false, false, false, false, false },
        { true, true, true, true, true, true },
        { true, false, true, true, false, true },
        { true, true, false, true, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("power ") + (c.powerOn ? "on" : "off") + " gate " + (c.gateOpen ? "open" : "shut")
                      + " filter " + (c.filterOn ? "on" : "off"));
        // The filter state is not an argument of refresh(), which takes it from the parameter, so
        // it has to be set beforehand.
        automate (processor, "filterOn", c.filterOn ? 1.0f : 0.0f);
        view->refresh (c.powerOn, c.gateOpen);
        EXPECT_EQ (Probe::powerLed (*view).isOn(), c.power);
        EXPECT_EQ (Probe::gateLed (*view).isOn(), c.gate);
        EXPECT_EQ (Probe::filterLamp (*view).isOn(), c.filter);
    }
}

TEST_F (PedalViewTest, refreshShowsExactlyOneOfTheTwoRateKnobs)
{
    auto* rate = Probe::lfoRateKnob (*view);
    auto* division = Probe::lfoDivisionKnob (*view);
    ASSERT_EQ (rate, &Probe::knob (*view, "lfoRate"));
    ASSERT_EQ (division, &Probe::knob (*view, "lfoDivision"));
    EXPECT_TRUE (rate->isVisible());
    EXPECT_FALSE (division->isVisible());

    automate (processor, "lfoSync", 1.0f);
    EXPECT_TRUE (rate->isVisible()) << "the swap waits for the next refresh";
    view->refresh (true, false);
    EXPECT_FALSE (rate->isVisible());
    EXPECT_TRUE (division->isVisible());

    automate (processor, "lfoSync", 0.0f);
    view->refresh (true, false);
    EXPECT_TRUE (rate->isVisible());
    EXPECT_FALSE (division->isVisible());
}

TEST (PedalView, aRestoredSyncedLfoShowsOnlyTheDivisionKnobFromTheStart)
{
    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    // Set before the view is built, and refresh() is never called, so the constructor itself must
    // choose the right knob.
    automate (processor, "lfoSync", 1.0f);
    PedalView view (processor);
    EXPECT_FALSE (Probe::lfoRateKnob (view)->isVisible());
    EXPECT_TRUE (Probe::lfoDivisionKnob (view)->isVisible());
    EXPECT_EQ (Probe::lfoDivisionKnob (view)->getBounds().getPosition(), juce::Point<int> (104, 576));
}

TEST_F (PedalViewTest, badgeAndManualTapeOpenOverlaysThatCloseOnAClick)
{
    auto& about = Probe::aboutPanel (*view);
    auto& manual = Probe::signalFlowPanel (*view);
    view->setVisible (true); // hit testing only looks into visible components

    Probe::badge (*view).mouseUp (marlek::test::mouseEventAt (Probe::badge (*view), { 10.0f, 10.0f }));
    EXPECT_TRUE (about.isVisible());
    EXPECT_FALSE (manual.isVisible());
    EXPECT_EQ (view->getComponentAt (450, 760), &about) << "the card takes clicks meant for the footswitch";
    about.mouseUp (marlek::test::mouseEventAt (about, { 450.0f, 760.0f }));
    EXPECT_FALSE (about.isVisible());

    Probe::manualTape (*view).mouseUp (marlek::test::mouseEventAt (Probe::manualTape (*view), { 10.0f, 10.0f }));
    EXPECT_TRUE (manual.isVisible());
    // This point is the centre of the BASS knob, so the open manual covers the knobs too.
    EXPECT_EQ (view->getComponentAt (150, 208), &manual);
    manual.mouseUp (marlek::test::mouseEventAt (manual, { 10.0f, 10.0f }));
    EXPECT_FALSE (manual.isVisible());

    EXPECT_EQ (Probe::badge (*view).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (PedalViewTest, clicksOnLampsAndFootswitchCornersReachThePedalBeneath)
{
    view->setVisible (true);
    // The centre of the lamp's box, above the footswitch, which starts at y = 707. The lamp takes
    // no clicks, so the view itself answers.
    EXPECT_EQ (view->getComponentAt (450, 700), view.get()) << "power lamp";
    // This is (2, 2) inside the footswitch, about 61 pixels from its centre and so outside the 45
    // pixel hit circle.
    EXPECT_EQ (view->getComponentAt (407, 709), view.get()) << "footswitch corner";
    EXPECT_EQ (view->getComponentAt (450, 752), &Probe::footswitch (*view));
}

TEST_F (PedalViewTest, presetLibraryChangesRepaintTheStripUntilTheViewIsGone)
{
    int repaints = 0;
    marlek::test::countRepaints (Probe::presetBar (*view), repaints);
    ASSERT_TRUE (processor.presetLibrary.onChange != nullptr);
    processor.presetLibrary.onChange();
    // At least one, because a single change may ask for more than one repaint.
    EXPECT_GE (repaints, 1);

    repaints = 0;
    view->refresh (true, false);
    EXPECT_GE (repaints, 1) << "every tick repaints the strip";

    // Destroying the view also destroys the repaint counter, which refers to the local variable
    // above. The processor lives on, so a handler left in its library would call into a dead view.
    view.reset();
    EXPECT_TRUE (processor.presetLibrary.onChange == nullptr);
}

TEST (PedalView, destroyingTheViewStopsListeningToTheFeedAndDropsItsShare)
{
    // A weak pointer adds no share, so it can watch the feed from outside the block without
    // keeping it alive.
    std::weak_ptr<marlek::SiteFeed> weakFeed;
    {
        marlek::test::QuietFeed quietFeed;
        MarlekAudioProcessor processor;
        auto view = std::make_unique<PedalView> (processor);
        ASSERT_EQ (Probe::siteFeed (*view), quietFeed.feed);
        weakFeed = quietFeed.feed;

        view.reset();
        // A change announced after the view is gone must not reach it.
        quietFeed.feed->sendSynchronousChangeMessage();
        // The one share left is the test's own; the processor, still alive here, holds none.
        EXPECT_EQ (quietFeed.feed.use_count(), 1);
    }
    EXPECT_TRUE (weakFeed.expired()) << "the last share destroyed the feed";
}

TEST (PedalView, namesEveryWrapperTypeForTheAboutCard)
{
    using W = juce::AudioProcessor::WrapperType;
    const struct
    {
        // A plain int, so that the table can hold 9 and -1, which name no wrapper type and must
        // give an empty name.
        int type;
        const char* name;
    } cases[] {
        { 0, "Undefined" }, { 1, "VST" }, { 2, "VST3" }, { 3, "AU" }, { 4, "AUv3" },
        { 5, "AAX" },       { 6, "Standalone" }, { 7, "Unity" }, { 8, "LV2" }, { 9, "" }, { -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PedalView::wrapperTypeName ((W) c.type), c.name) << c.type;
}
