#!/usr/bin/env bash
# A 1 MB file onto a fresh 1.44M image mapped as A: by COPYFILE against mcopy, seven rounds.
# Usage: run.sh <build directory> [bytes]
set -euo pipefail
build=$(cd "${1:?usage: run.sh <build directory> [bytes]}" && pwd)
cmake --build "$build" --target image_write_bench >/dev/null
"$build/bench/image_write_bench" "${2:-1000000}"
