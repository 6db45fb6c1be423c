#!/usr/bin/env bash
# Copy Files of a 512 MiB file, the progress box showing, against cp, seven rounds.
# Usage: run.sh <build directory> [MiB]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [MiB]}" && pwd)
cmake --build "$build" --target copy_files_bench >/dev/null
"$build/bench/copy_files_bench" "${2:-512}"
