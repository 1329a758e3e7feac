#include "presets/PresetValues.h"

namespace marlek
{
void applyPresetValues (juce::AudioProcessor& processor,
                        const std::function<std::optional<float> (const juce::String&)>& plainValueFor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // A preset never switches the effect on or off.
        if (ranged->getParameterID() == "enabled")
            continue;

        auto normalised = ranged->getDefaultValue();

        if (const auto plain = plainValueFor (ranged->getParameterID()))
        {
            const auto& range = ranged->getNormalisableRange();
            normalised = range.convertTo0to1 (range.snapToLegalValue (*plain));
        }

        // Also when unchanged, so that the host and attached controls always follow a load.
        ranged->setValueNotifyingHost (normalised);
    }
}
} // namespace marlek
