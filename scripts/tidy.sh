#!/bin/sh
# Runs clang-tidy (the checks of .clang-tidy) over the program's sources,
# with the compile commands of the build folder given; fails on any finding.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: tidy.sh BUILD_FOLDER}
cd "$root"
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "^$root/src/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u >&2
    echo "clang-tidy found problems; the whole output is in $build/clang-tidy.log" >&2
    exit 1
}
