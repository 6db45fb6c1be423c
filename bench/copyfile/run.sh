#!/usr/bin/env bash
# COPYFILE of a 1 GiB file against cp. Usage: run.sh <build directory> [MiB]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [MiB]}" && pwd)
cmake --build "$build" --target copyfile_bench >/dev/null
"$build/bench/copyfile_bench" "${2:-1024}"
