#!/usr/bin/env bash
# Builds discbook and starts the reader on the demo book in demo/RUN.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DDISCBOOK_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build" --target discbook demo_book
exec "$top/build/discbook" --book "$top/demo/RUN" "$@"
