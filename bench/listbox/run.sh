#!/usr/bin/env bash
# 100,000 sorted insertions into a list box, and the paint of that list. Usage: run.sh <build directory> [items]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [items]}" && pwd)
cmake --build "$build" --target listbox_bench >/dev/null
"$build/bench/listbox_bench" "${2:-100000}"
