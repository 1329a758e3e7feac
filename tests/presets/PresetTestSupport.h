#pragma once

// Shared helpers for tests that touch the user preset folder (inside the temporary HOME that
// JuceTestMain sets up) and build preset files and zip archives.
#include "presets/PresetLibrary.h"
#include "processor/MarlekAudioProcessor.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace marlek::test
{
inline juce::File presetsFolder() { return PresetLibrary::getPresetsFolder(); }

inline juce::File testHome() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// Every test starts and ends with no user preset folder at all.
class CleanPresetFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (testHome().getFullPathName().startsWith ("/tmp/marlek-test-home-"))
            << "tests must run with the temporary HOME of JuceTestMain";
        wipe();
    }
    void TearDown() override { wipe(); }
    static void wipe()
    {
        presetsFolder().deleteRecursively();
        scratchFolder().deleteRecursively();
    }

public:
    // Somewhere for archives and other input files, outside the preset folder.
    static juce::File scratchFolder() { return testHome().getChildFile ("scratch"); }
};

// A preset document's text; `attributes` go on the root in order, `params` become PARAM
// children (id, value) of a "MarlekParameters" element.
inline juce::String presetText (const juce::String& rootTag,
                                const std::vector<std::pair<juce::String, juce::String>>& attributes,
                                const std::vector<std::pair<juce::String, juce::String>>& params = {})
{
    juce::XmlElement root (rootTag);
    for (const auto& [key, value] : attributes)
        root.setAttribute (key, value);

    auto* tree = root.createNewChildElement ("MarlekParameters");
    for (const auto& [id, value] : params)
    {
        auto* param = tree->createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    return root.toString();
}

// Preset documents that would crash JUCE's XML reader: elements nested far deeper than its
// stack allows, and an entity of the document type that expands itself forever.
inline juce::String deeplyNestedPresetText (int levels = 100000)
{
    return "<MarlekPreset name=\"Deep\">" + juce::String::repeatedString ("<a>", levels)
           + juce::String::repeatedString ("</a>", levels) + "</MarlekPreset>";
}

inline juce::String selfExpandingPresetText()
{
    return "<!DOCTYPE MarlekPreset [<!ENTITY a \"x&a;\">]><MarlekPreset name=\"&a;\"/>";
}

inline juce::File writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

// A user preset file at `relativePath` below the preset folder.
inline juce::File writeUserPreset (const juce::String& relativePath, const juce::String& text)
{
    return writeFile (presetsFolder().getChildFile (relativePath), text);
}

struct ZipItem
{
    juce::String storedName;
    juce::String content;
};

// A real zip archive written with JUCE's builder; stored names go in unchanged, so they may hold
// "..", backslashes or absolute paths.
inline juce::File writeZip (const juce::File& zipFile, const std::vector<ZipItem>& items)
{
    juce::ZipFile::Builder builder;
    for (const auto& item : items)
        builder.addEntry (new juce::MemoryInputStream (item.content.toRawUTF8(), item.content.getNumBytesAsUTF8(), true),
                          9, item.storedName, juce::Time::getCurrentTime());

    zipFile.getParentDirectory().createDirectory();
    zipFile.deleteFile();
    juce::FileOutputStream out (zipFile);
    EXPECT_TRUE (out.openedOk());
    EXPECT_TRUE (builder.writeToStream (out, nullptr));
    return zipFile;
}

inline std::vector<juce::String> entryNames (const PresetLibrary& library)
{
    std::vector<juce::String> names;
    for (const auto& entry : library.getEntries())
        names.push_back (entry.name);
    return names;
}

inline float plainValue (MarlekAudioProcessor& processor, const juce::String& id)
{
    return processor.valueTreeState.getRawParameterValue (id)->load();
}

// Every parameter's plain value, in layout order.
inline std::vector<float> allPlainValues (MarlekAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto* id : parameterIds)
        values.push_back (plainValue (processor, id));
    return values;
}

inline void setPlainValue (MarlekAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

inline float defaultPlainValue (MarlekAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}
} // namespace marlek::test
