#!/usr/bin/env bash
# Benchmarks choice-rate: wall time and peak memory (GNU time) of the median
# of several runs, ratings only (--no-intervals) and with intervals, on
# synthetic contests (10^4 players / 10^5 contests, 10^5 / 10^6) and on the
# football results; with the SciPy peer (bench/rate_peer.py, Debian's
# python3-scipy for /usr/bin/python3) on the synthetic ones, the ratio of
# the times and the largest difference of the scores; the peer also fits
# the football results with the home term.
#   bash bench/rate.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" -j3 --target choice-rate > /dev/null
rate=$build/choice-rate
work=$root/bench/work
mkdir -p "$work"

# The median of runs of a command: "SECONDS KB".
median() {
  local times=()
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt"
    times+=("$(cat "$work/time.txt")")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2)'
}

printf '%-28s %10s %10s %10s %12s %8s %10s\n' workload ratings_s intervals_s peak_MB peer_s ratio max_diff
for size in "10000 100000" "100000 1000000"; do
  set -- $size
  file=$work/contests_$1.csv
  [[ -f $file ]] || python3 "$root/bench/rate_contests.py" "$1" "$2" 1 > "$file"
  read -r plain _ < <(median "$rate" --no-intervals --csv "$work/rate_$1" "$file")
  read -r full memory < <(median "$rate" "$file")
  peer=n/a ratio=n/a diff=n/a
  if /usr/bin/python3 -c 'import scipy' 2> /dev/null; then
    read -r peer _ < <(median /usr/bin/python3 "$root/bench/rate_peer.py" "$file" "$work/peer_$1.csv")
    ratio=$(awk -v a="$plain" -v b="$peer" 'BEGIN { printf "%.3f", a / b }')
    diff=$(/usr/bin/python3 "$root/bench/rate_compare.py" "$work/rate_$1/ratings.csv" "$work/peer_$1.csv")
  fi
  printf '%-28s %10s %10s %10d %12s %8s %10s\n' "synthetic $1 / $2" "$plain" "$full" \
    $((memory / 1024)) "$peer" "$ratio" "$diff"
done

football=$root/../shared/data/football-results.csv
[[ -f $football ]] || football=/work/shared/data/football-results.csv
if [[ -f $football ]]; then
  # The home term where neutral is FALSE (the peer fits it too), then with
  # a decay of ten years (choice-rate only: the peer has no weights).
  words=(--a home_team --b away_team --home-advantage --neutral neutral)
  read -r plain _ < <(median "$rate" --no-intervals --csv "$work/rate_football" "${words[@]}" \
    "$football")
  read -r full memory < <(median "$rate" "${words[@]}" "$football")
  peer=n/a ratio=n/a diff=n/a
  if /usr/bin/python3 -c 'import scipy' 2> /dev/null; then
    read -r peer _ < <(median /usr/bin/python3 "$root/bench/rate_peer.py" --home "$football" \
      "$work/peer_football.csv")
    ratio=$(awk -v a="$plain" -v b="$peer" 'BEGIN { printf "%.3f", a / b }')
    diff=$(/usr/bin/python3 "$root/bench/rate_compare.py" "$work/rate_football/ratings.csv" \
      "$work/peer_football.csv")
  fi
  printf '%-28s %10s %10s %10d %12s %8s %10s\n' "football, home term" "$plain" "$full" \
    $((memory / 1024)) "$peer" "$ratio" "$diff"
  words+=(--date date --half-life 3650)
  read -r plain _ < <(median "$rate" --no-intervals "${words[@]}" "$football")
  read -r full memory < <(median "$rate" "${words[@]}" "$football")
  printf '%-28s %10s %10s %10d %12s %8s %10s\n' "football, home term, decay" "$plain" "$full" \
    $((memory / 1024)) - - -
fi
