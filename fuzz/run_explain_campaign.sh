#!/usr/bin/env bash
# Fuzzes choice-explain (the project reader, the solve and the analyses with
# their writers) with AFL++ (Debian package afl++), starting from the
# project-file corpus fuzz/corpus, the seeds fuzz/explain_seeds (cycles,
# several components, flownorm, trees) and the kept corpus
# fuzz/explain_corpus, with the dictionary fuzz/project.dict.
#   bash fuzz/run_explain_campaign.sh [seconds] [mode]     (default 1800 json)
# (0 seconds: no campaign, only the minimisation of what is there)
# mode json:  choice-explain -f FILE --json /dev/null      (JSON and text report)
# mode files: choice-explain -f FILE --top 2 --csv DIR --html PATH
#             (text report cut at 2 rows, the CSV files and the HTML page)
# Findings land in fuzz/explain_out/MODE/default/{crashes,hangs}; replay them
# with build-fuzz/choice-explain and the same words. Afterwards afl-cmin
# keeps, in fuzz/explain_corpus, the fewest files of the kept corpus and the
# campaign's queue that reach what fuzz/corpus and the seeds do not (the
# files of those two are dropped from its result).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-1800}
mode=${2:-json}
if ! command -v afl-fuzz > /dev/null; then
  echo "afl-fuzz is missing: apt-get install -y afl++" >&2
  exit 1
fi
build=$root/build-fuzz
CC=afl-clang-fast CXX=afl-clang-fast++ AFL_USE_ASAN=1 AFL_USE_UBSAN=1 \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHOICE_BUILD_TESTS=OFF > /dev/null
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 cmake --build "$build" --target choice-explain -j2 > /dev/null

# afl-cmin refuses to work when its folders, the program or the working
# folder are under /tmp or /var/tmp, so the scratch folder is never there,
# wherever the checkout is: it is made in $CHOICE_FUZZ_SCRATCH (default
# ${XDG_CACHE_HOME:-~/.cache}/choice-fuzz) and removed at the end, and the
# minimisation runs inside it on a copy of the program.
scratch_root=${CHOICE_FUZZ_SCRATCH:-${XDG_CACHE_HOME:-$HOME/.cache}/choice-fuzz}
case $scratch_root in
  /tmp | /tmp/* | /var/tmp | /var/tmp/*)
    echo "CHOICE_FUZZ_SCRATCH is under /tmp or /var/tmp, where afl-cmin refuses to work" >&2
    exit 2 ;;
esac
mkdir -p "$scratch_root"
scratch=$(mktemp -d "$scratch_root/explain.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
case $mode in
  json) words=(-f @@ --json /dev/null) ;;
  files) words=(-f @@ --top 2 --csv "$scratch/csv" --html "$scratch/page.html") ;;
  *) echo "mode is json or files" >&2; exit 2 ;;
esac

# The starting files, under prefixes that tell where they come from.
mkdir -p "$scratch/in" "$root/fuzz/explain_corpus"
for f in "$root"/fuzz/corpus/*; do cp "$f" "$scratch/in/base_$(basename "$f")"; done
for f in "$root"/fuzz/explain_seeds/*; do cp "$f" "$scratch/in/seed_$(basename "$f")"; done
for f in "$root"/fuzz/explain_corpus/*; do
  [[ -f $f ]] && cp "$f" "$scratch/in/kept_$(basename "$f")"
done

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0:symbolize=0
out=$root/fuzz/explain_out/$mode
mkdir -p "$root/fuzz/explain_out"
resume=(-i "$scratch/in")
[[ -d $out/default ]] && resume=(-i -)
# More than 2 s on one input is a hang. 0 seconds: only minimise again.
(( seconds > 0 )) && timeout "$seconds" afl-fuzz "${resume[@]}" -o "$out" -t 2000 -m none \
  -x "$root/fuzz/project.dict" -- "$build/choice-explain" "${words[@]}" > "$out.log" 2>&1 || true
grep -E 'execs_done|execs_per_sec|corpus_count|saved_crashes|saved_hangs|run_time' \
  "$out/default/fuzzer_stats" || true

# Minimise: the starting files and the queue together, then only what is
# neither in fuzz/corpus nor a seed, named by its contents.
mkdir -p "$scratch/all"
cp "$scratch"/in/* "$scratch/all/"
for f in "$out"/default/queue/id:*; do
  [[ -f $f && $(stat -c %s "$f") -le 65536 ]] || continue
  cp "$f" "$scratch/all/queue_$(sha1sum < "$f" | cut -c1-16)"
done
cp "$build/choice-explain" "$scratch/choice-explain"
(cd "$scratch" && afl-cmin -i "$scratch/all" -o "$scratch/min" -t 2000 -m none -- \
  "$scratch/choice-explain" "${words[@]}") > "$out.cmin.log" 2>&1
rm -f "$root"/fuzz/explain_corpus/*
for f in "$scratch"/min/kept_* "$scratch"/min/queue_*; do
  [[ -f $f ]] || continue
  cp "$f" "$root/fuzz/explain_corpus/$(sha1sum < "$f" | cut -c1-16).txt"
done
echo "kept corpus: $(ls "$root/fuzz/explain_corpus" | wc -l) files in fuzz/explain_corpus"
echo "crashes: $(ls "$out"/default/crashes 2>/dev/null | grep -vc README || true)"
echo "hangs:   $(ls "$out"/default/hangs 2>/dev/null | wc -l)"
