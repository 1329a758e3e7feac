# Sourced by the X tests that need a window manager: starts openbox on the
# private display and waits until it has taken the screen (it runs its start-up
# command then). A window that appears before that is never given the focus,
# and JUCE names a window property with an atom only a window manager creates.
# Sets wm_pid; the caller's cleanup stops it with stop_window_manager.

wm_pid=""

start_window_manager() {
    local scratch="$1"
    HOME="$scratch" openbox --startup "touch $scratch/wm-ready" >"$scratch/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 200); do
        [[ -e "$scratch/wm-ready" ]] && break
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -e "$scratch/wm-ready" ]] || { echo "the window manager did not start"; cat "$scratch/openbox.log"; exit 1; }
}

stop_window_manager() {
    [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
}
