#!/usr/bin/env bash
# The program showing directories of 1,000, 10,000 and 100,000 files against ls -f and find
# -printf. Usage: run.sh <build directory> [files ...]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [files ...]}" && pwd)
shift
cmake --build "$build" --target dir_refresh_bench >/dev/null
"$build/bench/dir_refresh_bench" "$@"
