#!/bin/sh
# Runs clang-tidy (the checks of .clang-tidy) over the program's sources,
# with the compile commands of the build folder given; fails on any finding.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: tidy.sh BUILD_FOLDER}
cd "$root"
# The compile commands are GCC's; clang does not know some of its warning
# options (-Wuseless-cast) and must not fail on them.
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "^$root/src/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u >&2
    echo "clang-tidy found problems; the whole output is in $build/clang-tidy.log" >&2
    exit 1
}
