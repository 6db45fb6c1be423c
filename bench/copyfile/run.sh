#!/usr/bin/env bash
# COPYFILE of a 512 MiB file against cp, seven rounds. Usage: run.sh <build directory> [MiB]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [MiB]}" && pwd)
cmake --build "$build" --target copyfile_bench >/dev/null
"$build/bench/copyfile_bench" "${2:-512}"
