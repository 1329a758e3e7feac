#include "presets/PresetValues.h"

namespace marlek
{
void applyParameterValues (juce::AudioProcessor& processor, const PlainValueLookup& plainValueFor, OnSwitch onSwitch)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        if (onSwitch == OnSwitch::leftAsItIs && ranged->getParameterID() == "enabled")
            continue;

        auto normalised = ranged->getDefaultValue();

        if (const auto plain = plainValueFor (ranged->getParameterID()))
        {
            const auto& range = ranged->getNormalisableRange();
            normalised = range.convertTo0to1 (range.snapToLegalValue (*plain));
        }

        // Also when unchanged: the host and attached controls always follow a load, and a switch
        // the host left between 0 and 1 comes back to exactly 0 or 1.
        ranged->setValueNotifyingHost (normalised);
    }
}

void applyPresetValues (juce::AudioProcessor& processor, const PlainValueLookup& plainValueFor)
{
    // A preset never switches the effect on or off.
    applyParameterValues (processor, plainValueFor, OnSwitch::leftAsItIs);
}
} // namespace marlek
