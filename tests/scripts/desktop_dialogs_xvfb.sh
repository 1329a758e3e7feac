#!/usr/bin/env bash
# The GUI tests that need real desktop windows (the preset strip's save dialog,
# its menu and its import chooser) skip without a display; this runs them on a
# private X server with a window manager, as on a user's desktop. Keys and
# clicks go through the X server with xdotool, which those tests do only where
# MARLEK_PRIVATE_DISPLAY says the display is a private one. JUCE's own file
# chooser is what they see where zenity and kdialog (the native choosers JUCE
# starts on Linux) are missing, as scripts/marlek.sh installs neither.
set -euo pipefail

gui_tests="${MARLEK_GUI_TESTS:?MARLEK_GUI_TESTS must name the GUI test binary}"
for tool in Xvfb openbox xdotool timeout; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/window_manager.sh"

scratch="$(mktemp -d /tmp/marlek-dialogs-XXXXXX)"
cleanup() {
    stop_window_manager
    stop_private_xvfb
    rm -rf "$scratch"
}
trap cleanup EXIT

start_private_xvfb "$scratch/xvfb.log"
start_window_manager "$scratch"

# One program per group, the save dialog first, as on a fresh desktop: each
# group starts with no window of the other's behind it.
for group in 'PresetBarSaveDialog.*' 'PresetBarOnTheDesktop.*'; do
    MARLEK_PRIVATE_DISPLAY=1 timeout 120 "$gui_tests" --gtest_filter="$group" 2>&1 | tee "$scratch/run.log"
    if grep -q '\[  SKIPPED \]' "$scratch/run.log" || ! grep -q '\[       OK \]' "$scratch/run.log"; then
        echo "a desktop test ($group) did not run although a display was there"; exit 1
    fi
done
