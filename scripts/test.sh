#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds the engines (design
# server, platform layers, calculator engines, the CAD bridge's file readers) again under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs their tests there too, because they
# read files from outside. Prints the wall time of each phase, and fails when a test leaves a
# process running.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
declare -a timings=()

# Runs one phase and keeps its wall time for the summary.
phase() {
    local name=$1
    shift
    local start=$SECONDS
    echo "==> $name"
    "$@"
    local took=$((SECONDS - start))
    timings+=("$(printf '%-18s %5d s' "$name" "$took")")
    echo "==> $name: ${took} s"
}

summary() {
    echo "==> time per phase on $(nproc) cores"
    printf '    %s\n' "${timings[@]}"
}
trap summary EXIT

# Every process a test starts inherits this mark, so that what outlives the tests can be found.
export ORVANE_TEST_RUN="$$-$(date +%s%N)"

# The list of processes is taken before the search starts, and the search itself runs without the
# mark: otherwise the search's own pipeline would find itself.
leftover_processes() {
    local environs=(/proc/[0-9]*/environ)
    env -u ORVANE_TEST_RUN grep -lzs "^ORVANE_TEST_RUN=${ORVANE_TEST_RUN}\$" "${environs[@]}" |
        cut -d/ -f3 | grep -vx -e "$$" -e "$BASHPID" || true
}

# A test's helpers may take a moment to end after it (a bus daemon after its session); anything
# still there after that is a test that did not end what it started.
check_no_leftovers() {
    local pids=""
    for _ in $(seq 50); do
        pids=$(leftover_processes)
        [ -z "$pids" ] && return 0
        sleep 0.2
    done
    local left=()
    for pid in $pids; do
        local cmdline
        cmdline=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
        left+=("$pid $cmdline")
        kill -9 "$pid" 2>/dev/null || true
    done
    [ ${#left[@]} -eq 0 ] && return 0
    echo "Tests left processes running:" >&2
    printf '    %s\n' "${left[@]}" >&2
    return 1
}

phase dependencies scripts/install-deps.sh

# No debug information and the mold linker: this build exists to run the tests, and both halve
# what a clean build costs.
phase configure cmake --preset ci
phase build cmake --build build --parallel "$jobs"
# From the shell of a made-up user whose settings and log must come through untouched.
phase tests scripts/check-test-isolation.sh --parallel "$jobs"
phase leftover-check check_no_leftovers

phase sanitize-configure cmake --preset sanitize
# Only the layers whose tests run under the sanitizers are built for them.
sanitized_labels=(design_server platform utilities main_program)
phase sanitize-build cmake --build build-sanitize --parallel "$jobs" \
    --target "${sanitized_labels[@]/#/tests_}"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    phase sanitize-tests ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" \
    -L "$(IFS='|'; echo "${sanitized_labels[*]}")"
phase sanitize-leftover-check check_no_leftovers
