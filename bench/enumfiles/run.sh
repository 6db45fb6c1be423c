#!/usr/bin/env bash
# ENUMFILES over 10,000 files in 1,000 directories against find. Usage: run.sh <build directory>
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory>}" && pwd)
cmake --build "$build" --target enumfiles_bench >/dev/null
"$build/bench/enumfiles_bench"
