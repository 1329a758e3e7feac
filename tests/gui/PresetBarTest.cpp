/*
 * Drives the preset strip with mouse events and direct menuChosen calls, and checks what reaches
 * the preset library, the disk and the window system. The strip reaches its menu, dialog, chooser
 * and message box through the global set in PresetBarWindows::get(). The fixture swaps that set
 * for recorders, so a test acts, then plays the player's answer by calling the recorded callback.
 * The buildMenu tests need no strip, and the save dialog tests build the real dialog and skip
 * without a suitable display. Tests share that global set and the presets folder on disk, so the
 * fixture empties the folder before and after each test and puts the set back.
 */
#include "GuiTestSupport.h"
#include "HeadlessWindow.h"
#include "PedalViewTestSupport.h"
#include "RecordingOpeners.h"

#include "feed/SiteSettings.h"
#include "gui/PresetBar.h"
#include "processor/MarlekAudioProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

using marlek::gui::PresetBar;
using marlek::gui::PresetBarWindows;

namespace
{
// One showMessage call. The recorder fills it by position, so the order icon, title, text matters.
struct Message
{
    juce::MessageBoxIconType icon;
    juce::String title, text;
};

// Stands in for the window system: keeps every callback the bar hands over
// so a test can finish the step when it likes, or never.
class RecordingWindows
{
public:
    // Copies the whole set into saved before the body overwrites its functions. The replacements
    // capture this, so the recorder must stay at its address for as long as they are installed.
    RecordingWindows() : saved (PresetBarWindows::get())
    {
        auto& w = PresetBarWindows::get();
        w.showMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)
        {
            // The menu and its options arrive by reference, so copies are kept for the test to
            // look at after the call has returned.
            shownMenus.push_back (menu);
            menuOptions.push_back (options);
            // Only the newest callback is kept: opening a second menu replaces the first one's.
            // The dialog and the chooser below work the same way.
            menuResult = std::move (onResult);
        };
        w.runSaveDialog = [this] (juce::Component& owner, const juce::String& initialName,
                                  std::function<void (int, const juce::String&)> onResult)
        {
            ++dialogsShown;
            dialogOwner = &owner;
            dialogInitialName = initialName;
            dialogResult = std::move (onResult);
        };
        // The juce::FileChooser itself is ignored and never launched; a test reads the settings
        // and answers through chooserResult.
        w.runChooser = [this] (juce::FileChooser&, const marlek::gui::FileChooserSettings& settings,
                               std::function<void (const juce::File&)> onChosen)
        {
            ++choosersLaunched;
            chooserSettings = settings;
            chooserResult = std::move (onChosen);
        };
        // Messages are collected rather than overwritten, so a test can tell one box from two, or
        // from none.
        w.showMessage = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
        { messages.push_back ({ icon, title, text }); };
    }

    // Without this the global set would go on holding lambdas that point at a destroyed recorder.
    ~RecordingWindows() { PresetBarWindows::get() = saved; }

    // Answers the latest save dialog, with 1 for Save and 0 for Cancel. If no dialog was opened
    // the ASSERT fails and returns from this helper before an empty function is called. The
    // callback is kept afterwards, not cleared.
    void finishDialog (int result, const juce::String& typedName)
    {
        ASSERT_TRUE (dialogResult != nullptr);
        dialogResult (result, typedName);
    }

    std::vector<juce::PopupMenu> shownMenus;
    std::vector<juce::PopupMenu::Options> menuOptions;
    std::function<void (int)> menuResult;
    int dialogsShown = 0;
    // Held only to be compared with the bar; it does not keep the component alive.
    juce::Component* dialogOwner = nullptr;
    juce::String dialogInitialName;
    std::function<void (int, const juce::String&)> dialogResult;
    int choosersLaunched = 0;
    marlek::gui::FileChooserSettings chooserSettings;
    std::function<void (const juce::File&)> chooserResult;
    std::vector<Message> messages;

private:
    PresetBarWindows saved;
};

// A flat view of one menu item that tests can index and compare. The text is copied, the sub-menu
// is only pointed at. Both itemsOf and the expected tables fill it by position.
struct MenuItemView
{
    juce::String text;
    int id;
    bool ticked, separator;
    const juce::PopupMenu* subMenu;
};

// Sub-menu pointers stay valid only while the menu lives.
std::vector<MenuItemView> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItemView> items;
    // The iterator stays on this level and does not descend into sub-menus; callers run itemsOf
    // again on subMenu for those. next() has to succeed before getItem() may be read.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.text, item.itemID, item.isTicked, item.isSeparator, item.subMenu.get() });
    }
    return items;
}

