/*
 * Builds the pedal from the layout tables, binds its controls to the processor's parameters, and
 * keeps the lamps and strips current. Everything is placed once, in the constructor, in 900 x 826
 * units. Parameter values travel through the attachments, while lamps and the LFO knob swap follow
 * the editor's timer through refresh. Preset and news changes arrive by callback, and the
 * destructor unhooks these first. Each attachment is declared after its control, so it is
 * destroyed before the control it listens to.
 */
#include "gui/PedalView.h"

#include "processor/MarlekAudioProcessor.h"

namespace
{
// Clockwise from the top, 5π/4 is the lower left and 11π/4 the lower right, a sweep of 270°
// passing straight up at 2π.
constexpr float continuousStartAngle = 1.25f * juce::MathConstants<float>::pi;  // 5π/4
constexpr float continuousEndAngle = 2.75f * juce::MathConstants<float>::pi;    // 11π/4
constexpr float selectorStepRadians = 0.55f;
constexpr int continuousDragPixels = 220;
constexpr int selectorDragPixelsPerPosition = 60;
} // namespace

void PedalView::BadgeArea::mouseUp (const juce::MouseEvent&)
{
    // Calling an empty std::function would throw, so a click without a handler is ignored.
    if (onClick)
        onClick();
}

PedalView::SectionSwitch::SectionSwitch() : toggle (true), lamp (juce::Colour (0xffff2a1a))
{
    lamp.setInterceptsMouseClicks (false, false);
}

