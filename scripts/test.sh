#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds the engines (design
# server, platform layers, calculator engines) again under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs their tests there too, because they read files from outside.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_GUI=OFF -DORVANE_BENCHMARKS=OFF -DORVANE_SANITIZE=ON
cmake --build build-sanitize --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" -L 'design_server|platform|utilities|main_program'
