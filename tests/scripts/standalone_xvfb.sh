#!/usr/bin/env bash
# The standalone program under a virtual X server: it starts with a throw-away
# HOME, shows its window and keeps running for a few seconds. A screenshot of
# the window is saved into the build folder for a look by eye.
set -euo pipefail

standalone="${MARLEK_STANDALONE:?MARLEK_STANDALONE must name the standalone binary}"
build_dir="${MARLEK_BUILD_DIR:-$(pwd)}"
run_seconds="${MARLEK_RUN_SECONDS:-4}"

for tool in Xvfb xdotool timeout; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done
[[ -x "$standalone" ]] || { echo "not an executable: $standalone"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"

home="$(mktemp -d /tmp/marlek-xvfb-home-XXXXXX)"
app_pid=""

cleanup() {
    if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$app_pid" 2>/dev/null || true
    fi
    stop_private_xvfb
    rm -rf "$home"
}
trap cleanup EXIT

start_private_xvfb "$home/xvfb.log"

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$standalone" >"$home/app.log" 2>&1 &
app_pid=$!

if ! window_id="$(timeout 20 xdotool search --sync --onlyvisible --name Marlek | head -n 1)" || [[ -z "$window_id" ]]; then
    echo "no Marlek window appeared"; cat "$home/app.log"; exit 1
fi
echo "window $window_id on $DISPLAY"

sleep "$run_seconds"
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "the standalone exited early"; cat "$home/app.log"; exit 1
fi

geometry="$(xdotool getwindowgeometry "$window_id" || true)"
echo "$geometry"

if command -v import >/dev/null; then
    shot="$build_dir/standalone_xvfb.png"
    if timeout 20 import -window "$window_id" "$shot" 2>/dev/null; then
        echo "screenshot: $shot"
    else
        echo "screenshot failed (not an error)"
    fi
fi

echo "ok"
