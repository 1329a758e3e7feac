#include "presets/PresetFiles.h"

#include "presets/PresetLibrary.h"

namespace marlek
{
juce::String buildPresetXml (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                             const juce::String& category)
{
    juce::XmlElement root (presetRootTag);
    root.setAttribute ("name", name);
    root.setAttribute ("category", category);
    root.setAttribute ("version", "1");

    if (auto parameters = tree.copyState().createXml())
        root.addChildElement (parameters.release());

    return root.toString();
}

std::optional<juce::File> childFileNamed (const juce::File& folder, const juce::String& leafName)
{
    if (leafName.isEmpty() || leafName.trimCharactersAtEnd (". ").isEmpty()
        || leafName.containsAnyOf ("/\\"))
        return std::nullopt;

    const juce::File child (juce::File::addTrailingSeparator (folder.getFullPathName()) + leafName);
    if (child.getParentDirectory() != folder)
        return std::nullopt;

    return child;
}

bool writePresetText (const juce::File& target, const juce::String& text)
{
    return target.replaceWithText (text, false, false, "\r\n");
}
} // namespace marlek

juce::String PresetLibrary::savePreset (const juce::String& name)
{
    const auto displayName = name.trim();
    const auto legalName = juce::File::createLegalFileName (displayName);
    if (legalName.isEmpty())
        return "Enter a name for the preset.";

    const auto folder = getPresetsFolder().getChildFile ("User");
    const auto target = marlek::childFileNamed (folder, legalName + marlek::presetFileExtension);
    if (! target.has_value())
        return "Enter a name for the preset.";

    folder.createDirectory();

    if (! marlek::writePresetText (*target, marlek::buildPresetXml (*valueTreeState, displayName, "User")))
        return "Could not write " + target->getFullPathName();

    // Only this file changed, so reading the whole folder again would be wasted on a large one.
    listSavedPreset (*target, displayName);
    notifyChange();
    return {};
}
