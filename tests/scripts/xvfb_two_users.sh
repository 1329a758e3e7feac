#!/usr/bin/env bash
# Two users of one machine run the X tests: first one, then the other, then
# both at once. Each user's runs must start their own X servers and pass; a
# file left behind by the first user must never lock the second one out.
# Needs root to act as a second, unprivileged user; skipped otherwise.
set -euo pipefail

skip() { echo "skipped: $*"; exit 77; }

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
standalone="${MARLEK_STANDALONE:?MARLEK_STANDALONE must name the standalone binary}"
gui_tests="${MARLEK_GUI_TESTS:?MARLEK_GUI_TESTS must name the GUI test binary}"
other_user="${MARLEK_SECOND_USER:-nobody}"

[[ "$(id -u)" -eq 0 ]] || skip "only root can run the tests as a second user"
command -v setpriv >/dev/null || skip "setpriv is not installed"
other_uid="$(id -u "$other_user" 2>/dev/null)" || skip "no user $other_user"
other_gid="$(id -g "$other_user")"
[[ "$other_uid" -ne 0 ]] || skip "$other_user is root"

scratch="$(mktemp -d /tmp/marlek-two-users-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

as_user() {
    local who="$1"; shift
    if [[ "$who" == root ]]; then
        "$@"
    else
        setpriv --reuid="$other_uid" --regid="$other_gid" --clear-groups "$@"
    fi
}

# Each user gets a HOME of their own and a clean environment without the
# caller's display or runtime folder.
for who in root other; do
    mkdir -p "$scratch/$who"
    [[ "$who" == other ]] && chown "$other_uid:$other_gid" "$scratch/$who"
done

as_user other test -x "$standalone" -a -x "$gui_tests" -a -r "$here/lib/xvfb.sh" ||
    skip "$other_user cannot read the build folder or the test scripts"

# Runs one X test script as one user in the background; its log is kept by name.
start_script() {
    local who="$1" script="$2" round="$3"
    local home="$scratch/$who" log="$scratch/$round-$who-$script.log"
    as_user "$who" env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 \
        MARLEK_STANDALONE="$standalone" MARLEK_GUI_TESTS="$gui_tests" \
        MARLEK_BUILD_DIR="$home" MARLEK_RUN_SECONDS=2 \
        bash -c 'cd "$HOME" && exec bash "$0"' "$here/$script.sh" >"$log" 2>&1 &
    pids+=("$!")
    names+=("$round: $script as $([[ "$who" == root ]] && echo root || echo "$other_user")")
    logs+=("$log")
}

failed=0
run_round() {
    local round="$1"; shift
    pids=() names=() logs=()
    local who script i
    for who in "$@"; do
        for script in standalone_xvfb desktop_dialogs_xvfb; do
            start_script "$who" "$script" "$round"
        done
    done
    for i in "${!pids[@]}"; do
        if wait "${pids[$i]}"; then
            echo "passed: ${names[$i]}"
        else
            echo "FAILED: ${names[$i]}"; cat "${logs[$i]}"; failed=1
        fi
    done
}

run_round first root
run_round second other
run_round together root other
exit "$failed"