// Checks the four entries that close each menu, starting at index first. The ids are written out
// as numbers instead of taken from PresetBar's constants, so a renumbered constant shows up here.
void expectFixedItems (const std::vector<MenuItemView>& items, size_t first)
{
    const struct
    {
        int id;
        juce::String text;
    } fixed[] {
        { 10001, "Save preset..." },
        { 10002, "Import preset pack..." },
        { 10003, juce::String ("Get more presets on ") + marlek::siteDisplayName },
        { 10004, "Show presets folder" },
    };
    // Exact size, so nothing may follow the fixed items, and the loop below cannot index past the
    // end. With three categories and a separator first is 4 and the menu must have 8 items.
    ASSERT_EQ (items.size(), first + 4);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (fixed[i].text);
        EXPECT_EQ (items[first + i].id, fixed[i].id);
        EXPECT_EQ (items[first + i].text, fixed[i].text);
        EXPECT_FALSE (items[first + i].ticked);
        EXPECT_EQ (items[first + i].subMenu, nullptr);
    }
}

juce::File presetsFolder() { return PresetLibrary::getPresetsFolder(); }

// Builds a zip from pairs of inner path and text. The builder takes ownership of each stream, and
// the true makes the stream copy the text's bytes instead of pointing into the string.
juce::File writeZip (const juce::File& zip, const std::vector<std::pair<juce::String, juce::String>>& files)
{
    juce::ZipFile::Builder builder;
    for (const auto& [path, text] : files)
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 6, path, juce::Time::getCurrentTime());
    // A juce::FileOutputStream on an existing file writes after its present end, so an old zip has
    // to go first.
    zip.deleteFile();
    juce::FileOutputStream out (zip);
    builder.writeToStream (out, nullptr);
    return zip;
}

// Position of the first entry with exactly this category and name, case included, or -1 if there
// is none.
int indexNamed (const PresetLibrary& library, const juce::String& category, const juce::String& name)
{
    const auto entries = library.getEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].category == category && entries[i].name == name)
            return (int) i;
    return -1;
}

// Members are built in the order they are declared and destroyed in reverse: the feed exists
// before the processor and outlives it, and the recorders are in place before the constructor body
// creates the bar.
struct PresetBarTest : ::testing::Test
{
    // The processor and its library already exist when this body runs, so the list is read again
    // once the folder is gone. The change counter is attached last and does not count that rescan.
    PresetBarTest()
    {
        presetsFolder().deleteRecursively();
        library.rescan();
        bar = std::make_unique<PresetBar> (library);
        bar->setBounds (0, 0, 316, 40);
        library.onChange = [this] { ++changes; };
    }

    // The change callback captures this fixture, so it is taken off first. The bar refers to the
    // library and goes while the library still lives.
    ~PresetBarTest() override
    {
        library.onChange = nullptr;
        bar.reset();
        presetsFolder().deleteRecursively();
        downloads.deleteRecursively();
    }

    // The parameter stores a value from 0 to 1; this turns it back into the plain value, the same
    // scale that automate() takes.
    float cutoff() { return marlek::test::parameter (processor, "cutoff").convertFrom0to1 (marlek::test::parameter (processor, "cutoff").getValue()); }

    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    PresetLibrary& library = processor.presetLibrary;
    RecordingWindows windows;
    marlek::test::RecordingOpeners openers;
    std::unique_ptr<PresetBar> bar;
    int changes = 0;
    juce::File downloads = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");
};
} // namespace

// The strip is 316 wide, so both step zones are 30 wide: 316 - 30 = 286. The limits themselves
// belong to the middle: 30.0 and 286.0 open the menu, while 29.9 and 286.1 step. Points beyond
// either end, such as -40 and 500, still step.
TEST_F (PresetBarTest, releasesStepBelow30AndAbove286AndOpenTheMenuInBetweenForAnyButton)
{
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const struct
    {
        float x;
        int buttons;
        int expectedDelta; // 0: the menu opens instead
    } cases[] {
        { 0.0f, left, -1 },    { 29.9f, left, -1 },  { 30.0f, left, 0 },    { 158.0f, left, 0 },
        { 286.0f, left, 0 },   { 286.1f, left, +1 }, { 315.0f, left, +1 },  { -40.0f, left, -1 },
        { 500.0f, left, +1 },  { 10.0f, right, -1 }, { 158.0f, right, 0 },  { 300.0f, right, +1 },
    };
    const auto n = library.getNumEntries();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + (c.buttons == right ? " right" : " left"));
        // Each case starts from index 5, so a step made by the case before does not carry over.
        library.loadPreset (5);
        windows.shownMenus.clear();
        int repaints = 0;
        marlek::test::countRepaints (*bar, repaints);

        bar->mouseUp (marlek::test::mouseEventAt (*bar, { c.x, 20.0f }, juce::ModifierKeys (c.buttons)));

        // Adding n keeps the sum positive before the remainder wraps it. With 6 entries a step
        // forward from 5 gives (6 + 5 + 1) % 6 = 0; a delta of 0 leaves 5.
        EXPECT_EQ (library.getCurrentIndex(), (n + 5 + c.expectedDelta) % n);
        EXPECT_EQ (windows.shownMenus.size(), c.expectedDelta == 0 ? 1u : 0u);
        // A repaint is expected in every case, also when the release only opens the menu.
        EXPECT_GT (repaints, 0);
    }
    ASSERT_FALSE (windows.menuOptions.empty());
    EXPECT_EQ (windows.menuOptions.back().getTargetComponent(), bar.get());
}

