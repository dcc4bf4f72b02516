#!/usr/bin/env bash
# Runs the program on projects whose pairs do not fit in memory, without a
# limit and under an address-space limit of about 4 GB (ulimit -v 4000000),
# and prints per project its size, the wall time, the peak resident memory,
# the exit status and the first line of the output. The projects that fit
# (a statement of 2,000 alternatives, the large workload of bench/run.sh)
# run in full for comparison.
#   bash bench/refusals.sh [project...]
# Projects: wide many repeated often long same fits_2000 large.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
projects=("$@")
[[ ${#projects[@]} -eq 0 ]] && projects=(wide many repeated often long same fits_2000 large)

build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF -DCHOICE_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j"$(nproc)" --target choice choice_gen > /dev/null
work=$root/bench/work
mkdir -p "$work"

# names FIRST LAST PREFIX [WIDTH]: PREFIX<i> for i in FIRST..LAST, padded
# with x to WIDTH characters, one per line.
names() {
  if (( ${4:-0} > 0 )); then
    seq -f "$3%g" "$1" "$2" | awk -v w="$4" '{ s = $0; while (length(s) < w) s = s "x"; print s }'
  else
    seq -f "$3%g" "$1" "$2"
  fi
}

# statement FILE-OF-NAMES REPEATS: one ratio statement over the names, given
# REPEATS times.
statement() {
  local left right
  left=$(paste -sd: "$1")
  right=$(awk '{ printf "%s%d", (NR > 1 ? ":" : ""), NR % 9 + 1 }' "$1")
  for ((r = 0; r < $2; r++)); do printf 'ratio: {%s = %s};\n' "$left" "$right"; done
}

# project NAME STATEMENTS N WIDTH REPEATS: STATEMENTS statements of N
# alternatives over different names, each given REPEATS times.
project() {
  local file=$work/refusal_$1.txt
  if [[ ! -f $file ]]; then
    {
      printf '#!\ninterface: {choice};\nname: {%s};\n' "$1"
      for ((k = 0; k < $2; k++)); do
        names 1 "$3" "s${k}a" "$4" > "$work/names.txt"
        printf 'vertices: {%s};\n' "$(paste -sd, "$work/names.txt")"
      done
      for ((k = 0; k < $2; k++)); do
        names 1 "$3" "s${k}a" "$4" > "$work/names.txt"
        statement "$work/names.txt" "$5"
      done
    } > "$file"
  fi
  echo "$file"
}

file_for() {
  case $1 in
    wide) project wide 1 20000 0 1 ;;            # the 20,000 alternatives of one statement
    many) project many 100 2000 0 1 ;;           # 100 statements over different names
    repeated) project repeated 1 20000 0 10 ;;   # the wide statement, ten times
    often) project often 1 2000 0 600 ;;         # 2,000 alternatives, 600 times
    long) project long 1 6000 1000 1 ;;          # names of 1,000 characters
    same)                                        # one name, 20,000 times
      local file=$work/refusal_same.txt
      [[ -f $file ]] || {
        printf '#!\ninterface: {choice};\nname: {same};\nvertices: {A};\n'
        yes A | head -n 20000 > "$work/names.txt"
        statement "$work/names.txt" 1
      } > "$file"
      echo "$file" ;;
    fits_2000) project fits_2000 1 2000 0 1 ;;
    large)
      local file=$work/large.txt
      [[ -f $file ]] || "$build/choice_gen" --alternatives 100000 --statements 1000000 > "$file"
      echo "$file" ;;
    *) echo "unknown project $1" >&2; exit 2 ;;
  esac
}

printf '%-10s %8s  %-9s %8s %10s %6s  %s\n' project "size" limit "wall s" "peak MB" status \
  "first line"
for p in "${projects[@]}"; do
  file=$(file_for "$p")
  size=$(du -k "$file" | cut -f1)
  for limit in unlimited 4000000; do
    start=$EPOCHREALTIME
    set +e
    (
      [[ $limit == unlimited ]] || ulimit -v "$limit"
      /usr/bin/time -f '%M' -o "$work/time.txt" "$build/choice" -f "$file" > "$work/out.txt"
    )
    status=$?
    set -e
    end=$EPOCHREALTIME
    first=$(grep -m1 -v '^ *$' "$work/out.txt" | cut -c1-90 || true)
    printf '%-10s %6s KB  %-9s %8s %10s %6s  %s\n' "$p" "$size" "$limit" \
      "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}')" \
      "$(( $(tail -1 "$work/time.txt") / 1024 ))" "$status" "$first"
  done
done
