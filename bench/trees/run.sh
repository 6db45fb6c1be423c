#!/usr/bin/env bash
# Copy Dir and Delete Dir of trees of 1,000, 10,000 and 100,000 small files against cp -r and
# rm -r, seven rounds each, as ratios.
# Usage: run.sh <build directory> [files ...] (0: one directory of 20,000 files)
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [files ...]}" && pwd)
shift
cmake --build "$build" --target trees_bench >/dev/null
"$build/bench/trees_bench" "$@"
