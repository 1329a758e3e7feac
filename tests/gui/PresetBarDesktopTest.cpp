// The preset strip's real menu and import chooser, opened as a player opens
// them: on a private X server with a window manager, driven through the X
// server with xdotool. The other preset strip tests replace both, so these are
// the ones that see what the player gets. They skip unless
// desktop_dialogs_xvfb runs them.
#include "GuiTestSupport.h"
#include "PedalViewTestSupport.h"
#include "PrivateDisplay.h"

#include "gui/PresetBar.h"
#include "processor/MarlekAudioProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

using marlek::gui::PresetBar;
using marlek::gui::PresetBarWindows;

namespace
{
constexpr const char* skipReason = "opens real windows and types through the X server; runs on the private display of desktop_dialogs_xvfb";

// The strip as a window of its own at a fixed place on the screen.
struct StripOnTheScreen
{
    StripOnTheScreen()
    {
        PresetLibrary::getPresetsFolder().deleteRecursively();
        library.rescan();
        bar.setBounds (place);
        bar.addToDesktop (0);
        bar.setVisible (true);
        bar.toFront (true);
        // The window manager places a new window by its own rules; once it is
        // shown it goes where it is moved.
        bar.setTopLeftPosition (place.getPosition().translated (1, 0));
        bar.setTopLeftPosition (place.getPosition());
        placed = marlek::test::pumpMessagesUntil (
            [this]
            {
                marlek::test::pumpMessagesFor (20);
                return bar.getScreenBounds() == place && marlek::test::windowOnScreen (bar) == std::optional (place);
            },
            marlek::test::eventuallyMs);
    }

    ~StripOnTheScreen()
    {
        // Leave no menu or dialog behind for the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            modal->exitModalState (0);
        marlek::test::pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                                         marlek::test::eventuallyMs);
        bar.removeFromDesktop();
        PresetLibrary::getPresetsFolder().deleteRecursively();
    }

    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    PresetLibrary& library = processor.presetLibrary;
    PresetBar bar { library };
    const juce::Rectangle<int> place { 300, 200, 316, 40 };
    bool placed = false;
};

juce::Component* shownModalWindow()
{
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    return modal != nullptr && modal->isShowing() && modal->getPeer() != nullptr ? modal : nullptr;
}

template <typename Wanted>
Wanted* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* wanted = dynamic_cast<Wanted*> (child))
            return wanted;
        if (auto* deeper = findChild<Wanted> (*child))
            return deeper;
    }
    return nullptr;
}

juce::File writeZip (const juce::File& zip, const juce::String& path, const juce::String& text)
{
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 6, path,
                      juce::Time::getCurrentTime());
    zip.deleteFile();
    juce::FileOutputStream out (zip);
    builder.writeToStream (out, nullptr);
    return zip;
}
} // namespace

// A menu placed at the pointer instead of against the strip passed every
// other test: they replace the menu.
TEST (PresetBarOnTheDesktop, theMenuOpensAgainstTheStrip)
{
    if (! marlek::test::onPrivateDisplay())
        GTEST_SKIP() << skipReason;
    StripOnTheScreen strip;
    ASSERT_TRUE (strip.placed) << "the strip's window is at " << strip.bar.getScreenBounds().toString();

    // The player's click in the middle of the strip: it also gives the strip's
    // window the focus, without which JUCE closes a menu at once. On a loaded
    // machine the first click on a new window is now and then not taken; a
    // player clicks again.
    const auto middle = strip.place.getPosition() + juce::Point<int> (158, 20);
    const auto menuIsOpen = [] { return shownModalWindow() != nullptr && juce::Process::isForegroundProcess(); };
    for (int attempt = 0; attempt < 3 && ! menuIsOpen(); ++attempt)
    {
        EXPECT_TRUE (marlek::test::xdotool ({ "mousemove", juce::String (middle.x), juce::String (middle.y), "click", "1" }).has_value());
        marlek::test::pumpMessagesUntil (menuIsOpen, 2000);
    }
    ASSERT_TRUE (menuIsOpen()) << "no menu window opened";
    const juce::Component::SafePointer<juce::Component> menu (shownModalWindow());
    ASSERT_NE (menu.getComponent(), &strip.bar);

    const auto stripArea = marlek::test::windowOnScreen (strip.bar);
    ASSERT_NE (menu, nullptr) << "the menu closed by itself";
    const auto menuArea = marlek::test::windowOnScreen (*menu);
    ASSERT_NE (menu, nullptr) << "the menu closed by itself";
    ASSERT_TRUE (stripArea.has_value() && menuArea.has_value());
    EXPECT_EQ (stripArea->toString(), strip.bar.getScreenBounds().toString()) << "where JUCE thinks the strip is";
    // Below the strip, from its left edge (not at the pointer, inside the
    // strip): there is room under it on this screen.
    EXPECT_EQ (menuArea->getTopLeft().toString(), stripArea->getBottomLeft().toString());
    EXPECT_EQ (menu->getScreenBounds().toString(), menuArea->toString()) << "where JUCE thinks its window is";
}

