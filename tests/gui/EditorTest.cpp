/*
 * Runs the plug-in editor against a real processor and checks its limits, its scaling of the pedal
 * view, its lamps and knobs, its clean-up on closing and the pixels it paints. Most tests change
 * processor state, then call timerCallback() by hand, so the result does not hang on when the real
 * timer fires. Changes that reach a control asynchronously need the message loop pumped first, and
 * only then the tick. The fixture owns the processor and the editor, and its view reference is
 * valid only while that editor exists.
 */
#include "GuiTestSupport.h"
#include "PedalViewProbe.h"
#include "PedalViewTestSupport.h"

#include "gui/MarlekAudioProcessorEditor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using Probe = PedalViewProbe;
using marlek::test::automate;

namespace
{
struct EditorFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so the editor goes before the processor it refers
    // to, and the quiet feed outlives both. The editor sits in a unique_ptr so that a test can
    // close it early; after that, view dangles.
    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    std::unique_ptr<MarlekAudioProcessorEditor> editor = std::make_unique<MarlekAudioProcessorEditor> (processor);
    PedalView& view = editor->getPedalView();

    // Stores straight into the atomic behind the parameter. That skips range snapping and
    // listeners, so values such as 0.5001 arrive unchanged and nothing but the next tick can show
    // them.
    void setRawEnabled (float value) { processor.valueTreeState.getRawParameterValue ("enabled")->store (value); }
};

using EditorTest = EditorFixture;

// Rendering the whole editor as a host window would, through the software renderer.
juce::Image snapshot (juce::Component& c)
{
    // At scale 1 an image pixel equals a component coordinate, so tests can index the picture by
    // position.
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}
} // namespace

TEST (Editor, theProcessorCreatesThePedalEditor)
{
    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<MarlekAudioProcessorEditor*> (editor.get()), nullptr);
}

TEST_F (EditorTest, opensAt720By660WithFixedLimitsAndAspectRatio)
{
    EXPECT_EQ (editor->getWidth(), 720);
    EXPECT_EQ (editor->getHeight(), 660);
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    // The height follows the width by 826 / 900: 600 gives 550.67, held as 551, and 1350 gives
    // exactly 1239. The opening width of 720 gives 660.8, held as 660.
    EXPECT_EQ (constrainer->getMinimumHeight(), 551);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1350);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1239);
    // The division is done in float and then widened. Dividing in double would give a slightly
    // different number, too far off for EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) (900.0f / 826.0f));
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 900, 826));
    // Child 0 is the rearmost in JUCE, so the view must stay behind the editor's other children,
    // such as the resize corner.
    EXPECT_EQ (editor->getIndexOfChildComponent (&view), 0);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 33) << "the lamps and the preset strip follow within one 33 ms tick";
}

TEST_F (EditorTest, scalesThePedalUniformlyByWidthOver900)
{
    const struct
    {
        int width, height;
        float scale;
    } cases[] { { 720, 660, 0.8f }, { 600, 551, 2.0f / 3.0f }, { 1350, 1239, 1.5f }, { 900, 826, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        editor->setSize (c.width, c.height);
        // Width alone sets the scale: 720 / 900 is 0.8, while 660 / 826 would be about 0.799 and
        // fail. The zero terms rule out horizontal shear and any offset from the top left corner.
        const auto t = view.getTransform();
        EXPECT_FLOAT_EQ (t.mat00, c.scale);
        EXPECT_FLOAT_EQ (t.mat11, c.scale);
        EXPECT_FLOAT_EQ (t.mat01, 0.0f);
        EXPECT_FLOAT_EQ (t.mat02, 0.0f);
        EXPECT_FLOAT_EQ (t.mat12, 0.0f);
        EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 900, 826)) << "the view's own bounds never change";
    }
}

TEST_F (EditorTest, anEnabledValueOfExactlyOneHalfCountsAsOff)
{
    const struct
    {
        float raw;
        bool lit;
    } cases[] { { 0.0f, false }, { 0.5f, false }, { 0.5001f, true }, { 1.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.raw);
        setRawEnabled (c.raw);
        editor->timerCallback();
        EXPECT_EQ (Probe::powerLed (view).isOn(), c.lit);
    }
}

TEST_F (EditorTest, noLampIsLitWhileThePedalIsOffWhateverGateAndFilterDo)
{
    // Filter and gate are both switched on first, so in the dark half of the test only the power
    // state can be holding their lamps off.
    automate (processor, "filterOn", 1.0f);
    processor.engine.gateLedOn.store (true);

    setRawEnabled (0.0f);
    editor->timerCallback();
    EXPECT_FALSE (Probe::powerLed (view).isOn());
    EXPECT_FALSE (Probe::gateLed (view).isOn());
    EXPECT_FALSE (Probe::filterLamp (view).isOn());

    setRawEnabled (1.0f);
    editor->timerCallback();
    EXPECT_TRUE (Probe::powerLed (view).isOn());
    EXPECT_TRUE (Probe::gateLed (view).isOn());
    EXPECT_TRUE (Probe::filterLamp (view).isOn());

    processor.engine.gateLedOn.store (false);
    editor->timerCallback();
    EXPECT_FALSE (Probe::gateLed (view).isOn());
}