// The zone used to be read where the button went down; only the release counts,
// even when the press was dragged off the bar.
TEST_F (PresetBarTest, aPressDraggedIntoAnotherZoneOrOffTheBarActsWhereItIsReleased)
{
    // The expected delta follows from the release's x alone. Its y does not matter: x 158 at y 90,
    // below the 40 high strip, still opens the menu, and x 20 at y -30 still steps back.
    const struct
    {
        const char* what;
        juce::Point<float> press, release;
        int expectedDelta; // 0: the menu opens instead
    } cases[] {
        { "< to the middle", { 10.0f, 20.0f }, { 158.0f, 20.0f }, 0 },
        { "middle to <", { 158.0f, 20.0f }, { 10.0f, 20.0f }, -1 },
        { "> to <", { 300.0f, 20.0f }, { 10.0f, 20.0f }, -1 },
        { "< to >", { 10.0f, 20.0f }, { 300.0f, 20.0f }, +1 },
        { "middle to >", { 158.0f, 20.0f }, { 300.0f, 20.0f }, +1 },
        { "> to the middle", { 300.0f, 20.0f }, { 158.0f, 20.0f }, 0 },
        { "middle off the left end", { 158.0f, 20.0f }, { -40.0f, 20.0f }, -1 },
        { "middle off the right end", { 158.0f, 20.0f }, { 420.0f, 20.0f }, +1 },
        { "< off the bottom, middle", { 10.0f, 20.0f }, { 158.0f, 90.0f }, 0 },
        { "middle off the top, <", { 158.0f, 20.0f }, { 20.0f, -30.0f }, -1 },
    };

    marlek::test::NoCursorLookAndFeel noCursor;
    juce::LookAndFeel::setDefaultLookAndFeel (&noCursor);
    {
        // The window lives in this inner block so that it is gone before the default look and feel
        // is changed back.
        marlek::test::HeadlessWindow window (*bar);
        const auto n = library.getNumEntries();
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            library.loadPreset (5);
            windows.shownMenus.clear();

            window.pressDragAndRelease (c.press, c.release);

            EXPECT_EQ (library.getCurrentIndex(), (n + 5 + c.expectedDelta) % n);
            EXPECT_EQ (windows.shownMenus.size(), c.expectedDelta == 0 ? 1u : 0u);
        }
    }
    // JUCE keeps only a pointer to the default look and feel, so it must let go of noCursor before
    // that local object is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// The menu and the chooser were only ever replaced in the tests, so what the
// bar asks of the real ones went unchecked.
TEST_F (PresetBarTest, theMenuOpensAgainstTheStripOnTheScreen)
{
    // Stands at the screen's origin without a window of its own, so the bar's position inside it
    // is also its screen position, 58, 690. A strip at 0, 0 could not show whether the offset was
    // taken into account.
    juce::Component pedal;
    pedal.setBounds (0, 0, 900, 826);
    pedal.addAndMakeVisible (*bar);
    bar->setBounds (58, 690, 316, 40);

    bar->mouseUp (marlek::test::mouseEventAt (*bar, { 158.0f, 20.0f }));

    ASSERT_EQ (windows.menuOptions.size(), 1u);
    const auto& options = windows.menuOptions[0];
    EXPECT_EQ (options.getTargetComponent(), bar.get());
    EXPECT_EQ (options.getTargetScreenArea(), bar->getScreenBounds());
    EXPECT_EQ (options.getTargetScreenArea(), juce::Rectangle<int> (58, 690, 316, 40));
    EXPECT_EQ (options.getParentComponent(), nullptr) << "a menu of its own on the desktop";
    // The fixture owns the bar; pedal only had it as a child for this test.
    pedal.removeChildComponent (bar.get());
}

