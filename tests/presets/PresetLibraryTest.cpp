/*
 * Constructs real processors against preset files in a temporary folder and checks how the library
 * lists, selects and loads them. The fixture wipes the user folder before and after each test, so
 * only files a test writes can appear beside the factory presets. Files written before the
 * processor is constructed are found by its own scan, while files changed later need a rescan() to
 * show in the list. Results are read back through the entry list, the current index and name, the
 * onChange calls and plain parameter values.
 */
#include "presets/FactoryPresets.h"
#include "presets/PresetTestSupport.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace marlek;
using namespace marlek::test;

using PresetLibraryTest = CleanPresetFolder;

namespace
{
// Returns the first entry that matches both name and category, or -1 if there is none. The
// category is needed because a user file may share a factory name, as "Init" does under "Basics"
// and "User". The result is a list position, so a rescan that adds or removes entries can make it
// stale.
int indexNamed (const PresetLibrary& library, const juce::String& name, const juce::String& category)
{
    const auto entries = library.getEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name && entries[i].category == category)
            return (int) i;
    return -1;
}
} // namespace

TEST_F (PresetLibraryTest, aFreshInstallListsExactlyTheFactoryPresets)
{
    // The constructor already fills the list and makes entry 0 current, so no rescan or load is
    // needed before the checks.
    MarlekAudioProcessor processor;
    const auto entries = processor.presetLibrary.getEntries();
    const auto& table = factoryPresets();
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ (entries.size(), table.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (entries[i].name, table[i].name);
        EXPECT_EQ (entries[i].category, table[i].category);
        // Position and factory index agree only while there are no user files; a user category
        // that sorts between two factory ones shifts the later positions. User entries carry -1
        // here and a real file.
        EXPECT_EQ (entries[i].factoryIndex, (int) i);
        EXPECT_EQ (entries[i].file, juce::File());
    }
    EXPECT_EQ (processor.presetLibrary.getCurrentIndex(), 0);
    EXPECT_EQ (processor.presetLibrary.getCurrentName(), "Clean Tracker");
    ASSERT_TRUE (processor.presetLibrary.getCurrentEntry().has_value());
    EXPECT_EQ (processor.presetLibrary.getCurrentEntry()->name, "Clean Tracker");
}

TEST_F (PresetLibraryTest, stepWrapsInBothDirections)
{
    MarlekAudioProcessor processor;
    auto& library = processor.presetLibrary;
    const int n = library.getNumEntries();

    struct Case
    {
        int from, delta, expected;
    };
    // Steps wrap modulo n, also when they are longer than the list: from 1, a step of -3 gives -2,
    // which wraps to n - 2. The last two rows would overflow an int if simply added, so their
    // expected values are worked out in 64 bits or from the remainder first. With n = 28 they are
    // (27 + 2147483647) % 28 = 14 and (28 - 16) % 28 = 12.
    const Case cases[] = { { 0, -1, n - 1 }, { n - 1, 1, 0 }, { 3, 1, 4 }, { 3, -1, 2 }, { 1, -3, n - 2 }, { 2, n, 2 },
                           { n - 1, std::numeric_limits<int>::max(), (int) ((n - 1 + (juce::int64) std::numeric_limits<int>::max()) % n) },
                           { 0, std::numeric_limits<int>::min(), (int) ((n + std::numeric_limits<int>::min() % n) % n) } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " + " + juce::String (c.delta));
        // Loaded before the callback is set, so that only the notification from step() is counted.
        library.loadPreset (c.from);
        int changes = 0;
        library.onChange = [&] { ++changes; };
        library.step (c.delta);
        // The callback holds a reference to this round's counter, so it has to go before the
        // counter leaves scope.
        library.onChange = nullptr;
        EXPECT_EQ (library.getCurrentIndex(), c.expected);
        EXPECT_EQ (changes, 1);
    }
}

