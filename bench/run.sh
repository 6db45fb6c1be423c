#!/usr/bin/env bash
# Runs every benchmark from inside a build directory: each bench/<name>/run.sh gets the build
# directory as its argument and prints its figures.
set -euo pipefail
build=$(pwd)
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*/run.sh; do
  [ -x "$script" ] || continue
  echo "== $(basename "$(dirname "$script")")"
  "$script" "$build"
done
