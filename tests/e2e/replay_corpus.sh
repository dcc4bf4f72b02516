#!/usr/bin/env bash
# Replays every file of a fuzzing corpus through a program: each run must end
# by itself within the time limit with an accepted exit status (no signal,
# no abort, no hang), whatever the file holds.
#   replay_corpus.sh [--accept STATUSES] BIN DIR... [-- WORD...]
# STATUSES: the accepted exit statuses, separated by commas (default 0).
# WORDS: the command-line words, @@ standing for the file (default: -f @@).
# The program reads nothing from standard input and runs in a scratch folder,
# so that words may name files it writes (--csv out).
set -u
accept=0
if [[ ${1-} == --accept ]]; then
  accept=$2
  shift 2
fi
bin=$(realpath "$1")
shift
dirs=()
while [[ $# -gt 0 && $1 != -- ]]; do
  dirs+=("$(realpath "$1")")
  shift
done
[[ ${1-} == -- ]] && shift
words=("$@")
[[ ${#words[@]} -gt 0 ]] || words=(-f @@)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
count=0
for dir in "${dirs[@]}"; do
  for f in "$dir"/*; do
    [[ -f $f ]] || continue
    count=$((count + 1))
    args=()
    for w in "${words[@]}"; do
      [[ $w == @@ ]] && args+=("$f") || args+=("$w")
    done
    (cd "$scratch" && timeout 20 "$bin" "${args[@]}" > /dev/null 2>&1 < /dev/null)
    status=$?
    if [[ ,$accept, != *,$status,* ]]; then
      echo "FAILED (status $status): $bin ${args[*]}"
      failed=$((failed + 1))
    fi
  done
done
echo "replayed $count files, $failed failed"
[[ $failed == 0 && $count -gt 0 ]]
