#include "presets/PresetLibrary.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFolderScan.h"
#include "presets/PresetValues.h"
#include "presets/UntrustedXml.h"

#include <algorithm>

namespace
{
std::vector<PresetEntry> listFactoryEntries()
{
    std::vector<PresetEntry> list;
    const auto& table = marlek::factoryPresets();
    // The table position travels with the entry, so it still finds the preset after sorting mixes
    // in user entries.
    for (size_t i = 0; i < table.size(); ++i)
        list.push_back ({ table[i].name, table[i].category, (int) i, {} });
    return list;
}

// The entry a scan lists for this file, or nothing when the file is not a readable preset.
std::optional<PresetEntry> readUserEntry (const juce::File& file)
{
    const auto root = marlek::parseUntrustedXml (file);
    if (root == nullptr || ! root->hasTagName (marlek::presetRootTag))
        return std::nullopt;

    PresetEntry entry;
    entry.name = root->hasAttribute ("name") ? root->getStringAttribute ("name") : file.getFileNameWithoutExtension();
    entry.category = file.getParentDirectory().getFileName();
    entry.factoryIndex = -1;
    entry.file = file;
    return entry;
}

void appendUserEntries (std::vector<PresetEntry>& list)
{
    for (const auto& file : marlek::findPresetFilesInside (PresetLibrary::getPresetsFolder()))
        if (auto entry = readUserEntry (file))
            list.push_back (std::move (*entry));
}

bool sortsBefore (const PresetEntry& a, const PresetEntry& b)
{
    return marlek::presetOrderLess (a, b);
}

// Later matches overwrite earlier ones: in A, B, A the name "A" gives 2, and "C" gives the
// fallback. The comparison is exact, including case.
int lastIndexNamed (const std::vector<PresetEntry>& list, const juce::String& name, int fallback)
{
    int found = fallback;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            found = (int) i;
    return found;
}
} // namespace

PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& parameterTree)
    : valueTreeState (&parameterTree)
{
    rescan();
}

void PresetLibrary::rescan()
{
    // The folder is read without the lock; only the swap of the finished list is guarded.
    auto fresh = listFactoryEntries();
    appendUserEntries (fresh);

    // Factory entries come first, so a user preset named like a factory one sorts after it.
    std::stable_sort (fresh.begin(), fresh.end(), sortsBefore);

    const juce::ScopedLock guard (entriesLock);
    const auto rememberedName = getCurrentName();
    entries = std::move (fresh);
    currentIndex = lastIndexNamed (entries, rememberedName, 0);
}

void PresetLibrary::listSavedPreset (const juce::File& file, const juce::String& name)
{
    // The same list a rescan followed by selectByName would give, for a folder in which only this
    // file changed, without reading all the others again.
    auto saved = marlek::isFoundInside (file, getPresetsFolder()) ? readUserEntry (file) : std::nullopt;

    const juce::ScopedLock guard (entriesLock);
    const auto rememberedName = getCurrentName();

    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&file] (const PresetEntry& e) { return e.factoryIndex < 0 && e.file == file; }),
                   entries.end());

    // After every entry that sorts equal, as the stable sort of a rescan puts a newly found file.
    if (saved.has_value())
        entries.insert (std::upper_bound (entries.begin(), entries.end(), *saved, sortsBefore), std::move (*saved));

    currentIndex = lastIndexNamed (entries, rememberedName, 0);
    currentIndex = lastIndexNamed (entries, name, currentIndex);
}

void PresetLibrary::loadPreset (int index)
{
    // A copy, because another thread may replace the list once the lock is released, and reading
    // files or notifying the host should not happen while holding it.
    PresetEntry entry;
    {
        const juce::ScopedLock guard (entriesLock);
        if (! juce::isPositiveAndBelow (index, (int) entries.size()))
            return;

        currentIndex = index;
        entry = entries[(size_t) index];
    }

    if (entry.factoryIndex >= 0)
    {
        // factoryIndex counts in the factory table, whereas index counts in the mixed list; the
        // two differ as soon as a user preset sorts ahead.
        const auto& table = marlek::factoryPresets();
        if (juce::isPositiveAndBelow (entry.factoryIndex, (int) table.size()))
            marlek::applyFactoryPreset (table[(size_t) entry.factoryIndex], valueTreeState->processor);
    }
    else
    {
        applyPresetFile (entry.file);
    }

    notifyChange();
}