// Calls menuChosen with the item's id, as a chosen menu item would, and reads the settings that
// reached the recorded chooser.
TEST_F (PresetBarTest, theImportChooserOpensOneExistingZipFileFromDownloads)
{
    PresetBar::menuChosen (bar.get(), PresetBar::importItemId);
    ASSERT_EQ (windows.choosersLaunched, 1);
    const auto& settings = windows.chooserSettings;

    EXPECT_EQ (settings.title, "Import a Marlek preset pack");
    EXPECT_EQ (settings.startFolder, downloads);
    EXPECT_TRUE (settings.useNativeDialog);

    using Flags = juce::FileBrowserComponent;
    // Checked bit by bit, so a failure names the flag that is wrong and the unwanted modes are
    // ruled out as well.
    const struct
    {
        const char* what;
        int flag;
        bool wanted;
    } flags[] {
        { "open", Flags::openMode, true },
        { "files", Flags::canSelectFiles, true },
        { "save", Flags::saveMode, false },
        { "folders", Flags::canSelectDirectories, false },
        { "several", Flags::canSelectMultipleItems, false },
        { "name box read-only", Flags::filenameBoxIsReadOnly, false },
    };
    for (const auto& f : flags)
        EXPECT_EQ ((settings.flags & f.flag) != 0, f.wanted) << f.what;

    // Runs the patterns through JUCE's own wildcard filter instead of comparing their text. The
    // filter goes by file name, so the files need not exist. Funk.zip.part makes sure that .zip
    // has to end the name.
    const juce::WildcardFileFilter filter (settings.patterns, {}, {});
    const struct
    {
        const char* name;
        bool shown;
    } files[] { { "Funk.zip", true }, { "Drone.marlekpreset", false }, { "notes.txt", false }, { "Funk.zip.part", false } };
    for (const auto& f : files)
        EXPECT_EQ (filter.isFileSuitable (downloads.getChildFile (f.name)), f.shown) << f.name;
}

// x 5 lies in the left zone and steps back from 0 to the last entry; x 310 lies in the right zone
// and steps forward from there to 0.
TEST_F (PresetBarTest, stepsWrapAroundBothEndsOfTheList)
{
    const auto last = library.getNumEntries() - 1;
    library.loadPreset (0);
    bar->mouseUp (marlek::test::mouseEventAt (*bar, { 5.0f, 20.0f }));
    EXPECT_EQ (library.getCurrentIndex(), last);
    bar->mouseUp (marlek::test::mouseEventAt (*bar, { 310.0f, 20.0f }));
    EXPECT_EQ (library.getCurrentIndex(), 0);
}

// An item's id is its entry's index plus one, because JUCE reports 0 for a menu closed without a
// choice. Deep is entry 3, so its id is 4, and it is ticked because 3 is the current index. Bass
// and bass stay apart, and Growl may appear in two categories.
TEST (PresetBarMenu, groupsEntriesByExactCategoryInFirstAppearanceOrderThenTheFixedItems)
{
    const std::vector<PresetEntry> entries {
        { "Growl", "Bass", 0, {} }, { "Sub", "bass", -1, {} }, { "Growl", "Pads", 1, {} },
        { "Deep", "Bass", -1, {} }, { "Air", "Pads", 2, {} },
    };
    // Named rather than passed on as a temporary, because the loops below follow pointers to its
    // sub-menus.
    const auto menu = PresetBar::buildMenu (entries, 3);
    const auto items = itemsOf (menu);

    // Covers the indexing of items 0 to 3; the exact size is checked at the end by
    // expectFixedItems.
    ASSERT_GE (items.size(), 4u);
    const struct
    {
        const char* category;
        std::vector<MenuItemView> expected;
    } submenus[] {
        { "Bass", { { "Growl", 1, false, false, nullptr }, { "Deep", 4, true, false, nullptr } } },
        { "bass", { { "Sub", 2, false, false, nullptr } } },
        { "Pads", { { "Growl", 3, false, false, nullptr }, { "Air", 5, false, false, nullptr } } },
    };
    for (size_t s = 0; s < 3; ++s)
    {
        SCOPED_TRACE (submenus[s].category);
        EXPECT_EQ (items[s].text, submenus[s].category);
        EXPECT_FALSE (items[s].ticked);
        ASSERT_NE (items[s].subMenu, nullptr);
        const auto inner = itemsOf (*items[s].subMenu);
        ASSERT_EQ (inner.size(), submenus[s].expected.size());
        // Only text, id and tick are compared; the other two fields of the expected rows just fill
        // the struct.
        for (size_t i = 0; i < inner.size(); ++i)
        {
            EXPECT_EQ (inner[i].text, submenus[s].expected[i].text);
            EXPECT_EQ (inner[i].id, submenus[s].expected[i].id);
            EXPECT_EQ (inner[i].ticked, submenus[s].expected[i].ticked);
        }
    }
    EXPECT_TRUE (items[3].separator);
    expectFixedItems (items, 4);
}