TEST_F (EditorTest, theRateKnobSwapFollowsTheSyncParameterOnTheNextTickWhateverMovedIt)
{
    auto* rate = Probe::lfoRateKnob (view);
    auto* division = Probe::lfoDivisionKnob (view);
    ASSERT_TRUE (rate->isVisible());

    // Host automation arrives on another thread; the attachment hands it over asynchronously.
    std::thread automation ([this] { automate (processor, "lfoSync", 1.0f); });
    // Once joined, the parameter change is complete and only its handover to the message thread is
    // outstanding.
    automation.join();
    // The real timer may also tick while messages are pumped. The call below guarantees one tick
    // after the switch has turned, which is the moment the swap is due.
    ASSERT_TRUE (marlek::test::pumpMessagesUntil ([&] { return Probe::lfoSyncSwitch (view).getToggleState(); }, marlek::test::eventuallyMs));
    editor->timerCallback();
    EXPECT_FALSE (rate->isVisible());
    EXPECT_TRUE (division->isVisible());

    // A state restore replaces the tree on the message thread.
    auto state = processor.valueTreeState.copyState();
    // copyState() returns a deep copy, so the live tree is untouched until replaceState(). A
    // ValueTree is a handle to shared data, so setting a property through the by-value child still
    // edits state.
    for (auto child : state)
        if (child.getProperty ("id").toString() == "lfoSync")
            child.setProperty ("value", 0.0f, nullptr);
    processor.valueTreeState.replaceState (state);
    ASSERT_TRUE (marlek::test::pumpMessagesUntil ([&] { return ! Probe::lfoSyncSwitch (view).getToggleState(); }, marlek::test::eventuallyMs));
    editor->timerCallback();
    EXPECT_TRUE (rate->isVisible());
    EXPECT_FALSE (division->isVisible());
}

TEST_F (EditorTest, closingTheEditorUnhooksThePresetLibraryAndTheFeed)
{
    ASSERT_TRUE (processor.presetLibrary.onChange != nullptr);
    // Counted while the editor is open. Closing it must release exactly one share of the feed; an
    // unchanged count would mean something still holds on to it.
    const auto usesBefore = quietFeed.feed.use_count();
    editor.reset();
    EXPECT_TRUE (processor.presetLibrary.onChange == nullptr);
    EXPECT_EQ (quietFeed.feed.use_count(), usesBefore - 1);
    quietFeed.feed->sendSynchronousChangeMessage(); // reaches no destroyed view
    marlek::test::pumpMessagesFor (50);             // and no timer tick is left behind
}

TEST_F (EditorTest, rendersTheWholePedalAtTheInitialAndTheMaximumSize)
{
    setRawEnabled (1.0f);
    editor->timerCallback();

    for (const auto& size : { juce::Point<int> (720, 660), juce::Point<int> (1350, 1239) })
    {
        SCOPED_TRACE (size.x);
        editor->setSize (size.x, size.y);
        const auto image = snapshot (*editor);
        ASSERT_EQ (image.getWidth(), size.x);
        ASSERT_EQ (image.getHeight(), size.y);

        const float scale = (float) size.x / 900.0f;
        // Takes positions in the view's own 900 x 826 space, so the same points serve both sizes:
        // (450, 700) becomes pixel (360, 560) at 720 wide and (675, 1050) at 1350.
        const auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * scale), (int) (y * scale)); };

        // The power lamp's lens glows red and a knob's pointer line is cream.
        const auto lamp = at (450.0f, 700.0f);
        EXPECT_GT (lamp.getRed(), 150);
        EXPECT_LT (lamp.getBlue(), lamp.getRed() / 2);
        // The angle is in radians, clockwise from straight up, hence sine for x and minus cosine
        // for y. At 0.2 it is 225 + 0.2 x 270 = 279 degrees, so the sample lies 19.8 units from
        // the centre (450, 622), near (430.4, 618.9).
        const auto pointer = at (450.0f + 0.6f * 33.0f * std::sin (3.926991f + 0.2f * 4.712389f),
                                 622.0f - 0.6f * 33.0f * std::cos (3.926991f + 0.2f * 4.712389f)); // DRIVE at its 0.2 default
        EXPECT_GT (pointer.getPerceivedBrightness(), 0.6f);
        // The preset and news strips are pale tape.
        EXPECT_GT (at (216.0f, 700.0f).getPerceivedBrightness(), 0.6f);

    }

    // A window taller than the scaled pedal (a host may ignore the aspect
    // ratio) shows the editor's own background below it, left of JUCE's
    // 18 x 18 resize corner.
    editor->setSize (720, 700);
    const auto image = snapshot (*editor);
    // The scale stays 0.8 because the width is unchanged, so the pedal ends at 660.8 and partly
    // covers row 660. Starting at 662 leaves a spare row, and stopping at 702 keeps clear of the
    // corner.
    for (int y = 662; y < 700; ++y)
        for (int x = 0; x < 702; x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xff121213u) << x << ", " << y;
}
