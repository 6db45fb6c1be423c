#!/usr/bin/env bash
# Listing 100,000 files through find first/next against ls -f. Usage: run.sh <build directory> [files]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [files]}" && pwd)
cmake --build "$build" --target find_listing_bench >/dev/null
"$build/bench/find_listing_bench" "${2:-100000}"
