#!/usr/bin/env bash
# Progress texts during a long command. Usage: run.sh <build directory> [texts]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [texts]}" && pwd)
cmake --build "$build" --target redraw_bench >/dev/null
"$build/bench/redraw_bench" "${2:-20000}"