// A chooser that hid zip files or took only folders would make importing a
// pack impossible, and the other tests replace the chooser.
TEST (PresetBarOnTheDesktop, theImportChooserTakesAZipPackTypedByItsPath)
{
    if (! marlek::test::onPrivateDisplay())
        GTEST_SKIP() << skipReason;
    StripOnTheScreen strip;

    const auto downloads = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads");
    downloads.createDirectory();
    const auto pack = writeZip (downloads.getChildFile ("Funk.zip"), "Drone.marlekpreset",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MarlekPreset version=\"1\">"
                                "<MarlekParameters><PARAM id=\"cutoff\" value=\"640\"/></MarlekParameters></MarlekPreset>\n");
    const auto loosePreset = downloads.getChildFile ("Loose.marlekpreset");
    loosePreset.replaceWithText ("<MarlekPreset/>");

    // Only the result box is replaced, so that no box is left open.
    std::vector<juce::String> messages;
    const struct RecordedMessages
    {
        explicit RecordedMessages (std::vector<juce::String>& into) : saved (PresetBarWindows::get())
        {
            PresetBarWindows::get().showMessage = [&into] (juce::MessageBoxIconType, const juce::String&, const juce::String& text)
            { into.push_back (text); };
        }
        ~RecordedMessages() { PresetBarWindows::get() = saved; }
        PresetBarWindows saved;
    } recordedMessages (messages);

    PresetBar::menuChosen (&strip.bar, PresetBar::importItemId);

    const auto title = PresetBar::packChooserSettings().title;
    const auto chooserHasTheKeyboard = [&]
    {
        const auto focusedName = marlek::test::xdotool ({ "getwindowfocus", "getwindowname" });
        return focusedName.has_value() && focusedName->trim() == title;
    };
    const bool focused = marlek::test::pumpMessagesUntil (chooserHasTheKeyboard, marlek::test::eventuallyMs);
    EXPECT_TRUE (focused) << "no window titled \"" << title << "\" took the keyboard";

    // JUCE's own chooser, used when neither zenity nor kdialog is installed,
    // can be looked into; the players' native dialogs cannot.
    juce::TextEditor* nameBox = nullptr;
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (shownModalWindow());
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), title);
        auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot().getFullPathName(), downloads.getFullPathName());
        EXPECT_FALSE (browser->isSaveMode());
        EXPECT_TRUE (browser->isFileSuitable (pack)) << "zip files are listed";
        EXPECT_FALSE (browser->isFileSuitable (loosePreset));
        for (auto* child : browser->getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                nameBox = editor;
        ASSERT_NE (nameBox, nullptr);
        EXPECT_FALSE (nameBox->isReadOnly()) << "a path can be typed";
    }

    if (focused)
    {
        // JUCE's chooser opens with the keyboard on the window, not the name
        // box: the player clicks the box first. On a loaded machine the first
        // click on the new window is now and then not taken; a player clicks
        // again.
        if (nameBox != nullptr)
        {
            const auto centre = nameBox->getScreenBounds().getCentre();
            for (int attempt = 0; attempt < 3 && ! nameBox->hasKeyboardFocus (false); ++attempt)
            {
                EXPECT_TRUE (marlek::test::xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "1" }).has_value());
                marlek::test::pumpMessagesUntil ([&] { return nameBox->hasKeyboardFocus (false); }, 2000);
            }
            EXPECT_TRUE (nameBox->hasKeyboardFocus (false));
        }
        EXPECT_TRUE (marlek::test::xdotool ({ "type", "--delay", "20", pack.getFullPathName() }).has_value());
        // JUCE's chooser takes a typed path in two steps: Return opens its
        // folder with the name in the box, a second Return accepts it.
        for (int i = 0; i < 3 && messages.empty(); ++i)
        {
            EXPECT_TRUE (marlek::test::xdotool ({ "key", "Return" }).has_value());
            marlek::test::pumpMessagesUntil ([&] { return ! messages.empty(); }, 1500);
        }
    }

    ASSERT_EQ (messages.size(), 1u) << "the chooser did not hand over the typed pack";
    EXPECT_EQ (messages[0], "Presets installed. Find them in the preset menu.");
    bool installed = false;
    for (const auto& entry : strip.library.getEntries())
        installed = installed || (entry.category == "Funk" && entry.name == "Drone");
    EXPECT_TRUE (installed);
}
