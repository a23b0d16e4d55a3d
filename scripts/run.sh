#!/usr/bin/env bash
# Installs what is missing, builds the programs and what they use, and starts the main program:
# scripts/run.sh [file].
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The same build as the tests', so that one build serves both. A build folder that exists is not
# configured again: the build itself reconfigures when a CMakeLists.txt or the help pages change.
if [ ! -f build/build.ninja ]; then
    cmake --preset ci >/dev/null
fi
# One target for everything the programs use when they run: the programs, the sample design, the
# help pages, the CAD bridge's data folder with its block library, and the stand-in CAD host.
cmake --build build --parallel "$(nproc)" --target orvane_runtime

# The main program starts the utilities program and the CAD bridge by name when it needs them.
export PATH="$PWD/build/utilities/fennick:$PWD/build/cad_bridge/controller/app:$PATH"

# The session bus starts `orvdesk --automation` for a script's first call to Orvdesk.Application
# when this user's service file names the built program; it gets the same search path.
services="${XDG_DATA_HOME:-$HOME/.local/share}/dbus-1/services"
mkdir -p "$services"
printf '[D-BUS Service]\nName=Orvdesk.Application\nExec=/usr/bin/env "PATH=%s" "%s" --automation\n' \
    "$PATH" "$PWD/build/main_program/windows/orvdesk" >"$services/Orvdesk.Application.service"


if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "orvdesk needs a graphical desktop: no DISPLAY or WAYLAND_DISPLAY is set." >&2
    echo "Run it from a desktop session, or under a virtual display:" >&2
    echo "    xvfb-run -a dbus-run-session -- scripts/run.sh" >&2
    exit 1
fi

# On Linux the CAD bridge drives the stand-in CAD host; it is installed once per user as an
# AutoCAD LT 2000, so that Tools > CAD Interface finds a CAD program to start.
cad_host_folder="${XDG_DATA_HOME:-$HOME/.local/share}/orvane/cadhost"
user_folder="${ORVANE_CONFIG_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/orvane}"
registry_file="${ORVANE_REGISTRY_FILE:-$user_folder/registry.reg}"
if ! compgen -G "$cad_host_folder/*.personality" >/dev/null || [ ! -f "$registry_file" ]; then
    mkdir -p "$cad_host_folder"
    QT_QPA_PLATFORM=offscreen build/cad_bridge/cadhost/cadhost --install lt2000 "$cad_host_folder" ||
        echo "note: the stand-in CAD host could not be installed; Tools > CAD Interface will ask for a CAD program" >&2
fi

# The program checks for its object broker on the session bus; start one when the desktop has
# none, so that it does not warn.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- build/main_program/windows/orvdesk "$@"
fi
exec build/main_program/windows/orvdesk "$@"
