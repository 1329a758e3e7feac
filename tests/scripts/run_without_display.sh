#!/usr/bin/env bash
# "marlek.sh run" without any display: it still builds, then says in one line
# that the pedal needs a desktop and fails, instead of starting a program that
# crashes while it makes its window.
set -euo pipefail

build_dir="${MARLEK_BUILD_DIR:?MARLEK_BUILD_DIR must name the build folder}"
standalone="${MARLEK_STANDALONE:?MARLEK_STANDALONE must name the standalone binary}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

scratch="$(mktemp -d /tmp/marlek-no-display-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# Everything is installed when the tests run; installing from a test would be wrong.
mkdir "$scratch/bin"
for tool in apt-get sudo; do
    printf '#!/bin/sh\necho "the test would have run %s" >&2\nexit 1\n' "$tool" >"$scratch/bin/$tool"
    chmod +x "$scratch/bin/$tool"
done

status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/bin:$PATH" MARLEK_BUILD_DIR="$build_dir" \
    timeout 240 bash "$here/scripts/marlek.sh" run >"$scratch/out.log" 2>&1 || status=$?
cat "$scratch/out.log"

[[ $status -ne 0 ]] || { echo "run succeeded without a display"; exit 1; }
[[ $status -ne 124 ]] || { echo "run did not finish"; exit 1; }
[[ $status -lt 128 ]] || { echo "run ended by signal $((status - 128))"; exit 1; }
[[ "$(grep -c 'needs a desktop (an X or Wayland display)' "$scratch/out.log")" -eq 1 ]] ||
    { echo "no single line saying a desktop is needed"; exit 1; }
[[ "$(tail -n 1 "$scratch/out.log")" == *"needs a desktop (an X or Wayland display)"* ]] ||
    { echo "the message is not the last thing said"; exit 1; }
[[ -x "$standalone" ]] ||
    { echo "the program was not built"; exit 1; }
echo "ok"
