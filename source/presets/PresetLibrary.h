#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

// One listed preset: a factory preset (factoryIndex >= 0, no file) or a user file (factoryIndex -1).
struct PresetEntry
{
    juce::String name;
    juce::String category;
    int factoryIndex = -1;
    juce::File file;
};

// The processor's list of factory and user presets, sorted by category then name, with the
// current position in it.
//
// The list and the current index sit behind a lock: some hosts save or restore the plug-in
// state from a thread other than the message thread while the pedal may be rescanning. Read
// them through getEntries() (a copy), getNumEntries(), getCurrentIndex() and getCurrentEntry()
// (a copy, empty when the index is outside the list). onChange is never called with the lock
// held, and it runs on the thread that loaded, saved or imported. The audio thread never calls
// the library.
class PresetLibrary
{
public:
    explicit PresetLibrary (juce::AudioProcessorValueTreeState& parameterTree);

    // Rebuilds the list from the factory table and the user preset folder, keeping the current
    // preset by name (the last entry of that name; entry 0 when none has it). Does not call onChange.
    void rescan();

    // Makes the entry current, applies it to the parameters (every one but `enabled`) and calls
    // onChange. An index outside the list is ignored.
    void loadPreset (int index);

    // Loads the entry delta places away, wrapping at both ends.
    void step (int delta);

    // Loads the first entry that carries this position of the sorted factory table.
    void loadFactoryPreset (int factoryIndex);

    // Makes the last entry of exactly this name current; loads nothing, no onChange.
    void selectByName (const juce::String& name);

    juce::String getCurrentName() const;
    std::optional<PresetEntry> getCurrentEntry() const;
    std::vector<PresetEntry> getEntries() const;
    int getNumEntries() const;
    int getCurrentIndex() const;

    // "Tessel Moor/Marlek/Presets" in the user's application-data folder.
    static juce::File getPresetsFolder();

    // Sets the parameters from a preset file; a missing or broken file changes nothing.
    void applyPresetFile (const juce::File& presetFile);

    // Writes the current sound as a user preset and lists it as current; returns an error text,
    // empty on success. The rest of the folder is not read again: other changes on disk show at
    // the next rescan.
    juce::String savePreset (const juce::String& name);

    // Installs the presets of a zip archive into the preset folder; returns an error text,
    // empty on success.
    juce::String importPack (const juce::File& zipFile);

    std::function<void()> onChange;

private:
    void notifyChange() const;

    // Lists the file that a save has just written, replacing the entry it had, and makes the last
    // entry named `name` current.
    void listSavedPreset (const juce::File& file, const juce::String& name);

    juce::AudioProcessorValueTreeState* valueTreeState;

    mutable juce::CriticalSection entriesLock;
    std::vector<PresetEntry> entries;
    int currentIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