TEST_F (PresetLibraryTest, indicesOutsideTheListChangeNothing)
{
    MarlekAudioProcessor processor;
    auto& library = processor.presetLibrary;
    library.loadPreset (5);
    // Moved away after the load, so that a refused index which still reloaded entry 5 would show
    // up as a changed cutoff.
    setPlainValue (processor, "cutoff", 123.0f);

    int changes = 0;
    library.onChange = [&] { ++changes; };
    // Covers one below the first index, one past the last, and values far out on both sides.
    for (const int index : { -1, library.getNumEntries(), 1000, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (index);
        library.loadPreset (index);
        EXPECT_EQ (library.getCurrentIndex(), 5);
        EXPECT_NEAR (plainValue (processor, "cutoff"), 123.0f, 0.01f);
    }
    library.loadFactoryPreset (-1);
    // There are 28 factory presets, so 27 is the last valid index and 28 the first one past the
    // end.
    library.loadFactoryPreset (28);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (library.getCurrentIndex(), 5);
    library.onChange = nullptr;
}

// Ten files are written and six are listed. The root tag is matched without regard to case, but
// the extension is not, so "lower" gets in and "Upper" stays out. A missing name attribute falls
// back to the file name without extension, while an empty one is kept as an empty name. The
// category is the folder directly above the file, so Deep/Er gives "Er".
TEST_F (PresetLibraryTest, userFilesAreListedByRootTagAndExtension)
{
    writeUserPreset ("User/Bass.marlekpreset", presetText ("MarlekPreset", {}));
    writeUserPreset ("User/Named.marlekpreset", presetText ("MarlekPreset", { { "name", "Shown Name" } }));
    writeUserPreset ("User/Blank.marlekpreset", presetText ("MarlekPreset", { { "name", "" } }));
    writeUserPreset ("User/lower.marlekpreset", presetText ("marlekpreset", { { "name", "Lower Root" } }));
    writeUserPreset ("User/State.marlekpreset", presetText ("MarlekParameters", { { "name", "State Root" } }));
    writeUserPreset ("User/Broken.marlekpreset", "Broken: this is no XML");
    writeUserPreset ("User/Other.xml", presetText ("MarlekPreset", { { "name", "Wrong Extension" } }));
    writeUserPreset ("User/Upper.MarlekPreset", presetText ("MarlekPreset", { { "name", "Upper Extension" } }));
    writeUserPreset ("Deep/Er/Nested.marlekpreset", presetText ("MarlekPreset", { { "name", "Nested" } }));
    writeUserPreset ("User/.Hidden.marlekpreset", presetText ("MarlekPreset", { { "name", "Hidden" } }));

    MarlekAudioProcessor processor;
    const auto entries = processor.presetLibrary.getEntries();

    struct Listed
    {
        const char* name;
        const char* category;
        const char* fileName;
    };
    const Listed listed[] = {
        { "Bass", "User", "Bass.marlekpreset" },
        { "Shown Name", "User", "Named.marlekpreset" },
        { "", "User", "Blank.marlekpreset" },
        { "Lower Root", "User", "lower.marlekpreset" },
        { "Nested", "Er", "Nested.marlekpreset" },
        { "Hidden", "User", ".Hidden.marlekpreset" },
    };
    // The total also catches a file listed under a name that the loops below don't look for.
    EXPECT_EQ (entries.size(), factoryPresets().size() + std::size (listed));
    for (const auto& l : listed)
    {
        SCOPED_TRACE (l.fileName);
        const auto index = indexNamed (processor.presetLibrary, l.name, l.category);
        // Ends the test on -1, which would otherwise be cast to a huge index in the next lines.
        ASSERT_GE (index, 0);
        EXPECT_EQ (entries[(size_t) index].factoryIndex, -1);
        EXPECT_EQ (entries[(size_t) index].file.getFileName(), l.fileName);
    }
    for (const auto* absent : { "State Root", "Broken", "Wrong Extension", "Upper Extension" })
        EXPECT_EQ (indexNamed (processor.presetLibrary, absent, "User"), -1) << absent;

    // "User" sorts after every factory category; "Er" between two of them.
    EXPECT_EQ (entries.back().category, "User");
    EXPECT_EQ (entries[(size_t) indexNamed (processor.presetLibrary, "Nested", "Er") + 1].name, "Cellar Night");
}

TEST_F (PresetLibraryTest, aUserFileIsListedUnderItsFolderWhateverItsCategoryAttributeSays)
{
    // In every row the attribute differs from the folder, so the two sources of the category can
    // be told apart.
    struct Case
    {
        const char* path;
        const char* name;
        const char* attribute;
        const char* listedUnder;
    };
    const Case cases[] = {
        { "User/Claims Classic.marlekpreset", "Claims Classic", "Classic", "User" },
        { "Basement/Claims User.marlekpreset", "Claims User", "User", "Basement" },
        { "Deep/Er/Claims Nothing.marlekpreset", "Claims Nothing", "", "Er" },
    };
    for (const auto& c : cases)
        writeUserPreset (c.path, presetText ("MarlekPreset", { { "name", c.name }, { "category", c.attribute } }));

    MarlekAudioProcessor processor;
    EXPECT_EQ (processor.presetLibrary.getEntries().size(), factoryPresets().size() + std::size (cases));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_GE (indexNamed (processor.presetLibrary, c.name, c.listedUnder), 0);
        // For the third row this looks for an empty category, so a blank attribute must not win
        // over the folder either.
        EXPECT_EQ (indexNamed (processor.presetLibrary, c.name, c.attribute), -1);
    }
}