void PresetLibrary::step (int delta)
{
    int target = -1;
    {
        const juce::ScopedLock guard (entriesLock);
        const auto n = (int) entries.size();
        if (n <= 0)
            return;
        // In 64 bits, so that no delta can overflow the sum.
        const auto count = (juce::int64) n;
        // The inner remainder can be negative, so count is added before the second one. With 5
        // entries, index 0 and delta -1: -1 % 5 is -1, plus 5 is 4, the last entry. Index 4 and
        // delta 1 give 0.
        target = (int) ((count + ((juce::int64) currentIndex + delta) % count) % count);
    }
    // Called after the scope ends: the lock is re-entrant, so calling inside it would run onChange
    // with the lock still held. loadPreset checks the index again in case the list shrank in
    // between.
    loadPreset (target);
}

void PresetLibrary::loadFactoryPreset (int factoryIndex)
{
    int target = -1;
    {
        const juce::ScopedLock guard (entriesLock);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].factoryIndex == factoryIndex)
            {
                target = (int) i;
                break;
            }
        }
    }

    if (target >= 0)
        loadPreset (target);
}

void PresetLibrary::selectByName (const juce::String& name)
{
    const juce::ScopedLock guard (entriesLock);
    // The old index is the fallback, so an unknown name leaves the selection where it was.
    currentIndex = lastIndexNamed (entries, name, currentIndex);
}

juce::String PresetLibrary::getCurrentName() const
{
    const juce::ScopedLock guard (entriesLock);
    if (! juce::isPositiveAndBelow (currentIndex, (int) entries.size()))
        return {};
    return entries[(size_t) currentIndex].name;
}

std::optional<PresetEntry> PresetLibrary::getCurrentEntry() const
{
    const juce::ScopedLock guard (entriesLock);
    if (! juce::isPositiveAndBelow (currentIndex, (int) entries.size()))
        return std::nullopt;
    return entries[(size_t) currentIndex];
}

std::vector<PresetEntry> PresetLibrary::getEntries() const
{
    const juce::ScopedLock guard (entriesLock);
    return entries;
}

int PresetLibrary::getNumEntries() const
{
    const juce::ScopedLock guard (entriesLock);
    return (int) entries.size();
}

int PresetLibrary::getCurrentIndex() const
{
    const juce::ScopedLock guard (entriesLock);
    return currentIndex;
}

juce::File PresetLibrary::getPresetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Tessel Moor")
        .getChildFile ("Marlek")
        .getChildFile ("Presets");
}

void PresetLibrary::applyPresetFile (const juce::File& presetFile)
{
    // Both early returns come before the first parameter is set, so an unusable file leaves the
    // sound as it was.
    const auto root = marlek::parseUntrustedXml (presetFile);
    if (root == nullptr)
        return;

    // Not read from the live tree: a host thread may be replacing it while the pedal loads a preset.
    const auto* tree = root->getChildByName (marlek::parameterTreeType);
    if (tree == nullptr)
        return;

    // The lambda holds a bare pointer into root, which stays alive until applyPresetValues has
    // returned.
    marlek::applyPresetValues (valueTreeState->processor, [tree] (const juce::String& parameterId) -> std::optional<float>
    {
        // Every element counts whatever its tag; the last one naming the parameter wins. A
        // value that is not a finite number is as little a number as "abc": it reads as 0.
        std::optional<float> found;
        for (const auto* child : tree->getChildIterator())
            if (child->hasAttribute ("id") && child->getStringAttribute ("id") == parameterId)
                found = marlek::finiteFloatAttribute (*child, "value").value_or (0.0f);
        // Nothing found means the parameter goes to its default, which need not be the 0 that an
        // unreadable value gives.
        return found;
    });
}

void PresetLibrary::notifyChange() const
{
    // Calling an empty std::function throws, and a rescan or load may come before a callback is
    // set.
    if (onChange)
        onChange();
}
