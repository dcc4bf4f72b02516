#!/usr/bin/env bash
# choice-tree writing into a pipe whose reader stops early (| head) must end
# quietly with status 0, and a standard output that cannot be written
# (/dev/full) must end with status 2 and a message: a hierarchy of 3,000
# alternatives under one criterion, whose full report (--top 0) is far more
# than a pipe holds.
#   tree_closed_pipe.sh TREE_BIN
set -u
tree_bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN {
  printf "goal: g\nalternatives: [a0"; for (i = 1; i < 3000; ++i) printf ", a%d", i; print "]"
  print "compare:"; for (i = 0; i + 1 < 3000; ++i) print "  - [a" i ", a" i + 1 ", 2]"
}' > "$work/chain.yaml"
"$tree_bin" --top 0 --draws 0 "$work/chain.yaml" 2> "$work/stderr" | head -c 100 > /dev/null
status=${PIPESTATUS[0]}
if [[ $status != 0 ]]; then
  echo "closed pipe: exit status $status, expected 0"; exit 1
fi
if [[ -s $work/stderr ]]; then
  echo "closed pipe: standard error:"; head -5 "$work/stderr"; exit 1
fi
if [[ -w /dev/full ]]; then
  "$tree_bin" --top 0 --draws 0 "$work/chain.yaml" > /dev/full 2> "$work/stderr"
  status=$?
  if [[ $status != 2 ]]; then
    echo "full device: exit status $status, expected 2"; exit 1
  fi
  if ! grep -q 'cannot write standard output: No space left on device' "$work/stderr"; then
    echo "full device: standard error:"; head -5 "$work/stderr"; exit 1
  fi
fi
echo ok
