#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers and stores (the design server's readers, the
# settings store, the map tools' readers, the CAD bridge's files) with clang (address and
# undefined-behaviour sanitizers on) into build-fuzz/, then runs each for a bounded time.
# FUZZ_SECONDS sets the time per target (default 30). Exits non-zero when a target finds a crash;
# the crashing input is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
install_missing() {
    local missing=()
    for package in "$@"; do
        installed "$package" || missing+=("$package")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null
    fi
}

install_missing clang cmake ninja-build
# The fuzzer and sanitizer runtimes come in the package of clang's own major version.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]\+\).*/\1/p' | head -n1)
install_missing "libclang-rt-${clang_major}-dev"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF -DORVANE_GUI=OFF >/dev/null
# Each target, and the folder of the build tree it is made in.
declare -A folder_of=(
    [DASpecFilesFuzz]=design_server/fuzz [DAProjectFuzz]=design_server/fuzz
    [OldFormatFuzz]=design_server/fuzz [SettingsFuzz]=platform/zemtra/fuzz
    [MapStatFuzz]=utilities/engines/fuzz [StreetListFuzz]=utilities/engines/fuzz
    [BridgeFilesFuzz]=cad_bridge/controller/fuzz
)
targets=(DASpecFilesFuzz DAProjectFuzz OldFormatFuzz SettingsFuzz MapStatFuzz StreetListFuzz
    BridgeFilesFuzz)
cmake --build build-fuzz --parallel 2 --target "${targets[@]}"

seeds() {
    # Zero-filled inputs of every layout's size, so that the fuzzer starts inside the fields.
    local folder=$1
    shift
    mkdir -p "$folder"
    for seed in "$@"; do
        local first=${seed%%:*} size=${seed##*:}
        { printf "\\x$first"; head -c "$size" /dev/zero; } >"$folder/seed-$first-$size"
    done
}
corpus=build-fuzz/corpus
findings=build-fuzz/findings
mkdir -p "$findings"
seeds "$corpus/DASpecFilesFuzz" 00:1382 01:11751 01:13939 02:7872 03:1705 04:2680 05:1
seeds "$corpus/DAProjectFuzz" 01:192 00:0
printf '\x00%s\r\n' "00000,x,7,3,4,5,6,7,8,9,10,11,12,SET,SET,none,SET,SET,SET,35.5" \
    >"$corpus/DAProjectFuzz/seed-clip"

mkdir -p "$corpus/OldFormatFuzz"
printf '\x00"Orvane Zezozi Zovject 7.0","c","e.spe"\n30,1,1,10,15\n0\n' >"$corpus/OldFormatFuzz/seed-des"
printf '\x03"Orvane Design Spec 5.0",""\n55.25,#TRUE#,10,15\n7,3,1.5\n1\n' \
    >"$corpus/OldFormatFuzz/seed-spe"

# The damaged files once found are kept as regression inputs and start every run.
for target in SettingsFuzz MapStatFuzz StreetListFuzz BridgeFilesFuzz; do
    mkdir -p "$corpus/$target"
    fixtures="${folder_of[$target]}/fixtures/$target"
    if [ -d "$fixtures" ]; then
        cp "$fixtures"/* "$corpus/$target/"
    fi
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
    echo "== $target for ${seconds}s"
    if ! "build-fuzz/${folder_of[$target]}/$target" "$corpus/$target" \
        -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$target-" -print_final_stats=1 2>"build-fuzz/$target.log"; then
        echo "$target found a crash; see build-fuzz/$target.log and $findings/"
        tail -n 40 "build-fuzz/$target.log"
        status=1
    else
        grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "build-fuzz/$target.log" || true
    fi
done

# The stand-in CAD host's drawing reader: a target of its own, seeded with a small drawing of
# every kind of entity the host keeps and with the damaged drawings kept as test fixtures.
cmake --build build-fuzz --parallel 2 --target CadHostDxfFuzz
mkdir -p "$corpus/CadHostDxfFuzz"
cp cad_bridge/cadhost/tests/fixtures/damaged/*.dxf "$corpus/CadHostDxfFuzz/"
printf '%s\n' 0 SECTION 2 TABLES 0 TABLE 2 LTYPE 0 LTYPE 2 CONTINUOUS 70 0 3 Solid 72 65 73 2 \
    40 0.75 49 0.5 49 -0.25 0 ENDTAB 0 ENDSEC 0 SECTION 2 BLOCKS 0 BLOCK 2 B 10 0 20 0 \
    0 CIRCLE 8 0 10 0 20 0 40 1 0 ATTDEF 2 CODE 3 Code 1 AMP 10 0 20 0 0 ENDBLK 0 ENDSEC \
    0 SECTION 2 ENTITIES 0 LWPOLYLINE 8 S 90 2 70 0 10 1 20 2 40 0.1 10 3 20 4 \
    0 INSERT 8 0 66 1 2 B 10 1 20 1 0 ATTRIB 2 CODE 1 AMP 10 1 20 1 0 SEQEND \
    0 SPLINE 8 0 70 8 71 3 72 4 73 2 40 0 40 0 40 1 40 1 10 0 20 0 30 0 10 1 20 1 30 0 \
    0 ENDSEC 0 EOF >"$corpus/CadHostDxfFuzz/seed-drawing.dxf"
# Counts as dxflib takes them however their lines are written: an object name cut by a NUL byte,
# in small letters or started by group 9, a code line with a NUL, a count that wraps in an int.
printf '0\nSECTION\n2\nENTITIES\n0\nSPLINE\0x\n72\n2\n40\n0\n40\n1\n0\nENDSEC\n0\nEOF\n' \
    >"$corpus/CadHostDxfFuzz/seed-nul-name.dxf"
printf '0\nSECTION\n2\nENTITIES\n9\nspline \n73\0\n1\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n' \
    >"$corpus/CadHostDxfFuzz/seed-group-nine.dxf"
printf '0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\r\n90\n -4294967294\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n' \
    >"$corpus/CadHostDxfFuzz/seed-wrapped-count.dxf"
echo "== CadHostDxfFuzz for ${seconds}s"
if ! build-fuzz/cad_bridge/cadhost/fuzz/CadHostDxfFuzz "$corpus/CadHostDxfFuzz" \
    -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/CadHostDxfFuzz-" -print_final_stats=1 \
    2>"build-fuzz/CadHostDxfFuzz.log"; then
    echo "CadHostDxfFuzz found a crash; see build-fuzz/CadHostDxfFuzz.log and $findings/"
    tail -n 40 "build-fuzz/CadHostDxfFuzz.log"
    status=1
else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' \
        "build-fuzz/CadHostDxfFuzz.log" || true
fi
exit "$status"