TEST_F (PresetLibraryTest, theLaterOfTwoEqualNamesBecomesCurrent)
{
    // Without a name attribute the file is listed as "Init", the same name as a factory preset.
    writeUserPreset ("User/Init.marlekpreset", presetText ("MarlekPreset", {}));
    MarlekAudioProcessor processor;
    auto& library = processor.presetLibrary;
    const auto userInit = indexNamed (library, "Init", "User");
    const auto factoryInit = indexNamed (library, "Init", "Basics");
    // The rest of the test relies on the user entry coming later in the list.
    ASSERT_GT (userInit, factoryInit);

    library.selectByName ("Init");
    EXPECT_EQ (library.getCurrentIndex(), userInit);

    library.loadPreset (factoryInit);
    // Here the factory entry is current, but looking up its name again after the scan lands on the
    // later user entry.
    library.rescan();
    EXPECT_EQ (library.getCurrentIndex(), userInit) << "a rescan remembers the name, not the position";

    // A name without a match leaves the current entry alone, so the index stays where the rescan
    // put it.
    library.selectByName ("init");
    EXPECT_EQ (library.getCurrentIndex(), userInit) << "names are matched with case";
    library.selectByName ("No Such Preset");
    EXPECT_EQ (library.getCurrentIndex(), userInit);
}

TEST_F (PresetLibraryTest, deletingTheCurrentFileMakesEntryZeroCurrentAfterARescan)
{
    const auto file = writeUserPreset ("User/Gone.marlekpreset", presetText ("MarlekPreset", {}));
    MarlekAudioProcessor processor;
    auto& library = processor.presetLibrary;
    library.selectByName ("Gone");
    ASSERT_EQ (library.getCurrentName(), "Gone");

    // Loading it after the file broke still makes it current and announces it, but keeps the values.
    ASSERT_TRUE (file.replaceWithText ("not xml"));
    setPlainValue (processor, "cutoff", 321.0f);
    int changes = 0;
    library.onChange = [&] { ++changes; };
    // The list still holds the entry because no rescan has run since the file was overwritten.
    // Selecting and notifying therefore don't depend on the file being readable; only the
    // parameter values do.
    library.loadPreset (library.getCurrentIndex());
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (library.getCurrentName(), "Gone");
    EXPECT_NEAR (plainValue (processor, "cutoff"), 321.0f, 0.01f);
    library.onChange = nullptr;

    ASSERT_TRUE (file.deleteFile());
    // The remembered name "Gone" is no longer in the list, so the selection falls back to the
    // first entry.
    library.rescan();
    EXPECT_EQ (library.getCurrentIndex(), 0);
    EXPECT_EQ (library.getNumEntries(), (int) factoryPresets().size());
}

