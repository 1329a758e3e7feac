/*
 * Draws the preset strip on the pedal and turns clicks on it into steps through the library, a
 * preset menu, or the save and import dialogs. Menus, dialogs, choosers and messages are opened
 * through the function table in PresetBarWindows, so the bar calls no JUCE window directly for
 * them. Answers arrive later in static handlers that receive a SafePointer, because the bar may be
 * gone by then. The library holds the entries and the current one; the bar reads them afresh for
 * painting and for the menu, so a change shows after a repaint.
 */
#include "gui/PresetBar.h"

#include "feed/SiteSettings.h"
#include "gui/common/PanelFont.h"
#include "gui/common/SiteLink.h"
#include "gui/common/TapeStrip.h"

namespace marlek::gui
{
namespace
{
constexpr juce::uint32 tapeTextColour = 0xff2b211d;

// Gives the table a plain three-argument function: a pointer to showMessageBoxAsync itself would
// lose that function's default arguments.
void showMessageWithDefaults (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (icon, title, text);
}

void showMenuWithOptions (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)
{
    // showMenuAsync is not const, so the const menu has to be copied first.
    auto shown = menu;
    shown.showMenuAsync (options, std::move (onResult));
}

void runSaveDialogModally (juce::Component& owner, const juce::String& initialName,
                           std::function<void (int, const juce::String&)> onResult)
{
    // The modal manager owns the window from here and deletes it after the callback.
    auto* dialog = PresetBar::createSaveDialog (&owner, initialName).release();
    // The name is read inside the callback because the dialog is still alive there. "name" must
    // match the editor added in createSaveDialog.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create ([dialog, onResult = std::move (onResult)] (int result)
                                                                  { onResult (result, dialog->getTextEditorContents ("name")); }),
                             true);
}

// launchAsync returns at once, so the caller must keep the chooser alive until the callback;
// importPack holds it in a member. A cancelled chooser yields an empty File, which packChosen
// ignores.
void launchChooser (juce::FileChooser& chooser, const FileChooserSettings& settings, std::function<void (const juce::File&)> onChosen)
{
    chooser.launchAsync (settings.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& fc) { onChosen (fc.getResult()); });
}
} // namespace

// One table for the whole process, built on first use and handed out by reference, so all bars
// share it.
PresetBarWindows& PresetBarWindows::get()
{
    static PresetBarWindows windows { showMenuWithOptions, runSaveDialogModally, launchChooser, showMessageWithDefaults };
    return windows;
}

PresetBar::PresetBar (PresetLibrary& presetLibrary)
    : library (presetLibrary)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PresetBar::~PresetBar() = default;

// The tape is drawn differently under the mouse (see isMouseOver in paint), so entering and
// leaving must both repaint.
void PresetBar::mouseEnter (const juce::MouseEvent&) { repaint(); }

void PresetBar::mouseExit (const juce::MouseEvent&) { repaint(); }

void PresetBar::mouseUp (const juce::MouseEvent& event)
{
    // Only where the button is released counts, whichever button it was.
    const auto x = event.position.x;
    // Both comparisons are strict: a release exactly on a zone's inner edge opens the menu. On a
    // bar too narrow for two separate zones the left one wins.
    if (x < stepZoneWidth)
        library.step (-1);
    else if (x > (float) getWidth() - stepZoneWidth)
        library.step (+1);
    else
        showMenu();

    // Shows the result of a step. The menu is still open at this point, so menuChosen repaints
    // again after a choice.
    repaint();
}

juce::String PresetBar::getShownName() const
{
    // An entry without a name is treated like no entry, so the tape is never blank.
    if (const auto entry = library.getCurrentEntry(); entry.has_value() && entry->name.isNotEmpty())
        return entry->name;
    return "PRESET";
}

void PresetBar::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    // Leaves 2 pixels free at each side and 4 above and below; the clamp keeps a tiny bar from
    // producing a negative size.
    const auto tapeWidth = juce::jmax (width - 4.0f, 0.0f);
    const auto tapeHeight = juce::jmax ((float) getHeight() - 8.0f, 0.0f);

    drawTapeStrip (g, { 2.0f, 4.0f, tapeWidth, tapeHeight }, getShownName(), 0.0f, 15.0f, isMouseOver (false));

    g.setColour (juce::Colour (tapeTextColour));
    g.setFont (makePanelFont (15.0f, true));
    g.drawText ("<", juce::Rectangle<float> (6.0f, 4.0f, 26.0f, tapeHeight), juce::Justification::centred, true);
    // Mirrors the "<" box: in a bar 300 wide the tape is 296, so this box runs from 268 to 294,
    // ending 6 pixels from the right edge just as "<" starts 6 from the left.
    g.drawText (">", juce::Rectangle<float> (tapeWidth - 28.0f, 4.0f, 26.0f, tapeHeight), juce::Justification::centred, true);
}

