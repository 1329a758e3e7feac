#pragma once

// The whole pedal in its 900 x 826 design space: knobs, switches, lamps,
// footswitch, preset and news strips, the "MANUAL" tape, the badge click zone
// and the two overlays. The editor scales it to the window.

#include "feed/SiteFeed.h"
#include "gui/AboutPanel.h"
#include "gui/Footswitch.h"
#include "gui/Led.h"
#include "gui/PedalLayout.h"
#include "gui/PedalLookAndFeel.h"
#include "gui/PresetBar.h"
#include "gui/ToggleSwitch.h"
#include "gui/common/NewsTape.h"
#include "gui/common/StatusTape.h"
#include "gui/manual/SignalFlowPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class MarlekAudioProcessor;

class PedalView : public juce::Component,
                  public juce::ChangeListener
{
public:
    using ControlLayoutEntry = marlek::gui::ControlLayoutEntry;
    using PanelSection = marlek::gui::PanelSection;

    // Invisible click zone over the badge printed on the face.
    struct BadgeArea : public juce::Component
    {
        std::function<void()> onClick;
        void mouseUp (const juce::MouseEvent&) override;
    };

    explicit PedalView (MarlekAudioProcessor& processor);
    ~PedalView() override;

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Called by the editor's timer: lamps, preset strip and the LFO knob swap.
    void refresh (bool powerOn, bool gateOpen);

    static const std::vector<ControlLayoutEntry>& controlLayout() { return marlek::gui::controlLayout(); }
    static const std::vector<PanelSection>& panelSections() { return marlek::gui::panelSections(); }

    // The name the about card shows for a JUCE wrapper type; empty when unknown.
    static juce::String wrapperTypeName (juce::AudioProcessor::WrapperType type);

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // A panel section's on/off switch and its lamp; the attachment goes first.
    struct SectionSwitch
    {
        SectionSwitch();

        marlek::gui::ToggleSwitch toggle;
        marlek::gui::Led lamp;
        std::unique_ptr<ButtonAttachment> attachment;
    };

    void updateLfoKnobs (bool synced);
    void updateNewsTape();

    MarlekAudioProcessor& processor;
    std::shared_ptr<marlek::SiteFeed> siteFeed;
    marlek::gui::PedalLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<juce::Slider>> knobs;
    std::vector<std::unique_ptr<SliderAttachment>> knobAttachments;
    juce::Slider* lfoRateKnob = nullptr;
    juce::Slider* lfoDivisionKnob = nullptr;
    marlek::gui::ToggleSwitch lfoSyncSwitch { false };
    std::unique_ptr<ButtonAttachment> lfoSyncAttachment;
    marlek::gui::Footswitch footswitch;
    std::unique_ptr<ButtonAttachment> footswitchAttachment;
    marlek::gui::Led powerLed { juce::Colour (0xffff2a1a) };
    marlek::gui::Led gateLed { juce::Colour (0xffffb020) };
    std::vector<std::unique_ptr<SectionSwitch>> sectionSwitches;
    marlek::gui::PresetBar presetBar;
    marlek::gui::NewsTape newsTape;
    marlek::gui::StatusTape manualTape;
    BadgeArea badge;
    marlek::gui::AboutPanel aboutPanel;
    marlek::gui::SignalFlowPanel signalFlowPanel;
    juce::Image faceCache;
    float faceCacheScale = 0.0f;

    friend struct PedalViewProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalView)
};
