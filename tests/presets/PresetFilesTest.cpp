/*
 * Saves presets through a real processor's library and checks both sides of the result: the file
 * on disk and the library's list, current entry and change callback. The tests share the fixture's
 * preset folder, where saved files land under "User". A successful save returns an empty string
 * and a refused one returns the message to show, so the tests compare that text first and then
 * look for side effects. Files or links that a test needs in the folder are put there before its
 * processor is created.
 */
#include "presets/PresetFiles.h"
#include "presets/PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace marlek;
using namespace marlek::test;

using PresetSaveTest = CleanPresetFolder;

namespace
{
juce::File userFolder() { return presetsFolder().getChildFile ("User"); }

// Searches subfolders and matches any file name, so a leftover file of another kind would also
// raise the count the tests check. Links are not followed.
juce::Array<juce::File> userFiles()
{
    return userFolder().findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
}
} // namespace

TEST_F (PresetSaveTest, savesUnderTheLegalFileNameAndListsTheTrimmedName)
{
    struct Case
    {
        const char* typed;
        const char* fileName;
        const char* shownName;
    };
    // Characters that are not legal in a file name are dropped from it but stay in the shown name:
    // "a/b:c" is stored as abc.marlekpreset and still listed as "a/b:c". Spaces at the ends are
    // lost from both.
    const Case cases[] = {
        { "  Fat Bass  ", "Fat Bass.marlekpreset", "Fat Bass" },
        { "a/b:c", "abc.marlekpreset", "a/b:c" },
        { "~", "~.marlekpreset", "~" },       // not the home folder
        { "..", "...marlekpreset", ".." },   // not the parent folder
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Clears the previous case's file before the new processor is created; the check for
        // exactly one file relies on it.
        wipe();
        MarlekAudioProcessor processor;
        int changes = 0;
        processor.presetLibrary.onChange = [&] { ++changes; };

        EXPECT_EQ (processor.presetLibrary.savePreset (c.typed), "");
        EXPECT_EQ (changes, 1);

        const auto files = userFiles();
        ASSERT_EQ (files.size(), 1);
        EXPECT_EQ (files[0].getFileName(), c.fileName);

        const auto root = juce::parseXML (files[0]);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), "MarlekPreset");
        EXPECT_EQ (root->getStringAttribute ("name"), c.shownName);
        EXPECT_EQ (root->getStringAttribute ("category"), "User");
        EXPECT_EQ (root->getStringAttribute ("version"), "1");

        const auto current = processor.presetLibrary.getCurrentEntry();
        ASSERT_TRUE (current.has_value());
        EXPECT_EQ (current->name, c.shownName);
        EXPECT_EQ (current->category, "User");
        EXPECT_EQ (current->file, files[0]);
        // The callback holds a reference to changes, which is declared after processor and so is
        // destroyed before it. Clearing the callback keeps the processor from calling into a dead
        // variable.
        processor.presetLibrary.onChange = nullptr;
    }
}

TEST_F (PresetSaveTest, aNameWithoutLegalCharactersIsRefusedAndNothingIsWritten)
{
    MarlekAudioProcessor processor;
    int changes = 0;
    processor.presetLibrary.onChange = [&] { ++changes; };
    // Empty, blank, and made up only of characters that a file name cannot hold: nothing is left
    // to name a file with in any of them.
    for (const auto* typed : { "", "   ", "???", " /:*?\"<>| " })
    {
        SCOPED_TRACE (typed);
        EXPECT_EQ (processor.presetLibrary.savePreset (typed), "Enter a name for the preset.");
    }
    // The refusal comes before any folder is created, not just before the file is written.
    EXPECT_FALSE (presetsFolder().exists());
    EXPECT_EQ (changes, 0);
    processor.presetLibrary.onChange = nullptr;
}

TEST_F (PresetSaveTest, savingTwiceUnderOneNameOverwritesTheFile)
{
    MarlekAudioProcessor processor;
    setPlainValue (processor, "cutoff", 300.0f);
    ASSERT_EQ (processor.presetLibrary.savePreset ("Twice"), "");
    setPlainValue (processor, "cutoff", 5000.0f);
    // The trailing space is trimmed, so this is the same name and the same file as the first save.
    ASSERT_EQ (processor.presetLibrary.savePreset ("Twice "), "");

    EXPECT_EQ (userFiles().size(), 1);
    const auto names = entryNames (processor.presetLibrary);
    EXPECT_EQ (std::count (names.begin(), names.end(), juce::String ("Twice")), 1);

    // A third value, so the load has to change it: 5000 afterwards means the second save is in the
    // file, 300 would mean the first one survived, and 40 that nothing was loaded.
    setPlainValue (processor, "cutoff", 40.0f);
    processor.presetLibrary.loadPreset (processor.presetLibrary.getCurrentIndex());
    EXPECT_NEAR (plainValue (processor, "cutoff"), 5000.0f, 0.01f);
}

