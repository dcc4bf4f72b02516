#!/usr/bin/env bash
# Times choice-tree on a generated hierarchy (bench/gen_hierarchy.py): median
# wall time, median CPU time (user + system) and peak resident memory (GNU
# time) over several runs, with the default 2,000 draws.
#   bash bench/tree.sh [runs] [nodes] [alternatives] [degree]
# Defaults: 5 runs, 50 nodes, 1,000 alternatives, degree 3 (every leaf
# criterion compares its alternatives along a path plus two random chords
# per alternative: about 3,000 pairs per leaf).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
nodes=${2:-50}
alternatives=${3:-1000}
degree=${4:-3}

build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" -j3 --target choice-tree > /dev/null
work=$root/bench/work
mkdir -p "$work"
file=$work/hierarchy_${nodes}_${alternatives}_${degree}.yaml
[[ -f $file ]] || python3 "$root/bench/gen_hierarchy.py" "$nodes" "$alternatives" --degree "$degree" > "$file"

walls=() cpus=() peaks=()
for ((r = 0; r < runs; r++)); do
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$build/choice-tree" "$file" > /dev/null
  read -r wall user sys peak < "$work/time.txt"
  walls+=("$wall")
  cpus+=("$(echo "$user + $sys" | bc)")
  peaks+=("$peak")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
echo "hierarchy: $nodes nodes, $alternatives alternatives, degree $degree ($(du -h "$file" | cut -f1))"
echo "runs: $runs, draws: 2000"
echo "median wall time: $(median "${walls[@]}") s"
echo "median CPU time:  $(median "${cpus[@]}") s"
echo "median peak RSS:  $(($(median "${peaks[@]}") / 1024)) MiB"
