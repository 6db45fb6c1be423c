#!/usr/bin/env bash
# Small files made unnamed and linked into place against a plain create, seven rounds.
# Usage: run.sh <build directory> [files]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [files]}" && pwd)
cmake --build "$build" --target new_files_bench >/dev/null
"$build/bench/new_files_bench" "${2:-10000}"
