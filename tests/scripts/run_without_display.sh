#!/usr/bin/env bash
# "marlek.sh run" without an X display: it still builds the pedal and the VST3
# plug-in, then says in one line that the pedal needs an X display and fails,
# instead of starting a program that crashes while it makes its window. A
# Wayland socket alone is no X display (JUCE 7 draws through X only).
# Before, run built only the standalone (the bundle stayed empty on a fresh
# build) and took WAYLAND_DISPLAY alone for a display.
set -euo pipefail

build_dir="${MARLEK_BUILD_DIR:?MARLEK_BUILD_DIR must name the build folder}"
standalone="${MARLEK_STANDALONE:?MARLEK_STANDALONE must name the standalone binary}"
plugin="${MARLEK_VST3_MODULE:?MARLEK_VST3_MODULE must name the plug-in module inside the bundle}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
real_cmake="$(command -v cmake)"

scratch="$(mktemp -d /tmp/marlek-no-display-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# Everything is installed when the tests run; installing from a test would be wrong.
mkdir "$scratch/bin"
for tool in apt-get sudo; do
    printf '#!/bin/sh\necho "the test would have run %s" >&2\nexit 1\n' "$tool" >"$scratch/bin/$tool"
    chmod +x "$scratch/bin/$tool"
done
# cmake records what run asks it to build. The build folder is the one the other
# tests use, already built, so the build steps change nothing there; the record
# shows that a fresh build folder would get the plug-in too.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\nexec "%s" "$@"\n' "$scratch/cmake.log" "$real_cmake" >"$scratch/bin/cmake"
chmod +x "$scratch/bin/cmake"

message='needs an X display'
for wayland in "" wayland-0; do
    what="${wayland:+only a Wayland socket}"
    what="${what:-no display at all}"
    : >"$scratch/cmake.log"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY ${wayland:+WAYLAND_DISPLAY=$wayland} PATH="$scratch/bin:$PATH" \
        MARLEK_BUILD_DIR="$build_dir" \
        timeout 240 bash "$here/scripts/marlek.sh" run >"$scratch/out.log" 2>&1 || status=$?
    echo "--- run with $what:"
    cat "$scratch/out.log"

    [[ $status -ne 0 ]] || { echo "run succeeded with $what"; exit 1; }
    [[ $status -ne 124 ]] || { echo "run did not finish with $what"; exit 1; }
    [[ $status -lt 128 ]] || { echo "run ended by signal $((status - 128)) with $what"; exit 1; }
    [[ "$(grep -c "$message" "$scratch/out.log")" -eq 1 ]] ||
        { echo "no single line saying an X display is needed ($what)"; exit 1; }
    [[ "$(tail -n 1 "$scratch/out.log")" == *"$message"* ]] ||
        { echo "the message is not the last thing said ($what)"; exit 1; }
done

[[ -x "$standalone" ]] ||
    { echo "the program was not built"; exit 1; }
grep -- '--build' "$scratch/cmake.log" | grep -qw 'Marlek_VST3' ||
    { echo "run does not build the plug-in:"; cat "$scratch/cmake.log"; exit 1; }
[[ "$(head -c 4 "$plugin" 2>/dev/null | od -An -c | tr -d ' ')" == '177ELF' ]] ||
    { echo "the bundle holds no plug-in module at $plugin"; exit 1; }
echo "ok"