// Submenus appear in the order in which their categories first occur, and presets keep their
// library order within them. categories and submenus grow together, so one position indexes both.
juce::PopupMenu PresetBar::buildMenu (const std::vector<PresetEntry>& entries, int currentIndex)
{
    // Categories compare exactly, so "Bass" and "bass" are two submenus.
    juce::StringArray categories;
    std::vector<juce::PopupMenu> submenus;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        auto position = categories.indexOf (entry.category, false);
        if (position < 0)
        {
            position = categories.size();
            categories.add (entry.category);
            submenus.emplace_back();
        }
        const auto index = (int) i;
        // Ids start at 1 because a menu reports 0 when dismissed: entry 0 gets id 1, and
        // menuChosen subtracts the 1 again. A currentIndex outside the list, such as -1, ticks
        // nothing.
        submenus[(size_t) position].addItem (index + 1, entry.name, true, index == currentIndex);
    }

    juce::PopupMenu menu;
    for (int c = 0; c < categories.size(); ++c)
        menu.addSubMenu (categories[c], submenus[(size_t) c]);

    menu.addSeparator(); // JUCE adds none to an empty menu
    // The ids of these fixed items must lie outside 1 to lastEntryItemId, since menuChosen tests
    // that range first and would load a preset instead.
    menu.addItem (saveItemId, "Save preset...");
    menu.addItem (importItemId, "Import preset pack...");
    menu.addItem (morePresetsItemId, juce::String ("Get more presets on ") + siteDisplayName);
    menu.addItem (showFolderItemId, "Show presets folder");
    return menu;
}

juce::PopupMenu::Options PresetBar::menuOptions()
{
    // Anchors the menu to the bar rather than to the mouse position.
    return juce::PopupMenu::Options().withTargetComponent (this);
}

void PresetBar::showMenu()
{
    const auto menu = buildMenu (library.getEntries(), library.getCurrentIndex());
    PresetBarWindows::get().showMenu (menu, menuOptions(),
                                      [bar = SafePointer<PresetBar> (this)] (int itemId) { menuChosen (bar, itemId); });
}

void PresetBar::menuChosen (SafePointer<PresetBar> bar, int itemId)
{
    if (bar == nullptr || itemId == 0)
        return;

    // Id 5, for example, loads entry 4. The index refers to the list the menu was built from.
    if (itemId > 0 && itemId <= lastEntryItemId)
    {
        bar->library.loadPreset (itemId - 1);
    }
    else if (itemId == saveItemId)
    {
        bar->savePreset();
    }
    else if (itemId == importItemId)
    {
        bar->importPack();
    }
    else if (itemId == morePresetsItemId)
    {
        openLink (buildSiteLink (SiteLink::presets, "preset-menu"));
    }
    else if (itemId == showFolderItemId)
    {
        const auto folder = PresetLibrary::getPresetsFolder();
        // The outcome is judged by isDirectory below, which covers a folder that already existed
        // as well as one just made.
        folder.createDirectory();
        if (folder.isDirectory())
            openFolder (folder);
    }

    // Opening a dialog or chooser may already have run its callback.
    if (bar != nullptr)
        bar->repaint();
}

std::unique_ptr<juce::AlertWindow> PresetBar::createSaveDialog (juce::Component* owner, const juce::String& initialName)
{
    auto dialog = std::make_unique<juce::AlertWindow> ("Save preset", "Name of the new preset:",
                                                       juce::MessageBoxIconType::NoIcon, owner);
    dialog->addTextEditor ("name", initialName, {}, false);
    // The button values are the dialog's results: saveDialogFinished saves on 1 and drops
    // everything else.
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window hands the keyboard to the first child in focus order, which
    // would be the Save button (JUCE numbers the buttons first). The name comes
    // first instead, above the buttons, so typing replaces the proposed name
    // (JUCE selects an alert window's text when it gains the focus) and Return
    // still reaches Save.
    dialog->getTextEditor ("name")->setExplicitFocusOrder (1);
    return dialog;
}

void PresetBar::savePreset()
{
    PresetBarWindows::get().runSaveDialog (*this, library.getCurrentName(),
                                           [bar = SafePointer<PresetBar> (this)] (int result, const juce::String& name)
                                           { saveDialogFinished (bar, result, name); });
}

void PresetBar::saveDialogFinished (SafePointer<PresetBar> bar, int result, const juce::String& name)
{
    if (bar == nullptr || result != 1)
        return;

    // An empty text means success; otherwise it is the message to show. The name is passed on as
    // typed, even when empty.
    const auto error = bar->library.savePreset (name);
    if (error.isNotEmpty())
        PresetBarWindows::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Save preset", error);

    if (bar != nullptr)
        bar->repaint();
}

FileChooserSettings PresetBar::packChooserSettings()
{
    return { "Import a Marlek preset pack",
             juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads"),
             "*.zip",
             true,
             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles };
}

void PresetBar::importPack()
{
    const auto settings = packChooserSettings();
    // Kept in a member because the chooser must outlive this call. A further import replaces the
    // previous chooser.
    fileChooser = std::make_unique<juce::FileChooser> (settings.title, settings.startFolder, settings.patterns, settings.useNativeDialog);
    PresetBarWindows::get().runChooser (*fileChooser, settings, [bar = SafePointer<PresetBar> (this)] (const juce::File& file)
                                        { packChosen (bar, file); });
}

void PresetBar::packChosen (SafePointer<PresetBar> bar, const juce::File& zipFile)
{
    // An empty File means the chooser was cancelled, so neither an import nor a message follows.
    if (bar == nullptr || zipFile == juce::File())
        return;

    const auto error = bar->library.importPack (zipFile);
    if (error.isEmpty())
        PresetBarWindows::get().showMessage (juce::MessageBoxIconType::InfoIcon, "Import preset pack",
                                             "Presets installed. Find them in the preset menu.");
    else
        PresetBarWindows::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Import preset pack", error);

    // Tested again because the SafePointer turns null if the bar was deleted during the calls
    // above.
    if (bar != nullptr)
        bar->repaint();
}
} // namespace marlek::gui
