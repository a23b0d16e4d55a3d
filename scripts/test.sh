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

# The engines' sanitizer build needs nothing of the tests, so it is made while they run, at the
# lowest priority: it takes the processor time the tests leave, and much of theirs is spent
# waiting on the X server, the window manager and the session bus. It runs in a session of its
# own, so that it can be ended whole, and without the run's mark, which is there to find what
# the tests leave behind. Only the layers whose tests run under the sanitizers are built for them.
sanitized_labels=(design_server platform utilities main_program)
sanitize_log=$(mktemp)
sanitize_start=$SECONDS
setsid env -u ORVANE_TEST_RUN nice -n 19 bash -c \
    'cmake --preset sanitize && cmake --build build-sanitize --parallel "$1" --target "${@:2}"' \
    sanitize-build "$jobs" "${sanitized_labels[@]/#/tests_}" >"$sanitize_log" 2>&1 &
sanitize_pid=$!
# Ends the sanitizer build should the script end before it.
stop_sanitize_build() {
    if [ -n "$sanitize_pid" ]; then
        kill -- "-$sanitize_pid" 2>/dev/null || true
    fi
    rm -f "$sanitize_log"
    summary
}
trap stop_sanitize_build EXIT

# Twice as many tests as cores run at once, for the same reason, but no more desktop tests than
# cores (cmake/TestIsolation.cmake has each take one of these "desktops"); the long ones start
# first, so that none of them is left to run alone at the end.
desktops=$PWD/build/desktops.json
cat >"$desktops" <<JSON
{"version": {"major": 1, "minor": 0}, "local": [{"desktops": [{"id": "0", "slots": $jobs}]}]}
JSON
# A test that hangs fails on its own after this long, named, rather than holding the whole run
# until CI gives up on it; the slowest tests take a few minutes on two cores.
test_timeout=1200
# From the shell of a made-up user whose settings and log must come through untouched.
phase tests scripts/check-test-isolation.sh --parallel "$((2 * jobs))" \
    --resource-spec-file "$desktops" --timeout "$test_timeout"
phase leftover-check check_no_leftovers

# What is left of the sanitizer build once the tests are done.
wait_for_sanitize_build() {
    local status=0
    wait "$sanitize_pid" || status=$?
    sanitize_pid=""
    cat "$sanitize_log"
    echo "==> the sanitizer build took $((SECONDS - sanitize_start)) s in all, beside the tests"
    return "$status"
}
phase sanitize-build wait_for_sanitize_build
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    phase sanitize-tests ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" \
    --timeout "$test_timeout" -L "$(IFS='|'; echo "${sanitized_labels[*]}")"
phase sanitize-leftover-check check_no_leftovers