TEST (PresetBarMenu, anEmptyListGivesOnlyTheFixedItemsAndAStrayIndexTicksNothing)
{
    // With no entries the fixed items start at index 0, so there is no separator above them
    // either.
    expectFixedItems (itemsOf (PresetBar::buildMenu ({}, 0)), 0);

    const std::vector<PresetEntry> entries { { "One", "Bass", 0, {} }, { "Two", "Bass", 1, {} } };
    // One before the list, one past the end of its two entries, and far outside it.
    for (const int current : { -1, 2, 99 })
    {
        SCOPED_TRACE (current);
        const auto menu = PresetBar::buildMenu (entries, current);
        const auto items = itemsOf (menu);
        ASSERT_NE (items[0].subMenu, nullptr);
        for (const auto& item : itemsOf (*items[0].subMenu))
            EXPECT_FALSE (item.ticked);
    }
}

TEST_F (PresetBarTest, theStripShowsTheCurrentNameOrPresetWhenItHasNone)
{
    library.loadPreset (0);
    EXPECT_EQ (bar->getShownName(), library.getEntries()[0].name);

    const auto file = presetsFolder().getChildFile ("User").getChildFile ("Nameless.marlekpreset");
    file.getParentDirectory().createDirectory();
    // The name attribute is present but empty, so the entry is looked up below by an empty name,
    // not by the file name Nameless.
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MarlekPreset name=\"\" category=\"User\"/>\r\n");
    // The file was written past the library, which lists it only after a rescan.
    library.rescan();
    library.loadPreset (indexNamed (library, "User", ""));
    EXPECT_EQ (bar->getShownName(), "PRESET");

    // Painting a nameless preset must not trip over anything.
    EXPECT_GT (marlek::test::countOpaqueishPixels (marlek::test::renderComponent (*bar)), 0);
}

TEST_F (PresetBarTest, theStepMarksSitCentredFourPixelsInsideEachEndOfTheTape)
{
    // Ink of the tape text colour; the paper, shadow and band are far lighter or translucent.
    const auto image = marlek::test::renderComponent (*bar);
    // Mean x of the dark, nearly opaque pixels in columns fromX up to but not including toX, over
    // the full height. The 0.5 counts each pixel at its centre. With no such pixel it returns -1,
    // which avoids a division by zero and fails the comparison too.
    const auto inkCentreX = [&] (int fromX, int toX)
    {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = fromX; x < toX; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 200 && c.getRed() < 110)
                {
                    sum += x + 0.5;
                    ++count;
                }
        EXPECT_GE (count, 5) << "no mark drawn between x " << fromX << " and " << toX;
        return count > 0 ? sum / count : -1.0;
    };
    // The marks' boxes are x 6 to 32 and x 284 to 310; the name is centred far from both.
    EXPECT_NEAR (inkCentreX (0, 45), 19.0, 1.5);
    // The right-hand search range mirrors the left one: 316 - 45 = 271. The expected centres are
    // the middles of the two boxes, (6 + 32) / 2 = 19 and (284 + 310) / 2 = 297.
    EXPECT_NEAR (inkCentreX (271, 316), 297.0, 1.5);
}

TEST_F (PresetBarTest, choosingTheTickedPresetReloadsItOverMovedKnobs)
{
    library.loadPreset (3);
    const auto presetCutoff = cutoff();
    // The new value depends on the preset's own, so the knob really moves: a cutoff above 1000
    // goes to 200, any other to 5000.
    marlek::test::automate (processor, "cutoff", presetCutoff > 1000.0f ? 200.0f : 5000.0f);
    ASSERT_NE (cutoff(), presetCutoff);

    const auto menu = PresetBar::buildMenu (library.getEntries(), library.getCurrentIndex());
    const auto items = itemsOf (menu);
    // Stays 0, which is no item's id, if nothing is ticked. Index 3 must give id 4.
    int tickedId = 0;
    for (const auto& item : items)
        if (item.subMenu != nullptr)
            for (const auto& inner : itemsOf (*item.subMenu))
                if (inner.ticked)
                    tickedId = inner.id;
    ASSERT_EQ (tickedId, 4);

    // Reset here so that only the reload counts. The index does not change, yet the library must
    // report exactly one change.
    changes = 0;
    PresetBar::menuChosen (bar.get(), tickedId);
    EXPECT_EQ (library.getCurrentIndex(), 3);
    EXPECT_FLOAT_EQ (cutoff(), presetCutoff);
    EXPECT_EQ (changes, 1);
}

