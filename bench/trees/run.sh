#!/usr/bin/env bash
# Copy Dir of 10,000 small files in 1,000 directories against cp -r, Delete Dir of it against
# rm -r, as ratios.
# Usage: run.sh <build directory>
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory>}" && pwd)
cmake --build "$build" --target trees_bench >/dev/null
"$build/bench/trees_bench"
