#include "presets/PresetFiles.h"

#include "presets/PresetLibrary.h"
#include "presets/SavedTreeFit.h"
#include "presets/UntrustedXml.h"

#include <algorithm>

namespace marlek
{
namespace
{
juce::String presetDocument (const juce::ValueTree& parameters, const juce::String& name, const juce::String& category)
{
    juce::XmlElement root (presetRootTag);
    root.setAttribute ("name", name);
    root.setAttribute ("category", category);
    root.setAttribute ("version", "1");

    if (auto xml = parameters.createXml())
        root.addChildElement (xml.release());

    return root.toString();
}

// A preset's reader takes the last element that names a parameter, whatever its tag, so a
// foreign child naming one (a restored state may carry such) would win over the value.
void removeOtherChildrenNamingParameters (juce::ValueTree& parameters, const std::vector<juce::ValueTree>& valueChildren,
                                          const juce::AudioProcessor& processor)
{
    juce::StringArray ids;
    for (const auto* parameter : processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->getParameterID());

    for (int i = parameters.getNumChildren(); --i >= 0;)
    {
        const auto child = parameters.getChild (i);
        if (child.hasProperty ("id") && ids.contains (child.getProperty ("id").toString(), false)
            && std::find (valueChildren.begin(), valueChildren.end(), child) == valueChildren.end())
            parameters.removeChild (i, nullptr);
    }
}
} // namespace

juce::String buildPresetXml (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                             const juce::String& category)
{
    auto parameters = tree.copyState();
    const auto own = parameterTreeContent (parameters, tree.processor, {});
    removeOtherChildrenNamingParameters (parameters, own.children, tree.processor);

    // Foreign content of a restored state is kept where it fits, so that the scan lists the file.
    dropForeignContentThatDoesNotFit (parameters, own,
                                      [&] (const juce::ValueTree& candidate) { return presetDocument (candidate, name, category); });
    return presetDocument (parameters, name, category);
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

    // A document the scan would refuse (only a name of absurd length makes one) is not written:
    // it would be reported as saved and never listed.
    const auto text = marlek::buildPresetXml (*valueTreeState, displayName, "User");
    if (marlek::parseUntrustedXml (text) == nullptr || ! marlek::writePresetText (*target, text))
        return "Could not write " + target->getFullPathName();

    // Only this file changed, so reading the whole folder again would be wasted on a large one.
    listSavedPreset (*target, displayName);
    notifyChange();
    return {};
}
