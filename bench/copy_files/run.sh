#!/usr/bin/env bash
# Copy Files of a 1 GiB file, the progress box showing, against cp.
# Usage: run.sh <build directory> [MiB]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [MiB]}" && pwd)
cmake --build "$build" --target copy_files_bench >/dev/null
"$build/bench/copy_files_bench" "${2:-1024}"
