#!/usr/bin/env bash
# Fuzzes the program's reading of a project file with AFL++ (Debian package
# afl++), starting from the seed corpus in fuzz/corpus.
#   bash fuzz/run_campaign.sh [seconds]      (default 1800)
# Findings land in fuzz/out/default/{crashes,hangs}; replay them with
#   build-fuzz/choice -f FILE
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-1800}
if ! command -v afl-fuzz > /dev/null; then
  echo "afl-fuzz is missing: apt-get install -y afl++" >&2
  exit 1
fi
build=$root/build-fuzz
CC=afl-clang-fast CXX=afl-clang-fast++ AFL_USE_ASAN=1 AFL_USE_UBSAN=1 \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHOICE_BUILD_TESTS=OFF > /dev/null
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 cmake --build "$build" --target choice -j"$(nproc)" > /dev/null
export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0
resume=()
[[ -d $root/fuzz/out/default ]] && resume=(-i -) || resume=(-i "$root/fuzz/corpus")
timeout "$seconds" afl-fuzz "${resume[@]}" -o "$root/fuzz/out" -t 2000 -m none \
  -x "$root/fuzz/project.dict" -- "$build/choice" -f @@ || true
echo "crashes: $(ls "$root"/fuzz/out/default/crashes 2>/dev/null | grep -vc README || true)"
echo "hangs:   $(ls "$root"/fuzz/out/default/hangs 2>/dev/null | wc -l)"
