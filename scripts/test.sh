#!/bin/sh
# Installs what is missing, checks formatting and the layer order of
# includes, builds with AddressSanitizer, UndefinedBehaviorSanitizer and
# strict warnings, runs clang-tidy, builds the program and the benchmarks in
# Release and checks the Debian package made from them, runs every test
# (window tests also on an X server of their own), the threaded tests once
# more under ThreadSanitizer, and each fuzz target briefly.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"
"$root/scripts/check-sources.sh"
"$root/scripts/make-test-users.sh"

cached=""
command -v ccache >/dev/null && cached="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
cmake -S "$root" -B "$root/build-tests" -DCMAKE_BUILD_TYPE=Debug -DTM2_SANITIZE=ON \
    -DTM2_BUILD_TESTS=ON -DTM2_STRICT_WARNINGS=ON $cached
cmake --build "$root/build-tests" -j"$jobs"
"$root/scripts/tidy.sh" "$root/build-tests"
# shellcheck disable=SC2086
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DTM2_BUILD_TESTS=OFF \
    -DTM2_BUILD_BENCH=ON -DTM2_STRICT_WARNINGS=ON $cached
cmake --build "$root/build-release" -j"$jobs"
# The Debian package, from that Release build: its files, both programs run
# from it unpacked, lintian.
"$root/scripts/check-deb.sh" "$root/build-release"

ctest --test-dir "$root/build-tests" --output-on-failure --no-tests=error -j"$jobs"

# The tests whose code runs threads (the read-ahead of songs, the player's
# decoding and its reader of labels), once more under ThreadSanitizer.
# shellcheck disable=SC2086
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DTM2_THREAD_SANITIZE=ON \
    -DTM2_BUILD_TESTS=ON -DTM2_STRICT_WARNINGS=ON $cached
cmake --build "$root/build-tsan" -j"$jobs" --target tst_songreadahead tst_playback tst_labelreader
ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error \
    -R '^(mp3\.tst_songreadahead|winplay3\.tst_playback|winplay3\.tst_labelreader)$'
JOBS="$jobs" "$root/fuzz/run-short"
