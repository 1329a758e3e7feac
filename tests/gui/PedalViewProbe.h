/*
 * Hands tests the child components inside a pedal view, so they can be inspected and driven
 * directly. Knobs are found by parameter id: the row number in PedalView::controlLayout() doubles
 * as the index into the view's knobs, so both must keep the same order. The references and raw
 * pointers must not be used once the view is destroyed.
 */
#pragma once

// Reaches into the pedal view's children for the tests.
#include "gui/PedalView.h"

#include <gtest/gtest.h>

struct PedalViewProbe
{
    static int rowOf (const char* paramId)
    {
        const auto& rows = PedalView::controlLayout();
        for (size_t i = 0; i < rows.size(); ++i)
            if (juce::String (rows[i].paramId) == paramId)
                return (int) i;
        // An unknown id is recorded as a failure without stopping the test, which then goes on
        // with the first knob.
        ADD_FAILURE() << "no knob for " << paramId;
        return 0;
    }

    static juce::Slider& knob (PedalView& v, const char* paramId) { return *v.knobs[(size_t) rowOf (paramId)]; }
    static size_t knobCount (PedalView& v) { return v.knobs.size(); }
    static juce::Slider* lfoRateKnob (PedalView& v) { return v.lfoRateKnob; }
    static juce::Slider* lfoDivisionKnob (PedalView& v) { return v.lfoDivisionKnob; }
    static marlek::gui::ToggleSwitch& lfoSyncSwitch (PedalView& v) { return v.lfoSyncSwitch; }
    static marlek::gui::Footswitch& footswitch (PedalView& v) { return v.footswitch; }
    static marlek::gui::Led& powerLed (PedalView& v) { return v.powerLed; }
    static marlek::gui::Led& gateLed (PedalView& v) { return v.gateLed; }
    static size_t sectionSwitchCount (PedalView& v) { return v.sectionSwitches.size(); }
    static marlek::gui::ToggleSwitch& filterToggle (PedalView& v) { return v.sectionSwitches.at (0)->toggle; }
    static marlek::gui::Led& filterLamp (PedalView& v) { return v.sectionSwitches.at (0)->lamp; }
    static marlek::gui::PresetBar& presetBar (PedalView& v) { return v.presetBar; }
    static marlek::gui::NewsTape& newsTape (PedalView& v) { return v.newsTape; }
    static marlek::gui::StatusTape& manualTape (PedalView& v) { return v.manualTape; }
    static PedalView::BadgeArea& badge (PedalView& v) { return v.badge; }
    static marlek::gui::AboutPanel& aboutPanel (PedalView& v) { return v.aboutPanel; }
    static marlek::gui::SignalFlowPanel& signalFlowPanel (PedalView& v) { return v.signalFlowPanel; }
    // Returned by value, so a caller that keeps the result holds another share and raises the
    // feed's use count.
    static std::shared_ptr<marlek::SiteFeed> siteFeed (PedalView& v) { return v.siteFeed; }
};
