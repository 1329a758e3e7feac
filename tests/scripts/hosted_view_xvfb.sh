#!/usr/bin/env bash
# The hosted test that shows the pedal through the host skips without a display;
# this runs it on a private X server with a window manager, as on a user's
# desktop. Showing the view makes the host's thread the plug-in's message
# thread, the arrangement a host on Windows always has.
set -euo pipefail

host_tests="${MARLEK_HOST_TESTS:?MARLEK_HOST_TESTS must name the hosted test binary}"
for tool in Xvfb openbox timeout; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/window_manager.sh"

scratch="$(mktemp -d /tmp/marlek-hosted-view-XXXXXX)"
cleanup() {
    stop_window_manager
    stop_private_xvfb
    rm -rf "$scratch"
}
trap cleanup EXIT

start_private_xvfb "$scratch/xvfb.log"
start_window_manager "$scratch"

timeout 120 "$host_tests" --gtest_filter='HostedPresets.withThePedalShown*' 2>&1 | tee "$scratch/run.log"
if grep -q '\[  SKIPPED \]' "$scratch/run.log" || ! grep -q '\[       OK \]' "$scratch/run.log"; then
    echo "the hosted view test did not pass although a display was there"; exit 1
fi
