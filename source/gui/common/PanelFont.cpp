/*
 * Turns the bold flag into one of two condensed styles and leaves substitution to
 * makePlatformFont.
 */
#include "gui/common/PanelFont.h"

#include "gui/common/PlatformFonts.h"

namespace marlek::gui
{
juce::Font makePanelFont (float height, bool bold)
{
    return makePlatformFont ("Bahnschrift", bold ? "Bold Condensed" : "SemiBold Condensed", height);
}
} // namespace marlek::gui
