#!/usr/bin/env bash
# Alias shapes over this system's directories and a source tree.
# Usage: run.sh <build directory> [trees...]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [trees...]}" && pwd)
shift
here=$(cd "$(dirname "$0")/../.." && pwd)
cmake --build "$build" --target alias_figures_bench >/dev/null
if [ $# -eq 0 ]; then
  set -- /usr/include /usr/share/doc /etc /usr/lib /usr/include/c++ "$here"
fi
"$build/bench/alias_figures_bench" "$@"
