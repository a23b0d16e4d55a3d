#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) with a window manager, as on a user's desktop, so
# that shortcuts, focus and the clipboard take the real X path. Exits 77 (a skip for ctest) when
# Xvfb is not installed; scripts/install-deps.sh installs it.
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed, so the tests on a real X server cannot run" >&2
    exit 77
fi
if ! command -v xauth >/dev/null 2>&1; then
    echo "xauth is not installed (scripts/install-deps.sh installs it): the test desktop would" \
        "admit every client of this machine" >&2
    exit 1
fi

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup_servers() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    wm_pid=""
    xvfb_pid=""
}
cleanup() {
    cleanup_servers
    rm -rf "$work"
}
trap cleanup EXIT

# The server and the window manager each say when they are ready, through a pipe: the script
# waits for that, however long a loaded machine takes, and gives up only when one of them has
# ended or not said so within a generous bound. A command started before the window manager
# manages the screen would have windows with no frame and no focus, and its tests would fail on
# that rather than on what they check. Either comes up in a second or two on a busy machine; one
# that has not within the bound is stuck, and a fresh pair is started well within the tests' own
# time limits (two minutes for the shortest).
ready_within=30
mkfifo "$work/display" "$work/wm-ready"

# Reads the line `process` writes to `pipe`; fails once the process has ended or the bound has
# passed. The pipe is opened for reading and writing, so that opening it never waits for the
# other end.
read_ready() {
    local pipe=$1 process=$2 line=""
    exec {fd}<>"$pipe"
    for _ in $(seq "$ready_within"); do
        if read -r -t 1 line <&"$fd"; then
            exec {fd}<&-
            echo "$line"
            return 0
        fi
        kill -0 "$process" 2>/dev/null || break
    done
    exec {fd}<&-
    return 1
}

# Starts the server and its window manager; fails, with what they said, when either does not
# come up. ORVANE_XVFB_SCREEN sets the screen's size and depth (default 1280x1024x24).
# -displayfd has the server take the first display no other server holds (its lock file and its
# sockets) and write the number once it accepts clients.
# The server admits only clients that show its own fresh cookie, as under xvfb-run: a client of
# another test's desktop, whose server has gone and whose number this one took, is refused rather
# than shown here (a second window manager among them). The server takes every cookie of its
# authority file whatever display the entry names, so its file is made before the number is
# known, and the clients' file once it is.
# No key repeats (-r): xdotool presses and lets go of each key it types, and one starved between
# the two on a busy machine would otherwise have the server repeat the key it still holds down.
start_desktop() {
    local cookie
    cookie=$(mcookie)
    rm -f "$work/server-auth" "$work/Xauthority"
    touch "$work/server-auth" "$work/Xauthority"
    xauth -q -f "$work/server-auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
    Xvfb -displayfd 3 -auth "$work/server-auth" -r \
        -screen 0 "${ORVANE_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp \
        3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    if ! display=$(read_ready "$work/display" "$xvfb_pid"); then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    xauth -q -f "$work/Xauthority" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"
    export XAUTHORITY="$work/Xauthority"
    export DISPLAY=":$display"
    export QT_QPA_PLATFORM=xcb
    # Only the window manager of this desktop may be held up, never one a calling shell named.
    unset ORVANE_WM_PID
    command -v openbox >/dev/null 2>&1 || return 0
    # Openbox runs its startup command once it manages the screen.
    openbox --sm-disable --startup "sh -c 'echo ready >\"$work/wm-ready\"'" \
        >"$work/wm.log" 2>&1 &
    wm_pid=$!
    # A test may hold the window manager up, as a busy desktop does.
    export ORVANE_WM_PID=$wm_pid
    if ! read_ready "$work/wm-ready" "$wm_pid" >/dev/null; then
        echo "The window manager (openbox) did not take the screen of $DISPLAY:" >&2
        cat "$work/wm.log" >&2
        return 1
    fi
}

# Many servers starting at once on a loaded machine now and then lose one of them (the window
# manager cannot open a display its server has just announced): a fresh pair is started then,
# rather than failing the tests that were to run on it.
for attempt in 1 2 3; do
    start_desktop && break
    cleanup_servers
    if [ "$attempt" = 3 ]; then
        echo "No desktop could be started for the tests after $attempt tries" >&2
        exit 1
    fi
    echo "Starting a fresh X server and window manager (try $((attempt + 1)))" >&2
done

"$@"
