#!/bin/sh
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-tests" -DCMAKE_BUILD_TYPE=Debug -DTM2_SANITIZE=ON -DTM2_BUILD_TESTS=ON
cmake --build "$root/build-tests" -j"$(nproc)"
ctest --test-dir "$root/build-tests" --output-on-failure --no-tests=error -j"$(nproc)"
