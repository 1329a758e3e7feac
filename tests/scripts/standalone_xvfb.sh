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

home="$(mktemp -d /tmp/marlek-xvfb-home-XXXXXX)"
xvfb_pid=""
app_pid=""

cleanup() {
    if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$app_pid" 2>/dev/null || true
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

# A display number nobody uses, well away from :0: JUCE programs started
# without DISPLAY talk to :0, and they must not attach to a server that goes
# away when this test ends.
display_number=""
for n in $(seq 91 160); do
    [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
    Xvfb ":$n" -screen 0 1600x1300x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
        [[ -e "/tmp/.X11-unix/X$n" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [[ -e "/tmp/.X11-unix/X$n" ]]; then
        display_number="$n"
        break
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
if [[ -z "$display_number" ]]; then
    echo "Xvfb did not start"; cat "$home/xvfb.log" 2>/dev/null; exit 1
fi
export DISPLAY=":$display_number"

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
