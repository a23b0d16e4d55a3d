#!/bin/sh
# Runs a command against a private keyring: a throwaway home whose login keyring gnome-keyring
# creates and unlocks with an empty password, on the session bus of the dbus-run-session that
# calls this script. The daemon ends with that bus. Without gnome-keyring the command still runs,
# and the keyring tests say why they skip.
set -eu
# A prompt would wait for a user who is not there.
unset DISPLAY WAYLAND_DISPLAY
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if command -v gnome-keyring-daemon >/dev/null 2>&1; then
    eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)"
    export ORVDESK_TEST_KEYRING=1
    # The daemon takes its bus name a moment after it returns; on a loaded machine the tests
    # would otherwise find no keyring.
    for _ in $(seq 50); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q 'boolean true'; then
            break
        fi
        sleep 0.1
    done
fi
"$@"
