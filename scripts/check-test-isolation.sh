#!/usr/bin/env bash
# Runs ctest from the shell of a made-up user: HOME, the XDG folders, ORVANE_CONFIG_DIR,
# ORVANE_LOG_FILE and the other variables a user of the programs may well have set point at that
# user's folders, which hold settings, a log and a file-dialog history of their own. Passes when
# every test passes, every one of the user's files is byte for byte as it was, none was added, and
# no test left its folders behind. Arguments go on to ctest (-R to check a few tests, -j to set how
# many run at once); the build folder is BUILD_DIR, else build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-user-XXXXXXXX")
trap 'rm -rf "$work"' EXIT
user=$work/user
home=$user/home

# The user's folders, laid out as the programs lay them out, each with something in it.
mkdir -p "$home/.config/orvane" "$home/.local/state/orvane" "$home/.local/share/orvane" \
    "$home/.cache/openbox" "$user/run" "$user/tmp"
chmod 0700 "$user/run"
# Tests that check what another user may not do reach their files in the temporary folder as that
# user, so it is open to all, as /tmp is.
chmod 0755 "$work" "$user"
chmod 1777 "$user/tmp"
printf '[General]\nDesignerName=Someone Else\n' >"$home/.config/orvane/settings.ini"
printf '[Gather]\nLastFolder=%s/designs\n' "$home" >"$home/.config/orvane/gather.ini"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n' >"$home/.config/orvane/registry.reg"
printf '[FileDialog]\nlastVisited=file://%s/designs\n' "$home" >"$home/.config/QtProject.conf"
printf '2026-01-01T00:00:00.000Z the user'"'"'s own entry\n' >"$home/.local/state/orvane/orvane.log"
printf 'the user'"'"'s window manager\n' >"$home/.cache/openbox/openbox.log"
printf 'export PATH\n' >"$home/.profile"
# The user's X authority: each test desktop makes a file of its own and leaves this one alone.
printf 'the user'"'"'s X cookies\n' >"$home/.Xauthority"

snapshot() {
    (cd "$user" && find . -printf '%y %m %p\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
snapshot >"$work/before"

status=0
# Whatever else a user's shell may hold that would steer a test: their session bus, their
# display and its cookies, a Qt platform, a comma-decimal locale and a data folder of their own.
env HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" \
    XDG_STATE_HOME="$home/.local/state" \
    XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" \
    XDG_RUNTIME_DIR="$user/run" \
    TMPDIR="$user/tmp" \
    ORVANE_CONFIG_DIR="$home/.config/orvane" \
    ORVANE_LOG_FILE="$home/.local/state/orvane/orvane.log" \
    ORVANE_DATA_DIR="$home/.local/share/orvane/" \
    ORVANE_REGISTRY_FILE="$home/.config/orvane/registry.reg" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$user/run/bus" \
    DISPLAY=:99 \
    XAUTHORITY="$home/.Xauthority" \
    QT_QPA_PLATFORM=wayland \
    LC_ALL=de_DE.UTF-8 \
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@" || status=$?

# The temporary folder is the user's too, but tests may keep their files there; only the folders
# each test runs in must be gone.
left=$(find "$user/tmp" -mindepth 1 -maxdepth 1 -name 'orvane-test.*' -print0 | xargs -0 -r -n1 basename)
find "$user/tmp" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
if [ -n "$left" ]; then
    echo "Tests left their folders behind: $left" >&2
    status=1
fi

if ! snapshot | diff -u "$work/before" - >"$work/changes"; then
    echo "Tests changed the user's files:" >&2
    cat "$work/changes" >&2
    status=1
fi
exit "$status"