juce::String PedalView::wrapperTypeName (juce::AudioProcessor::WrapperType type)
{
    // Indexed by the enum's numeric value, so the names must stay in JUCE's order: 2 gives "VST3",
    // and 9 is past the end and gives an empty string.
    static const char* const names[] { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
    const int index = (int) type;
    if (index < 0 || index >= (int) std::size (names))
        return {};
    return names[index];
}

PedalView::PedalView (MarlekAudioProcessor& p)
    : processor (p),
      siteFeed (marlek::SiteFeed::shared()),
      presetBar (p.presetLibrary),
      aboutPanel (wrapperTypeName (p.wrapperType))
{
    // The size must be set before the overlays take their bounds from getLocalBounds below.
    setSize (900, 826);

    auto& state = processor.valueTreeState;

    for (const auto& row : controlLayout())
    {
        auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob->setLookAndFeel (&lookAndFeel);

        const int positions = (int) row.choices.size();
        if (positions == 0)
        {
            knob->setRotaryParameters (continuousStartAngle, continuousEndAngle, true);
        }
        else
        {
            // Positions sit a fixed angle apart, centred on straight up (2π).
            const float halfSpan = (float) (positions - 1) * selectorStepRadians * 0.5f;
            // Three positions give a half span of 0.55, so they sit at 2π - 0.55, 2π and 2π +
            // 0.55; four give 0.825.
            knob->setRotaryParameters (juce::MathConstants<float>::twoPi - halfSpan,
                                       juce::MathConstants<float>::twoPi + halfSpan, true);
        }

        // The value shows while dragging, not on hover. With this view as its parent, the bubble
        // is scaled along with the pedal.
        knob->setPopupDisplayEnabled (true, false, this);
        knob->getProperties().set ("selector", positions > 0);
        // A selector needs 60 pixels of drag per position, so four positions take 240 for the full
        // range.
        knob->setMouseDragSensitivity (positions == 0 ? continuousDragPixels : selectorDragPixelsPerPosition * positions);

        const float size = marlek::gui::knobDiameter * row.scale;
        knob->setBounds (juce::roundToInt (row.x - size / 2.0f), juce::roundToInt (row.y - size / 2.0f),
                         juce::roundToInt (size), juce::roundToInt (size));
        addAndMakeVisible (*knob);

        // The attachment first, so the slider carries the parameter's range.
        knobAttachments.push_back (std::make_unique<SliderAttachment> (state, row.paramId, *knob));
        // The default is stored as 0 to 1, but the slider works in the parameter's own units.
        if (auto* parameter = state.getParameter (row.paramId))
            knob->setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));

        // These plain pointers stay valid after the move below, because only ownership changes
        // hands and the slider itself stays put.
        if (juce::String (row.paramId) == "lfoRate")
            lfoRateKnob = knob.get();
        else if (juce::String (row.paramId) == "lfoDivision")
            lfoDivisionKnob = knob.get();

        knobs.push_back (std::move (knob));
    }

    lfoSyncSwitch.setBounds (205, 588, 40, 56);
    addAndMakeVisible (lfoSyncSwitch);
    lfoSyncAttachment = std::make_unique<ButtonAttachment> (state, "lfoSync", lfoSyncSwitch);
    // The attachment has just set the switch from the parameter, so the right LFO knob shows from
    // the start.
    updateLfoKnobs (lfoSyncSwitch.getToggleState());

    for (const auto& section : panelSections())
    {
        if (section.toggleParamId == nullptr)
            continue;
        auto sectionSwitch = std::make_unique<SectionSwitch>();
        // For FILTER, with x1 = 300 and y = 484, the switch starts at (299, 398) and the lamp at
        // (259, 388). Both centre on y = 418, the panel's top edge. Their areas overlap, so the
        // switch is added after the lamp to lie on top.
        sectionSwitch->toggle.setBounds (juce::roundToInt (section.x1 - 1.0f), juce::roundToInt (section.y - 86.0f), 56, 40);
        sectionSwitch->lamp.setBounds (juce::roundToInt (section.x1 - 41.0f), juce::roundToInt (section.y - 96.0f), 60, 60);
        addAndMakeVisible (sectionSwitch->lamp);
        addAndMakeVisible (sectionSwitch->toggle);
        sectionSwitch->attachment = std::make_unique<ButtonAttachment> (state, section.toggleParamId, sectionSwitch->toggle);
        sectionSwitches.push_back (std::move (sectionSwitch));
    }

    footswitch.setBounds (405, 707, 90, 90);
    addAndMakeVisible (footswitch);
    footswitchAttachment = std::make_unique<ButtonAttachment> (state, "enabled", footswitch);

    // This area covers the footswitch's top from y = 707 to 730; clicks there still reach the
    // switch because a Led takes none.
    powerLed.setBounds (420, 670, 60, 60);
    gateLed.setBounds (782, 34, 60, 60);
    addAndMakeVisible (powerLed);
    addAndMakeVisible (gateLed);

    presetBar.setBounds (58, 690, 316, 40);
    newsTape.setBounds (526, 690, 316, 40);
    manualTape.setBounds (736, 108, 112, 26);
    manualTape.setText ("MANUAL");
    badge.setBounds (54, 46, 168, 44);
    badge.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    for (juce::Component* strip : { (juce::Component*) &presetBar, (juce::Component*) &newsTape, (juce::Component*) &manualTape })
    {
        strip->setRepaintsOnMouseActivity (true);
        addAndMakeVisible (strip);
    }
    addAndMakeVisible (badge);

    badge.onClick = [this] { aboutPanel.show(); };
    manualTape.onClick = [this] { signalFlowPanel.show(); };

    // Added last, the overlays lie above everything while shown.
    aboutPanel.setBounds (getLocalBounds());
    // Added without being made visible, so the overlay stays hidden until its show() is called.
    addChildComponent (aboutPanel);
    signalFlowPanel.setBounds (getLocalBounds());
    addChildComponent (signalFlowPanel);

    // Hosts may change programs from a thread of their own; the strip repaints
    // on the message thread either way.
    processor.presetLibrary.onChange = [bar = juce::Component::SafePointer<juce::Component> (&presetBar)]
    {
        // A queued repaint may run after the view has closed; the SafePointer is null by then and
        // the call does nothing.
        auto repaintBar = [bar] { if (bar != nullptr) bar->repaint(); };
        if (juce::MessageManager::existsAndIsCurrentThread())
            repaintBar();
        else
            juce::MessageManager::callAsync (repaintBar);
    };
    siteFeed->addChangeListener (this);
    // The listener reports later changes only, so the news already held is fetched once here.
    updateNewsTape();

    // JUCE no longer paints what lies behind an opaque component, so paint has to cover the whole
    // area.
    setOpaque (true);
}

PedalView::~PedalView()
{
    // Unhook from the outside first, so nothing calls into a half-destroyed view.
    processor.presetLibrary.onChange = nullptr;
    siteFeed->removeChangeListener (this);

    for (auto& knob : knobs)
        knob->setLookAndFeel (nullptr);
}

void PedalView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == siteFeed.get())
        updateNewsTape();
}

void PedalView::refresh (bool powerOn, bool gateOpen)
{
    powerLed.setOn (powerOn);
    // Power overrides the rest: with the pedal off, the gate and section lamps stay dark even
    // where a switch is on.
    gateLed.setOn (powerOn && gateOpen);
    for (auto& sectionSwitch : sectionSwitches)
        sectionSwitch->lamp.setOn (powerOn && sectionSwitch->toggle.getToggleState());

    // A state restore can change the preset name without a change notice.
    presetBar.repaint();

    // The sync switch has no click handler here, so clicks and host automation alike swap the
    // knobs at the next refresh.
    updateLfoKnobs (lfoSyncSwitch.getToggleState());
}

void PedalView::updateLfoKnobs (bool synced)
{
    // Exactly one of the two knobs is visible after this; if either row is absent from the table,
    // nothing is switched.
    if (lfoRateKnob == nullptr || lfoDivisionKnob == nullptr)
        return;
    lfoRateKnob->setVisible (! synced);
    lfoDivisionKnob->setVisible (synced);
}
