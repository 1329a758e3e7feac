# Sourced by the X tests: starts a private virtual X server and exports DISPLAY.
# Sets xvfb_pid; the caller's cleanup stops it with stop_private_xvfb.

xvfb_pid=""

# A display number nobody uses, well away from :0: JUCE programs started
# without DISPLAY talk to :0, and they must not attach to a server that goes
# away when a test ends. The choice is made under a lock so that tests running
# side by side never pick the same number.
start_private_xvfb() {
    local log="$1" n
    exec 9>/tmp/marlek-xvfb-start.lock
    flock 9
    for n in $(seq 91 160); do
        [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 1600x1300x24 -nolisten tcp >"$log" 2>&1 9>&- &
        xvfb_pid=$!
        for _ in $(seq 1 200); do
            [[ -e "/tmp/.X11-unix/X$n" ]] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$xvfb_pid" 2>/dev/null && [[ -e "/tmp/.X11-unix/X$n" ]]; then
            export DISPLAY=":$n"
            flock -u 9
            exec 9>&-
            return 0
        fi
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    flock -u 9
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