TEST_F (PresetBarTest, menuItemsOpenThePresetPageAndTheFolderAndIgnoreUnknownIds)
{
    PresetBar::menuChosen (bar.get(), PresetBar::morePresetsItemId);
    EXPECT_EQ (openers.urls, juce::StringArray (juce::String (marlek::siteBaseUrl)
                                                + "/marlek/presets/?utm_source=marlek&utm_medium=plugin&utm_campaign=preset-menu"));

    // The fixture deleted the folder, so the menu item has to create it before it can be shown.
    ASSERT_FALSE (presetsFolder().exists());
    PresetBar::menuChosen (bar.get(), PresetBar::showFolderItemId);
    EXPECT_TRUE (presetsFolder().isDirectory());
    EXPECT_EQ (openers.folders, juce::StringArray (presetsFolder().getFullPathName()));

    const auto current = library.getCurrentIndex();
    changes = 0;
    // 0 is what a dismissed menu reports, and 10005 is the first id after the fixed items. None of
    // the four may load a preset, open a page or start a dialog.
    for (const int id : { 0, 10005, 20000, -3 })
        PresetBar::menuChosen (bar.get(), id);
    EXPECT_EQ (library.getCurrentIndex(), current);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (openers.urls.size(), 1);
    EXPECT_EQ (windows.dialogsShown, 0);
    EXPECT_EQ (windows.choosersLaunched, 0);
}

