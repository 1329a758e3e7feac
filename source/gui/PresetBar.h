#pragma once

#include "presets/PresetLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace marlek::gui
{
// What a file chooser is made and launched from. JUCE's FileChooser cannot be
// asked for its settings afterwards, so the bar keeps them in this record and
// hands it on with the chooser.
struct FileChooserSettings
{
    juce::String title;
    juce::File startFolder;
    juce::String patterns;
    bool useNativeDialog = true;
    int flags = 0; // juce::FileBrowserComponent::FileChooserFlags to launch with
};

// The window-system steps the preset bar starts. Each one finishes in the
// callback it is given; the defaults use JUCE's asynchronous menu, modal
// dialog, file chooser and message box. Tests replace them to drive the
// callbacks without a display.
struct PresetBarWindows
{
    // Shows the menu with the options and calls back with the chosen id (0: dismissed).
    std::function<void (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)> showMenu;

    // Shows the save dialog for the owner without blocking and calls back with the button's
    // result and the typed name; the dialog is deleted after the callback has returned.
    std::function<void (juce::Component& owner, const juce::String& initialName,
                        std::function<void (int result, const juce::String& name)> onResult)> runSaveDialog;

    // Launches the chooser, made from the settings, with their flags; calls back with the
    // chosen file (the empty file when cancelled).
    std::function<void (juce::FileChooser& chooser, const FileChooserSettings& settings,
                        std::function<void (const juce::File&)> onChosen)> runChooser;

    // An asynchronous message box with JUCE's single default button and no owner.
    std::function<void (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)> showMessage;

    static PresetBarWindows& get();
};

// The preset strip: the current preset's name on a tape, "<" and ">" at its
// ends to step through the list, and a menu of every preset by category with
// the save, import, web page and folder actions. It keeps no preset data of
// its own; everything is read from the library when painting.
class PresetBar : public juce::Component
{
public:
    static constexpr int lastEntryItemId = 10000;
    static constexpr int saveItemId = 10001;
    static constexpr int importItemId = 10002;
    static constexpr int morePresetsItemId = 10003;
    static constexpr int showFolderItemId = 10004;

    // Width of the zones at either end that step instead of opening the menu.
    static constexpr float stepZoneWidth = 30.0f;

    explicit PresetBar (PresetLibrary& presetLibrary);
    ~PresetBar() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // One submenu per category in the order the categories first occur, entry i as id i + 1
    // (ticked when it is the current one), then the four fixed actions.
    static juce::PopupMenu buildMenu (const std::vector<PresetEntry>& entries, int currentIndex);

    // Where the menu opens: against the bar's rectangle on the screen.
    juce::PopupMenu::Options menuOptions();

    // The import chooser: one existing zip file, starting in the user's Downloads folder.
    static FileChooserSettings packChooserSettings();

    // The text on the tape: the current preset's name, or "PRESET" without one.
    juce::String getShownName() const;

    // The save dialog, filled in but not yet shown: title "Save preset", a "name" editor
    // holding the initial name, Save (Return) and Cancel (Escape), placed against the owner.
    static std::unique_ptr<juce::AlertWindow> createSaveDialog (juce::Component* owner, const juce::String& initialName);

    // The finishing steps of the menu, the save dialog and the import chooser. Each does
    // nothing when the bar is gone by the time it runs.
    static void menuChosen (juce::Component::SafePointer<PresetBar> bar, int itemId);
    static void saveDialogFinished (juce::Component::SafePointer<PresetBar> bar, int result, const juce::String& name);
    static void packChosen (juce::Component::SafePointer<PresetBar> bar, const juce::File& zipFile);

private:
    void showMenu();
    void savePreset();
    void importPack();

    PresetLibrary& library;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace marlek::gui
