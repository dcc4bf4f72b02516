#!/usr/bin/env bash
# Replays every project file of the fuzzing corpus through the program: each
# run must end by itself with exit status 0 within the time limit (no signal,
# no abort, no hang), whatever the file holds.
#   replay_corpus.sh BIN DIR...
set -u
bin=$1
shift
failed=0
count=0
for dir in "$@"; do
  for f in "$dir"/*; do
    [[ -f $f ]] || continue
    count=$((count + 1))
    timeout 20 "$bin" -f "$f" > /dev/null 2>&1
    status=$?
    if [[ $status != 0 ]]; then
      echo "FAILED (status $status): $f"
      failed=$((failed + 1))
    fi
  done
done
echo "replayed $count files, $failed failed"
[[ $failed == 0 && $count -gt 0 ]]
