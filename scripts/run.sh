#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it on a project file
# (the bundled example when none is given). Extra words go to the program.
#   bash scripts/run.sh [project-file] [options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-run" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF > /dev/null
cmake --build "$root/build-run" --target choice -j"$(nproc)" > /dev/null
project=${1:-$root/examples/example.txt}
shift || true
exec "$root/build-run/choice" -f "$project" "$@"
