#!/usr/bin/env bash
# choice-rate writing into a pipe whose reader stops early (| head) must end
# quietly with status 0: a report of 4,000 players, far more than a pipe
# holds, read for its first 100 bytes only.
#   rate_closed_pipe.sh RATE_BIN
set -u
rate_bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { print "winner,loser"; for (i = 0; i < 4000; ++i) print "P" i ",P" (i + 1) % 4000 }' \
  > "$work/chain.csv"
"$rate_bin" --no-intervals "$work/chain.csv" 2> "$work/stderr" | head -c 100 > /dev/null
status=${PIPESTATUS[0]}
if [[ $status != 0 ]]; then
  echo "exit status $status, expected 0"; exit 1
fi
if [[ -s $work/stderr ]]; then
  echo "standard error:"; head -5 "$work/stderr"; exit 1
fi
echo ok
