#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) with a window manager, as on a user's desktop, so
# that shortcuts, focus and the clipboard take the real X path. Exits 77 (a skip for ctest) when
# Xvfb is not installed; scripts/install-deps.sh installs it.
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed, so the tests on a real X server cannot run" >&2
    exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# ORVANE_XVFB_SCREEN sets the screen's size and depth (default 1280x1024x24).
# -displayfd picks a free display number and reports it once the server accepts clients.
Xvfb -displayfd 3 -screen 0 "${ORVANE_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    # A window shown before the window manager manages the screen gets no frame and no focus, so
    # the command waits until openbox has announced itself on the root window (a loaded machine
    # can take seconds), or gives it 10 s.
    if command -v xdotool >/dev/null 2>&1; then
        for _ in $(seq 200); do
            xdotool get_num_desktops >/dev/null 2>&1 && break
            sleep 0.05
        done
    else
        sleep 0.5
    fi
fi

"$@"
