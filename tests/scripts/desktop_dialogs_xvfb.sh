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

scratch="$(mktemp -d /tmp/marlek-dialogs-XXXXXX)"
wm_pid=""
cleanup() {
    [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
    stop_private_xvfb
    rm -rf "$scratch"
}
trap cleanup EXIT

start_private_xvfb "$scratch/xvfb.log"
# A window that appears before the window manager runs is never given the
# focus, so the tests start only once openbox has taken the screen (it runs
# its start-up command then).
HOME="$scratch" openbox --startup "touch $scratch/wm-ready" >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 200); do
    [[ -e "$scratch/wm-ready" ]] && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
done
[[ -e "$scratch/wm-ready" ]] || { echo "the window manager did not start"; cat "$scratch/openbox.log"; exit 1; }

# One program per group, the save dialog first, as on a fresh desktop: each
# group starts with no window of the other's behind it.
for group in 'PresetBarSaveDialog.*' 'PresetBarOnTheDesktop.*'; do
    MARLEK_PRIVATE_DISPLAY=1 timeout 120 "$gui_tests" --gtest_filter="$group" 2>&1 | tee "$scratch/run.log"
    if grep -q '\[  SKIPPED \]' "$scratch/run.log" || ! grep -q '\[       OK \]' "$scratch/run.log"; then
        echo "a desktop test ($group) did not run although a display was there"; exit 1
    fi
done