TEST (PresetBarSaveDialog, asksForANameWithSaveOnReturnAndCancelOnEscape)
{
    // An alert window is a desktop window from its construction on.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    const auto dialog = PresetBar::createSaveDialog (nullptr, "Fat Bass");
    EXPECT_EQ (dialog->getName(), "Save preset");
    EXPECT_EQ (dialog->getAlertType(), juce::MessageBoxIconType::NoIcon);
    ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Fat Bass");
    // Zero means that no masking character is set and the name is shown as typed.
    EXPECT_EQ (dialog->getTextEditor ("name")->getPasswordCharacter(), 0);

    EXPECT_EQ (dialog->getDescription(), "Save preset. Name of the new preset:"); // JUCE joins title and message

    // Children come in the order they were added, so this also checks that Save stands before
    // Cancel; the name box is passed over by the cast.
    std::vector<juce::Button*> buttons;
    for (auto* child : dialog->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            buttons.push_back (button);
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0]->getButtonText(), "Save");
    EXPECT_EQ (buttons[1]->getButtonText(), "Cancel");
    EXPECT_TRUE (buttons[0]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (buttons[1]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
}

// The dialog used to open without the keyboard: typing did nothing until the
// player clicked the name. Here the keys come from the X server, as a player's
// do, to whichever window the window manager has focused.
TEST (PresetBarSaveDialog, opensWithTheNameSelectedSoTypingReplacesItAndReturnSaves)
{
    // Real key presses go to whichever window has the focus: never on a user's own desktop.
    if (std::getenv ("DISPLAY") == nullptr || std::getenv ("MARLEK_PRIVATE_DISPLAY") == nullptr)
        GTEST_SKIP() << "types through the X server; runs on the private display of desktop_dialogs_xvfb";
    juce::Component owner;
    owner.setBounds (200, 200, 316, 40);
    owner.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    owner.setVisible (true);

    // -1 means no answer yet, as 0 and 1 are real results. The callback writes to these two locals
    // by reference, so the dialog must be finished before the test returns.
    int result = -1;
    juce::String savedName;
    // This test has no RecordingWindows, so the call goes to the real dialog.
    PresetBarWindows::get().runSaveDialog (owner, "Fat Bass", [&] (int r, const juce::String& name)
                                           {
                                               result = r;
                                               savedName = name;
                                           });

    auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (dialog, nullptr);
    auto* editor = dialog->getTextEditor ("name");
    ASSERT_NE (editor, nullptr);

    // JUCE's own view first: asking the X server meanwhile would read the
    // focus event into Xlib's queue, where the message loop never sees it.
    const auto editorHasTheKeyboard = [&]
    {
        auto* peer = dialog->getPeer();
        // Both are needed: JUCE's focus must be on the name box and the window itself must have
        // the keyboard, or typed keys would not arrive there.
        return juce::Component::getCurrentlyFocusedComponent() == editor && peer != nullptr && peer->isFocused();
    };
    const bool focused = marlek::test::pumpMessagesUntil (editorHasTheKeyboard, marlek::test::eventuallyMs);
    const auto* focusedComponent = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused) << "the window " << (dialog->getPeer() != nullptr && dialog->getPeer()->isFocused() ? "has" : "lacks")
                          << " the X focus; inside it the focus is on "
                          << (focusedComponent != nullptr ? focusedComponent->getName() + " " + typeid (*focusedComponent).name()
                                                          : juce::String ("nothing"));
    EXPECT_EQ (editor->getHighlightedText(), "Fat Bass");
    // xdotool types while the message loop here takes the keys.
    const auto press = [] (const juce::StringArray& command)
    {
        juce::ChildProcess xdotool;
        if (! xdotool.start (command))
            return false;
        marlek::test::pumpMessagesUntil ([&] { return ! xdotool.isRunning(); }, marlek::test::eventuallyMs);
        return xdotool.waitForProcessToFinish (0) && xdotool.getExitCode() == 0;
    };
    // Without the focus the keys would go to some other window, so typing is skipped and the
    // checks at the end fail instead.
    if (focused)
    {
        EXPECT_TRUE (press ({ "xdotool", "type", "--delay", "20", "Deep Sub" }));
        // xdotool can exit before the last keys have been handled; Return must not come before the
        // whole name is in the box.
        marlek::test::pumpMessagesUntil ([&] { return editor->getText() == "Deep Sub"; }, marlek::test::eventuallyMs);
        EXPECT_EQ (editor->getText(), "Deep Sub") << "typing replaces the proposed name";
        EXPECT_TRUE (press ({ "xdotool", "key", "Return" }));
    }
    // If the box never had the focus nothing was typed, so there is no answer to wait for.
    const bool finished = focused && marlek::test::pumpMessagesUntil ([&] { return result >= 0; }, marlek::test::eventuallyMs);

    // The dialog is touched only while something is still modal, as after its answer the pointer
    // may no longer be valid.
    if (! finished && juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        dialog->exitModalState (0); // leave no dialog behind for the next test
    // Leaving the modal state is completed by the message loop, so it is pumped until the dialog
    // is gone while result and savedName still exist.
    marlek::test::pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                                     marlek::test::eventuallyMs);

    EXPECT_EQ (result, 1) << "Return saves";
    EXPECT_EQ (savedName, "Deep Sub");
}

TEST_F (PresetBarTest, theSaveDialogStartsWithTheCurrentNameAndSavesUnderTheTypedOne)
{
    library.loadPreset (2);
    PresetBar::menuChosen (bar.get(), PresetBar::saveItemId);
    ASSERT_EQ (windows.dialogsShown, 1);
    EXPECT_EQ (windows.dialogOwner, bar.get());
    EXPECT_EQ (windows.dialogInitialName, library.getEntries()[2].name);

    changes = 0;
    // The spaces around the name must be trimmed both from the file name and from the name the
    // library shows.
    windows.finishDialog (1, "  Fat Bass  ");

    EXPECT_TRUE (presetsFolder().getChildFile ("User/Fat Bass.marlekpreset").existsAsFile());
    EXPECT_EQ (library.getCurrentName(), "Fat Bass");
    EXPECT_GE (changes, 1);
    EXPECT_TRUE (windows.messages.empty());
}

