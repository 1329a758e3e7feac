/*
 * Opens the about card and the manual through their click handlers and checks which component
 * holds the keyboard focus afterwards. The editor sits in a HeadlessWindow because JUCE gives
 * focus only to components that are showing. One editor serves all the cases, so each begins by
 * hiding both panels and clearing the focus.
 */
#include "HeadlessWindow.h"
#include "PedalViewProbe.h"
#include "PedalViewTestSupport.h"

#include "gui/MarlekAudioProcessorEditor.h"

#include <gtest/gtest.h>

using Probe = PedalViewProbe;

// The about card takes the keyboard focus when it opens (its buttons answer
// the keyboard); the manual comes to the front without it, so the focus stays
// where it was, also when nothing had it.
TEST (OverlayFocus, theAboutCardTakesTheFocusTheManualLeavesItWhereItWas)
{
    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    MarlekAudioProcessorEditor editor (processor);
    // Declared after the editor, so it is destroyed first and detaches the editor while that still
    // exists.
    marlek::test::HeadlessWindow window (editor);
    auto& view = editor.getPedalView();
    juce::Component& footswitch = Probe::footswitch (view);
    juce::Component& aboutCard = Probe::aboutPanel (view);
    juce::Component& manual = Probe::signalFlowPanel (view);

    const struct
    {
        const char* name;
        bool footswitchFocusedBefore;
        bool opensAboutCard;
        juce::Component* focusedAfterInside; // null: nothing has the focus afterwards
    } cases[] {
        { "about card, footswitch focused", true, true, &aboutCard },
        { "about card, nothing focused", false, true, &aboutCard },
        { "manual, footswitch focused", true, false, &footswitch },
        { "manual, nothing focused", false, false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        aboutCard.setVisible (false);
        manual.setVisible (false);
        // Comes after the hiding, because hiding a component that has the focus can pass it to its
        // parent.
        juce::Component::unfocusAllComponents();
        if (c.footswitchFocusedBefore)
        {
            footswitch.grabKeyboardFocus();
            // Without this check a failed grab would leave the case testing the wrong starting
            // point.
            ASSERT_TRUE (footswitch.hasKeyboardFocus (false));
        }

        if (c.opensAboutCard)
            Probe::badge (view).onClick();
        else
            Probe::manualTape (view).onClick();

        ASSERT_TRUE ((c.opensAboutCard ? aboutCard : manual).isVisible());
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // The message is evaluated only on failure, when focused is not null. In the other branch
        // focus on a child counts too, since a button inside the card may take it.
        if (c.focusedAfterInside == nullptr)
            EXPECT_EQ (focused, nullptr) << focused->getName();
        else
            EXPECT_TRUE (focused == c.focusedAfterInside || c.focusedAfterInside->isParentOf (focused))
                << (focused != nullptr ? focused->getName() : juce::String ("nothing")) << " has the focus";
    }
}
