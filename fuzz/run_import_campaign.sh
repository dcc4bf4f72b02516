#!/usr/bin/env bash
# Fuzzes the import (the CSV reader, the matrix and table readers, the
# combination of judges, the project writer and the judges' report) with
# libFuzzer through the driver fuzz/import_fuzz.cc, starting from the seed
# corpus fuzz/import_seeds and the kept corpus fuzz/import_corpus, with the
# dictionary fuzz/csv.dict. One process, one core.
#   bash fuzz/run_import_campaign.sh [seconds [libFuzzer flags...]]   (default 1800)
# The flags go to the campaign and to the merge after it, and win over the
# script's own (-len_control=0 -max_len=65536: larger inputs from the start).
# Findings land in fuzz/import_out/ (crash-*, timeout-*, oom-*); replay one
# with build-fuzz-import/import_fuzz FILE, or build/choice-import FILE.
# Afterwards the inputs that add coverage are merged (libFuzzer -merge=1)
# into fuzz/import_corpus, which replaces the folder: the seeds and what
# the kept corpus already covers are not repeated there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-1800}
build=$root/build-fuzz-import
out=$root/fuzz/import_out
work=$out/corpus
mkdir -p "$work" "$root/fuzz/import_corpus"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCHOICE_FUZZ=ON -DCHOICE_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target import_fuzz -j2 > /dev/null

# Inputs up to 16 KiB (large enough for matrices of some 50 alternatives);
# more than 2 s on one is a hang; a gigabyte is more than any such input needs.
# The 2 s are wall time: on a busy machine, rerun a timeout-* file
# (import_fuzz FILE -runs=20) to see whether the input or the machine was slow.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/import_fuzz" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=1024 \
  -max_len=16384 -dict="$root/fuzz/csv.dict" -artifact_prefix="$out/" -print_final_stats=1 \
  "${@:2}" "$work" "$root/fuzz/import_corpus" "$root/fuzz/import_seeds" 2>&1 | tee "$out/log" | grep -E '^#[0-9]+.*(pulse|DONE)|^stat::|==ERROR|^SUMMARY|^artifact' || true

# Minimise: what the seeds do not cover already, the fewest files that keep
# every edge the kept corpus and the campaign reached (edges only, not how
# often each ran: that keeps a hundred or two files instead of many hundred).
# The campaign's whole corpus stays in fuzz/import_out/corpus for the next run.
merged=$(mktemp -d)
trap 'rm -rf "$merged"' EXIT
cp "$root"/fuzz/import_seeds/* "$merged"/
"$build/import_fuzz" -merge=1 -use_counters=0 -max_len=16384 -timeout=2 "${@:2}" "$merged" \
  "$root/fuzz/import_corpus" "$work" > "$out/merge.log" 2>&1
rm -f "$root"/fuzz/import_corpus/*
for f in "$merged"/*; do
  [[ -e $root/fuzz/import_seeds/$(basename "$f") ]] && continue
  cp "$f" "$root/fuzz/import_corpus/"
done
echo "kept corpus: $(ls "$root/fuzz/import_corpus" | wc -l) files in fuzz/import_corpus"
echo "findings: $(ls "$out" | grep -cE '^(crash|timeout|oom|leak|slow-unit)-' || true) in $out"
