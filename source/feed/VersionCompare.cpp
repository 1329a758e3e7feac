#include "feed/VersionCompare.h"

#include "presets/NumberText.h"

namespace marlek
{
bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    if (candidate.isEmpty())
        return false;

    juce::StringArray candidateParts, currentParts;
    candidateParts.addTokens (candidate, ".", "");
    currentParts.addTokens (current, ".", "");

    const auto count = juce::jmax (candidateParts.size(), currentParts.size());

    for (int i = 0; i < count; ++i)
    {
        // StringArray gives an empty text past its end, which reads as 0. Read as getIntValue
        // reads, without its overflow on a component far beyond the int range.
        const auto candidateValue = clampedIntValue (candidateParts[i]);
        const auto currentValue = clampedIntValue (currentParts[i]);

        if (candidateValue != currentValue)
            return candidateValue > currentValue;
    }

    return false;
}
} // namespace marlek