// A save lists its file in place instead of reading the whole folder again; the list and the
// current preset come out as a full rescan would make them.
TEST_F (PresetSaveTest, aSaveListsItsFileAsAFullRescanWould)
{
    writeUserPreset ("User/Middle.marlekpreset", presetText ("MarlekPreset", { { "name", "Middle" } }));
    writeUserPreset ("User/Other.marlekpreset", presetText ("MarlekPreset", { { "name", "Init" } }));
    MarlekAudioProcessor processor;
    auto& library = processor.presetLibrary;

    struct Step
    {
        const char* typed;
        const char* current;
    };
    // The steps share one library, so each save meets the entries left by those before it. "ab:c"
    // and "a:bc" both become abc.marlekpreset, so the second must replace the first one's entry; a
    // stale entry would make the list longer than the rescanned one.
    const Step steps[] = {
        { "Zed", "Zed" },
        { "Aardvark", "Aardvark" },
        { "ab:c", "ab:c" },
        { "a:bc", "a:bc" },     // the same file as "ab:c", now under another name
        { "Middle", "Middle" },
        { "Init", "Init" },     // after the factory Init and the user file named Init
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.typed);
        ASSERT_EQ (library.savePreset (step.typed), "");
        // Read before rescan() rebuilds the list, to keep what the save alone produced.
        const auto afterSave = library.getEntries();
        const auto currentAfterSave = library.getCurrentIndex();
        EXPECT_EQ (library.getCurrentName(), step.current);

        library.rescan();
        // Selecting again by name gives the index to compare with. For "Init" the name fits
        // several entries, so only the index shows whether the save and the rescan settle on the
        // same one.
        library.selectByName (step.current);
        const auto rescanned = library.getEntries();
        ASSERT_EQ (afterSave.size(), rescanned.size());
        for (size_t i = 0; i < afterSave.size(); ++i)
        {
            EXPECT_EQ (afterSave[i].name, rescanned[i].name) << i;
            EXPECT_EQ (afterSave[i].category, rescanned[i].category) << i;
        }
        EXPECT_EQ (currentAfterSave, library.getCurrentIndex());
    }
}

// The scan follows no link out of the preset folder, so a save through one is not listed either.
TEST_F (PresetSaveTest, aSaveThroughAUserFolderThatLinksOutOfThePresetFolderIsNotListed)
{
    const auto outside = scratchFolder().getChildFile ("Elsewhere");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (presetsFolder().createDirectory());
    // The link itself takes the place of the "User" folder, so its parent must exist by now. The
    // false means that an existing file there is not overwritten.
    ASSERT_TRUE (outside.createSymbolicLink (userFolder(), false));
    MarlekAudioProcessor processor;

    EXPECT_EQ (processor.presetLibrary.savePreset ("Through"), "");
    EXPECT_TRUE (outside.getChildFile ("Through.marlekpreset").existsAsFile());
    // 28 is the count with no user preset listed. The save succeeds and the file exists behind the
    // link, yet the count stays the same both now and after a full rescan.
    EXPECT_EQ (processor.presetLibrary.getNumEntries(), 28);
    processor.presetLibrary.rescan();
    EXPECT_EQ (processor.presetLibrary.getNumEntries(), 28);
}

TEST_F (PresetSaveTest, theFileIsCrlfXmlWithHeaderBlankLineAndEveryParameter)
{
    MarlekAudioProcessor processor;
    // Switched off so that the saved value can be told apart from one that was skipped or forced
    // on.
    setPlainValue (processor, "enabled", 0.0f);
    ASSERT_EQ (processor.presetLibrary.savePreset ("Layout"), "");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (userFolder().getChildFile ("Layout.marlekpreset").loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<MarlekPreset name=\"Layout\" category=\"User\" version=\"1\">\r\n"))
        << text;
    EXPECT_TRUE (text.endsWith ("</MarlekPreset>\r\n"));
    // With each CRLF pair removed, any CR or LF still in the text stood alone; -1 means none was
    // found.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "a bare line end";
    EXPECT_TRUE (text.contains ("\r\n  <MarlekParameters>\r\n    <PARAM id=\"")) << text;

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* tree = root->getChildByName ("MarlekParameters");
    ASSERT_NE (tree, nullptr);
    // One child per processor parameter, so a parameter left out of the file shows up here.
    EXPECT_EQ (tree->getNumChildElements(), (int) processor.getParameters().size());
    EXPECT_EQ (tree->getChildByAttribute ("id", "enabled")->getStringAttribute ("value"), "0.0")
        << "the file keeps the on switch even though no load applies it";
}

TEST_F (PresetSaveTest, buildPresetXmlWrapsLongAttributeLines)
{
    MarlekAudioProcessor processor;
    // The 70-letter name makes the first line long enough to wrap. The next line is indented by 14
    // spaces, the width of "<MarlekPreset" and one space, which puts category right under name.
    const auto text = buildPresetXml (processor.valueTreeState, juce::String::repeatedString ("n", 70), "Cat");
    EXPECT_TRUE (text.contains ("<MarlekPreset name=\"" + juce::String::repeatedString ("n", 70) + "\"\r\n"
                                "              category=\"Cat\" version=\"1\">"))
        << text;
}

TEST_F (PresetSaveTest, anUnwritableFolderReportsTheTargetAndChangesNothing)
{
    // A plain file where the "User" folder should be: no folder, no write, for any user.
    writeFile (userFolder(), "in the way");
    MarlekAudioProcessor processor;
    // Loaded before the callback is set, so changes counts only what the failed save does, and
    // index 4 gives the later check a definite selection to find unchanged.
    processor.presetLibrary.loadPreset (4);
    int changes = 0;
    processor.presetLibrary.onChange = [&] { ++changes; };

    const auto target = userFolder().getChildFile ("Blocked.marlekpreset");
    EXPECT_EQ (processor.presetLibrary.savePreset ("Blocked"), "Could not write " + target.getFullPathName());
    EXPECT_EQ (processor.presetLibrary.getCurrentIndex(), 4);
    EXPECT_EQ (processor.presetLibrary.getNumEntries(), 28);
    EXPECT_EQ (changes, 0);
    // The file in the way must keep its content: the save may neither replace it with a folder nor
    // write into it.
    EXPECT_EQ (userFolder().loadFileAsString(), "in the way");
    processor.presetLibrary.onChange = nullptr;
}
