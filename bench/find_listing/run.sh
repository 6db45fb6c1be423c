#!/usr/bin/env bash
# Listing directories of 1,000, 10,000 and 100,000 files through find first/next against ls -f
# and find -printf. Usage: run.sh <build directory> [files ...]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [files ...]}" && pwd)
shift
cmake --build "$build" --target find_listing_bench >/dev/null
"$build/bench/find_listing_bench" "$@"