TEST_F (PresetBarTest, cancellingOrABlankNameSavesNothing)
{
    PresetBar::menuChosen (bar.get(), PresetBar::saveItemId);
    int repaints = 0;
    // Counting starts after the dialog was opened, so the 0 below speaks for the cancel alone.
    marlek::test::countRepaints (*bar, repaints);
    // A usable name together with result 0 shows that the result decides, not the text.
    windows.finishDialog (0, "Kept Out");
    EXPECT_FALSE (presetsFolder().getChildFile ("User").exists());
    EXPECT_TRUE (windows.messages.empty());
    EXPECT_EQ (repaints, 0);

    // Three question marks are refused with the same warning as an empty name or one of spaces
    // only.
    for (const char* blank : { "", "   ", "???" })
    {
        SCOPED_TRACE (blank);
        windows.messages.clear();
        PresetBar::menuChosen (bar.get(), PresetBar::saveItemId);
        windows.finishDialog (1, blank);
        ASSERT_EQ (windows.messages.size(), 1u);
        EXPECT_EQ (windows.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (windows.messages[0].title, "Save preset");
        EXPECT_EQ (windows.messages[0].text, "Enter a name for the preset.");
    }
    EXPECT_FALSE (presetsFolder().getChildFile ("User").exists());
}

TEST_F (PresetBarTest, aPackInstallsItsPresetsAndSaysSo)
{
    downloads.createDirectory();
    // The category comes from the zip's own name, not from the folder inside it:
    // x/Drone.marlekpreset in Funk.zip ends up as Funk/Drone.marlekpreset. The text file beside it
    // does not spoil the import.
    const auto zip = writeZip (downloads.getChildFile ("Funk.zip"),
                               { { "x/Drone.marlekpreset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MarlekPreset version=\"1\">"
                                                           "<MarlekParameters><PARAM id=\"cutoff\" value=\"640\"/></MarlekParameters></MarlekPreset>\n" },
                                 { "readme.txt", "not a preset" } });

    PresetBar::menuChosen (bar.get(), PresetBar::importItemId);
    ASSERT_EQ (windows.choosersLaunched, 1);
    ASSERT_TRUE (windows.chooserResult != nullptr);
    changes = 0;
    windows.chooserResult (zip);

    EXPECT_TRUE (presetsFolder().getChildFile ("Funk/Drone.marlekpreset").existsAsFile());
    // This preset has no name attribute at all, and it is listed under its file name.
    EXPECT_GE (indexNamed (library, "Funk", "Drone"), 0);
    EXPECT_GE (changes, 1);
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (windows.messages[0].title, "Import preset pack");
    EXPECT_EQ (windows.messages[0].text, "Presets installed. Find them in the preset menu.");
}

TEST_F (PresetBarTest, aPackWithoutPresetsOrACancelledChooserInstallsNothing)
{
    downloads.createDirectory();
    const auto zip = writeZip (downloads.getChildFile ("pack.zip"), { { "notes/readme.txt", "hello" } });
    const auto before = library.getNumEntries();

    PresetBar::menuChosen (bar.get(), PresetBar::importItemId);
    int repaints = 0;
    marlek::test::countRepaints (*bar, repaints);
    // An empty juce::File is how a cancelled chooser answers: no message, no repaint, no import.
    windows.chooserResult (juce::File());
    EXPECT_TRUE (windows.messages.empty());
    EXPECT_EQ (repaints, 0);

    // The chooser is opened again so that the pack is answered through a fresh callback, as a
    // second try by the player would be.
    PresetBar::menuChosen (bar.get(), PresetBar::importItemId);
    EXPECT_EQ (windows.choosersLaunched, 2);
    windows.chooserResult (zip);
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (windows.messages[0].title, "Import preset pack");
    EXPECT_EQ (windows.messages[0].text, "No Marlek presets found in pack.zip.");
    EXPECT_EQ (library.getNumEntries(), before);
}

// Leaves a menu, a save dialog and a chooser open at once, destroys the bar and then answers all
// three. The callbacks outlive the bar and must notice that it is gone instead of using it.
TEST_F (PresetBarTest, stepsFinishingAfterTheBarIsGoneDoNothing)
{
    downloads.createDirectory();
    const auto zip = writeZip (downloads.getChildFile ("Late.zip"),
                               { { "Late.marlekpreset", "<MarlekPreset><MarlekParameters/></MarlekPreset>" } });

    bar->mouseUp (marlek::test::mouseEventAt (*bar, { 158.0f, 20.0f }));
    auto menuResult = windows.menuResult;
    PresetBar::menuChosen (bar.get(), PresetBar::saveItemId);
    PresetBar::menuChosen (bar.get(), PresetBar::importItemId);
    auto chooserResult = windows.chooserResult;
    ASSERT_TRUE (menuResult != nullptr && chooserResult != nullptr);

    const auto current = library.getCurrentIndex();
    changes = 0;
    bar.reset();

    // Ids are index plus one, so current + 2 names the preset after the current one. Had the
    // answer been acted on, the index would have moved.
    menuResult (current + 2);
    menuResult (PresetBar::morePresetsItemId);
    windows.finishDialog (1, "Too Late");
    chooserResult (zip);

    EXPECT_EQ (library.getCurrentIndex(), current);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (openers.urls.isEmpty());
    EXPECT_TRUE (windows.messages.empty());
    // The fixture started without this folder, so its absence shows that neither the late save nor
    // the late import wrote a file.
    EXPECT_FALSE (presetsFolder().exists());
}
