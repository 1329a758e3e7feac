#pragma once

// For the GUI tests that need real desktop windows and drive them through the
// X server with xdotool. They run on the private display that
// tests/scripts/desktop_dialogs_xvfb.sh starts (it sets MARLEK_PRIVATE_DISPLAY)
// and never on a user's own desktop, where real key presses would go to
// whichever window has the focus.
#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <optional>

namespace marlek::test
{
inline bool onPrivateDisplay()
{
    return std::getenv ("DISPLAY") != nullptr && std::getenv ("MARLEK_PRIVATE_DISPLAY") != nullptr;
}

// Runs xdotool with the arguments while the message loop here takes whatever
// it sends; its output, or nothing when it failed.
inline std::optional<juce::String> xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return std::nullopt;
    pumpMessagesUntil ([&] { return ! process.isRunning(); }, eventuallyMs);
    const auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (0) || process.getExitCode() != 0)
        return std::nullopt;
    return output;
}

// Where the X server has a component's top-level window: its outer position on
// the screen, as the player sees it.
inline std::optional<juce::Rectangle<int>> windowOnScreen (juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return std::nullopt;
    const auto id = juce::String ((juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle());
    const auto shell = xdotool ({ "getwindowgeometry", "--shell", id });
    if (! shell.has_value())
        return std::nullopt;
    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (*shell))
        values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    return juce::Rectangle<int> (values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
                                 values["HEIGHT"].getIntValue());
}
} // namespace marlek::test
