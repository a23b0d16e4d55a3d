#!/usr/bin/env bash
# Runs a command with a home and XDG folders of its own, made fresh for it and removed after it,
# so that it neither reads nor changes the settings, logs, keyring or file-dialog history of the
# user who runs it, nor those of a command running beside it. Exits with the command's status, so
# that a skip (77) stays a skip.
#
# Run by hand, as the README runs one test, it also keeps the calling shell from the command as
# ctest does (cmake/TestIsolation.cmake): none of its ORVANE_* variables (but the run mark and the
# picture folders), session or accessibility bus, display, Qt platform or locale reaches it, and
# LANG is C.UTF-8.
# A test program is run the way the build's ctest entry for it runs it: under the same wrappers,
# so a program ctest runs under scripts/with-xvfb.sh (the entries that take one of its desktops)
# gets a private X server with a window manager, one it runs under dbus-run-session a bus of its
# own; and with the entry's own environment, less its sharding. Where several entries run the
# program, the first on a desktop is taken, else the first. The entry's own arguments are left
# out: the command's are the ones given here.
#
# ctest runs every entry under this script (or under the build's orvane_with_own_folders, which
# does the same in one process) with --keep-environment: it has made the environment already.
set -uo pipefail

# What the command runs under, and the variables its ctest entry gives it.
wrappers=()
environment=()
if [ "${1:-}" = "--keep-environment" ]; then
    shift
else
    kept=" ORVANE_TEST_RUN ORVANE_PNG_DIR ORVANE_SCREENSHOT_DIR "
    for name in $(compgen -e); do
        case $name in
            ORVANE_*) [[ $kept == *" $name "* ]] || unset "$name" ;;
            DBUS_SESSION_BUS_ADDRESS | DISPLAY | WAYLAND_DISPLAY | QT_QPA_PLATFORM) unset "$name" ;;
            AT_SPI_*) unset "$name" ;;
            LC_* | LANGUAGE) unset "$name" ;;
        esac
    done
    export LANG=C.UTF-8

    program=""
    [[ ${1:-} == */* ]] && program=$(realpath -e -- "$1" 2>/dev/null)
    # Of the entries that run the program, the first on a desktop, else the first: NUL-separated,
    # its name, the number of its variables, the variables, then its wrappers; nothing when no
    # entry runs the program.
    pick='
import json, os, sys
program = sys.argv[1]

# The wrappers before the program in an entry command, less the maker of the folders; none when
# the entry does not run the program.
def wrappers(command):
    first = 0
    if command and os.path.basename(command[0]) in ("orvane_with_own_folders", "with-own-folders.sh"):
        first = 2 if command[1:2] == ["--keep-environment"] else 1
    for index in range(first, len(command)):
        if command[index].startswith("/") and os.path.realpath(command[index]) == program:
            return command[first:index]
    return None

found = [(test, wrappers(test.get("command", []))) for test in json.load(sys.stdin).get("tests", [])]
found = [(test, before) for test, before in found if before is not None]
if not found:
    sys.exit(0)
desktops = [entry for entry in found if any(p.endswith("/with-xvfb.sh") for p in entry[1])]
test, before = (desktops or found)[0]
variables = [value for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"
             for value in p["value"] if not value.startswith("GTEST_")]
sys.stdout.write("\0".join([test["name"], str(len(variables))] + variables + before) + "\0")
'
    # ctest reads the declarations of a folder of the build and of those below it: the folder of
    # the program is asked first, then the ones above it.
    entry=()
    folder=${program%/*}
    if [ -n "$program" ] && command -v ctest >/dev/null && command -v python3 >/dev/null; then
        while [ "${#entry[@]}" -eq 0 ] && [ -f "$folder/CTestTestfile.cmake" ]; do
            mapfile -d '' entry < <(ctest --test-dir "$folder" --show-only=json-v1 2>/dev/null |
                python3 -c "$pick" "$program")
            folder=${folder%/*}
        done
    fi
    if [ "${#entry[@]}" -ge 2 ]; then
        environment=("${entry[@]:2:${entry[1]}}")
        wrappers=("${entry[@]:$((2 + entry[1]))}")
        echo "Run as ctest's entry ${entry[0]} runs it:" \
            "${wrappers[*]:-no wrapper}${environment[*]:+, with ${environment[*]}}" >&2
    fi
fi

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
env "${environment[@]}" "${wrappers[@]}" "$@"
