#!/usr/bin/env bash
# Runs a command with a home and XDG folders of its own, made fresh for it and removed after it,
# so that it neither reads nor changes the settings, logs, keyring or file-dialog history of the
# user who runs it, nor those of a command running beside it. Every ctest entry runs under it (see
# cmake/TestIsolation.cmake). Exits with the command's status, so that a skip (77) stays a skip.
set -uo pipefail

root=$(mktemp -d "${TMPDIR:-/tmp}/orvane-test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT

mkdir "$root/home" "$root/config" "$root/state" "$root/data" "$root/cache" "$root/runtime"
# Qt and D-Bus refuse a runtime folder that others may read.
chmod 0700 "$root/runtime"

export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_STATE_HOME="$root/state"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"

# Not exec: the folder is removed once the command ends.
"$@"
