# Sourced by the X tests: starts a private virtual X server and exports DISPLAY.
# Sets xvfb_pid; the caller's cleanup stops it with stop_private_xvfb.

xvfb_pid=""

# The start lock lives where only the running user writes: a lock file in the
# shared temporary folder would belong to whoever made it first and lock every
# other user out.
xvfb_start_lock_file() {
    local runtime="${XDG_RUNTIME_DIR:-}"
    if [[ -n "$runtime" && -d "$runtime" && -O "$runtime" && -w "$runtime" ]]; then
        echo "$runtime/marlek-xvfb-start.lock"
    else
        echo "${TMPDIR:-/tmp}/marlek-xvfb-start-$(id -u).lock"
    fi
}

# True once display :n is served by the Xvfb we started: the server writes its
# process id into the display's lock file before it opens its socket. Another
# user's tests take their numbers under their own lock, so a server that won
# the same number first must be told apart from ours.
xvfb_serves_display() {
    local n="$1" owner=""
    [[ -e "/tmp/.X11-unix/X$n" ]] || return 1
    read -r owner <"/tmp/.X$n-lock" 2>/dev/null || true
    [[ "$owner" == "$xvfb_pid" ]]
}

# A display number nobody uses, well away from :0: JUCE programs started
# without DISPLAY talk to :0, and they must not attach to a server that goes
# away when a test ends. The choice is made under a lock so that one user's
# tests running side by side do not race for the same number.
start_private_xvfb() {
    local log="$1" n lock locked=0
    lock="$(xvfb_start_lock_file)"
    if { exec 9>>"$lock"; } 2>/dev/null && flock 9; then
        locked=1
    else
        # Still safe without it: a display is only taken once its server is ours.
        echo "note: cannot use the start lock $lock; going on without it"
    fi
    for n in $(seq 91 160); do
        [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 1600x1300x24 -nolisten tcp >"$log" 2>&1 9>&- &
        xvfb_pid=$!
        for _ in $(seq 1 200); do
            xvfb_serves_display "$n" && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$xvfb_pid" 2>/dev/null && xvfb_serves_display "$n"; then
            export DISPLAY=":$n"
            [[ $locked == 1 ]] && flock -u 9
            exec 9>&-
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    [[ $locked == 1 ]] && flock -u 9
    exec 9>&-
    echo "Xvfb did not start"; cat "$log" 2>/dev/null
    return 1
}

stop_private_xvfb() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