// A link to "/" inside the preset folder kept the scan (and so the processor's constructor)
// busy for more than a minute, and links to files and folders elsewhere were read.
TEST_F (PresetLibraryTest, theScanFollowsNoLinkOutOfThePresetFolder)
{
    // Constructed while the folder is still empty, so the links are first met by the rescan that
    // runs under the deadline below.
    MarlekAudioProcessor processor;
    auto& library = processor.presetLibrary;

    const auto outside = scratchFolder().getChildFile ("Outside");
    const auto far = writeFile (outside.getChildFile ("Far.marlekpreset"), presetText ("MarlekPreset", { { "name", "Far" } }));
    writeUserPreset ("User/Real.marlekpreset", presetText ("MarlekPreset", { { "name", "Real" } }));

    const auto links = presetsFolder().getChildFile ("Links");
    ASSERT_TRUE (links.createDirectory());
    // The target is stored as given, which allows relative and dangling links. The assertion
    // inside only leaves the lambda, not the test.
    auto link = [&links] (const char* name, const juce::String& target)
    {
        ASSERT_TRUE (juce::File::createSymbolicLink (links.getChildFile (name), target, false)) << name;
    };
    link ("root", "/");
    link ("outside", outside.getFullPathName());
    // Leads back to the preset folder itself, so following it would find Links/up again without
    // end.
    link ("up", "..");
    link ("Far.marlekpreset", far.getFullPathName());
    link ("Zero.marlekpreset", "/dev/zero");
    link ("Alias.marlekpreset", "../User/Real.marlekpreset");   // stays inside: listed
    link ("Dangling.marlekpreset", "Missing.marlekpreset");

    finishesInTime ("rescan with links out of the folder", [&] { library.rescan(); });

    std::vector<std::pair<juce::String, juce::String>> userEntries;
    for (const auto& entry : library.getEntries())
        if (entry.factoryIndex < 0)
            userEntries.emplace_back (entry.category, entry.name);
    // Both entries show the same file: the name comes from its content, the category from the
    // folder that holds the link or the file. The comparison also fixes the order, "Links" before
    // "User".
    const decltype (userEntries) expected { { "Links", "Real" }, { "User", "Real" } };
    EXPECT_EQ (userEntries, expected);

    // The preset folder itself may be a link, wherever it leads.
    wipe();
    const auto moved = scratchFolder().getChildFile ("Moved");
    writeFile (moved.getChildFile ("User/Moved.marlekpreset"), presetText ("MarlekPreset", { { "name", "Moved" } }));
    // Only the parent is created, because the preset folder's own path has to be free for the
    // link.
    ASSERT_TRUE (presetsFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (moved.createSymbolicLink (presetsFolder(), false));
    library.rescan();
    EXPECT_GE (indexNamed (library, "Moved", "User"), 0);
}

TEST_F (PresetLibraryTest, aUserFileSetsListedValuesAndDefaultsTheRestButNeverOn)
{
    // Built by hand because presetText() always writes PARAM elements with both an id and a value.
    juce::XmlElement root ("MarlekPreset");
    root.setAttribute ("name", "Mixed");
    auto* tree = root.createNewChildElement ("marlekparameters"); // found without case
    auto addParam = [tree] (const char* tag, const char* id, const char* value)
    {
        auto* e = tree->createNewChildElement (tag);
        if (id != nullptr)
            e->setAttribute ("id", id);
        if (value != nullptr)
            e->setAttribute ("value", value);
    };
    addParam ("PARAM", "enabled", "0");
    addParam ("PARAM", "mix", "0.2");
    addParam ("PARAM", "mix", "0.4");       // the later one wins
    addParam ("Other", "sub", "0.9");      // any tag counts
    addParam ("PARAM", "Drive", "0.9");    // ids match with case
    addParam ("PARAM", "nonsense", "5");   // no such parameter
    addParam ("PARAM", nullptr, "0.9");    // no id
    addParam ("PARAM", "resonance", nullptr); // no value reads as 0
    addParam ("PARAM", "glide", "abc");     // not a number reads as 0
    addParam ("PARAM", "cutoff", "1e9");    // clamped
    writeUserPreset ("User/Mixed.marlekpreset", root.toString());

    MarlekAudioProcessor processor;
    // Puts these at the top of their ranges, so that falling back to the default is visible: level
    // has to come down from 12 dB to 0 and attack from 500 ms to 3.
    for (const auto* id : { "drive", "level", "attack", "sub" })
        setPlainValue (processor, id, processor.valueTreeState.getParameter (id)->getNormalisableRange().end);
    // The file asks for 0, so a 1 after loading shows that this parameter was left out of it.
    setPlainValue (processor, "enabled", 1.0f);

    auto& library = processor.presetLibrary;
    library.loadPreset (indexNamed (library, "Mixed", "User"));

    EXPECT_EQ (plainValue (processor, "enabled"), 1.0f);
    EXPECT_NEAR (plainValue (processor, "mix"), 0.4f, 1.0e-6f);
    EXPECT_NEAR (plainValue (processor, "sub"), 0.9f, 1.0e-6f);
    EXPECT_FLOAT_EQ (plainValue (processor, "drive"), defaultPlainValue (processor, "drive"));
    EXPECT_FLOAT_EQ (plainValue (processor, "level"), 0.0f);
    EXPECT_NEAR (plainValue (processor, "attack"), 3.0f, 1.0e-3f);
    // Resonance and glide are listed with unusable values, so they become 0. For resonance this
    // differs from being unlisted, which would give its default of 35 %.
    EXPECT_FLOAT_EQ (plainValue (processor, "resonance"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "glide"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "cutoff"), 8000.0f);
}

// With no parameter element at all, not even the defaults are applied; an element that is there
// but leaves ids out would reset those to their defaults. The preset still becomes current.
TEST_F (PresetLibraryTest, aFileWithoutParameterTreeChangesNoParameter)
{
    writeUserPreset ("User/Empty.marlekpreset", "<?xml version=\"1.0\"?><MarlekPreset name=\"Empty\"/>");
    MarlekAudioProcessor processor;
    setPlainValue (processor, "cutoff", 777.0f);
    processor.presetLibrary.loadPreset (indexNamed (processor.presetLibrary, "Empty", "User"));
    EXPECT_EQ (processor.presetLibrary.getCurrentName(), "Empty");
    EXPECT_NEAR (plainValue (processor, "cutoff"), 777.0f, 0.01f);
}

TEST_F (PresetLibraryTest, filesThatWouldCrashTheXmlReaderAreNeitherListedNorApplied)
{
    const auto deep = writeUserPreset ("User/Deep.marlekpreset", deeplyNestedPresetText());
    const auto entity = writeUserPreset ("User/Entity.marlekpreset", selfExpandingPresetText());

    MarlekAudioProcessor processor;
    EXPECT_EQ (processor.presetLibrary.getNumEntries(), (int) factoryPresets().size());

    setPlainValue (processor, "cutoff", 777.0f);
    // Applies the files directly, since they have no list entry to load. The refusal must
    // therefore hold on this path as well as in the scan.
    for (const auto& file : { deep, entity })
        processor.presetLibrary.applyPresetFile (file);
    EXPECT_NEAR (plainValue (processor, "cutoff"), 777.0f, 0.01f);
}

// Some hosts save state from their own thread while the pedal rescans on the message thread.
TEST_F (PresetLibraryTest, stateCallsOnAnotherThreadNeverSeeAHalfBuiltList)
{
    for (int i = 0; i < 20; ++i)
        writeUserPreset ("User/P" + juce::String (i) + ".marlekpreset", presetText ("MarlekPreset", {}));

    MarlekAudioProcessor processor;
    // Selected before the thread starts, so every name the thread reads should already be "P7".
    processor.presetLibrary.selectByName ("P7");
    std::atomic<bool> stop { false };
    std::atomic<int> wrongNames { 0 };

    // Saves the state and restores it at once, over and over, while the main thread rebuilds the
    // list. Reading any other name means the selection was seen, or left, between two steps of a
    // rescan. Mismatches are counted in an atomic and checked once after the join.
    std::thread host ([&]
    {
        juce::MemoryBlock block;
        while (! stop)
        {
            processor.getStateInformation (block);
            processor.setStateInformation (block.getData(), (int) block.getSize());
            if (processor.presetLibrary.getCurrentName() != "P7")
                ++wrongNames;
        }
    });

    for (int i = 0; i < 30; ++i)
    {
        processor.presetLibrary.rescan();
        (void) processor.presetLibrary.getEntries();
    }
    // Has to come before join(), because the thread's loop ends only on this flag.
    stop = true;
    host.join();

    EXPECT_EQ (wrongNames.load(), 0);
    EXPECT_EQ (processor.presetLibrary.getCurrentName(), "P7");
}
