#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those that are missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    # A faster linker for the many test programs.
    mold
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev
    qt6-base-dev qt6-declarative-dev dbus-daemon fonts-dejavu-core
    libsecret-1-dev gnome-keyring
    # The desktop-wide hot key grabs its key on the X server; gdbus drives automation from a shell.
    libxcb1-dev libglib2.0-bin
    libcurl4-openssl-dev libssl-dev zlib1g-dev
    # The branch sheets export spreadsheets through libxlsxwriter.
    libxlsxwriter-dev
    # Level graphs and map statistics charts.
    qt6-charts-dev
    # The stand-in CAD host reads and writes its drawings as DXF.
    libdxflib-dev
    locales
    # The windows tested on a real X server: the server, a window manager, typed keys and the
    # clipboard read by another program; Liberation Sans has the widths of the Arial that the
    # windows' layouts were made for.
    xvfb openbox xdotool xclip fonts-liberation
    # Each test desktop admits only the clients given its own cookie.
    xauth
    # A log-out through a session manager (xsm) and the iceauth it hands its clients' keys with.
    x11-session-utils x11-xserver-utils
    # Printed PDF files are read back (text, word places, pictures) with Poppler's tools.
    poppler-utils
    # The branch sheet's workbooks are read back by a real spreadsheet reader in the tests.
    python3-openpyxl
    # A design opened while rsync delivers a newer one.
    rsync
)
# The tests check number formatting under locales whose decimal mark is the comma: German groups
# with ".", French with a blank.
locales=(de_DE fr_FR)

# Once everything was found, a stamp holding the list says so until dpkg's database, the locales
# or the list change, so that a start of scripts/run.sh runs no package query at all.
stamp="${XDG_CACHE_HOME:-$HOME/.cache}/orvane/install-deps.stamp"
if [ -f "$stamp" ] && [ "$stamp" -nt /var/lib/dpkg/status ] &&
    { [ ! -e /usr/lib/locale/locale-archive ] || [ "$stamp" -nt /usr/lib/locale/locale-archive ]; }; then
    stamped=""
    read -r stamped < "$stamp" || true
    [ "$stamped" = "${packages[*]} ${locales[*]}" ] && exit 0
fi

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# One dpkg-query for the whole list: a query per package made every start of scripts/run.sh
# wait seconds for a check that almost always finds everything there. A package dpkg does not
# know is left out of the answer, so it counts as missing.
declare -A installed=()
while read -r name status; do
    [ "$status" = "install ok installed" ] && installed["$name"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for package in "${packages[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

locale_found=1
for name in "${locales[@]}"; do
    if ! locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8\$"; then
        locale_found=0
        as_root localedef -i "$name" -f UTF-8 "$name.UTF-8" >/dev/null 2>&1 ||
            echo "note: could not generate the $name.UTF-8 locale; its tests will be skipped"
    fi
done

if [ "${#missing[@]}" -eq 0 ] && [ "$locale_found" -eq 1 ]; then
    { mkdir -p "$(dirname "$stamp")" && echo "${packages[*]} ${locales[*]}" > "$stamp"; } 2>/dev/null || true
fi
