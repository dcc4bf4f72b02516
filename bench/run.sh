#!/usr/bin/env bash
# Benchmarks the program on named workloads: median wall time and peak
# resident memory (GNU time) over several runs, printed as a table.
#   bash bench/run.sh [runs] [workload...]
# Workloads: tiny medium large many chain, their half-size variants
# medium_half large_half many_half chain_half, and hello (start-up baseline).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
shift || true
workloads=("$@")
[[ ${#workloads[@]} -eq 0 ]] && workloads=(hello tiny medium_half medium large_half large \
  many_half many chain_half chain)

build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target choice choice_gen choice_hello > /dev/null
work=$root/bench/work
mkdir -p "$work"

gen() {  # name, generator options...
  local file=$work/$1.txt
  shift
  [[ -f $file ]] || "$build/choice_gen" "$@" > "$file"
  echo "$file"
}

project_for() {
  case $1 in
    tiny) echo "$root/examples/example.txt" ;;
    medium) gen medium --alternatives 1000 --statements 50000 ;;
    medium_half) gen medium_half --alternatives 500 --statements 25000 ;;
    large) gen large --alternatives 100000 --statements 1000000 ;;
    large_half) gen large_half --alternatives 50000 --statements 500000 ;;
    many) gen many --alternatives 200000 --components 50000 --statements 300000 ;;
    many_half) gen many_half --alternatives 100000 --components 25000 --statements 150000 ;;
    chain) gen chain --alternatives 100000 --statements 99999 --shape chain ;;
    chain_half) gen chain_half --alternatives 50000 --statements 49999 --shape chain ;;
    hello) echo "" ;;
    *) echo "unknown workload $1" >&2; exit 2 ;;
  esac
}

printf '%-12s %10s %12s %14s\n' workload "size (MB)" "median s" "peak RSS (MB)"
for w in "${workloads[@]}"; do
  project=$(project_for "$w")
  times=()
  peak=0
  for ((i = 0; i < runs; i++)); do
    if [[ $w == hello ]]; then
      cmd=("$build/choice_hello")
    else
      cmd=("$build/choice" -f "$project")
    fi
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time.txt" "${cmd[@]}" > "$work/out.txt"
    end=$EPOCHREALTIME
    kb=$(tail -1 "$work/time.txt")
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')")
    (( kb > peak )) && peak=$kb
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  size=0
  [[ -n $project ]] && size=$(du -m "$project" | cut -f1)
  printf '%-12s %10s %12s %14s\n' "$w" "$size" "$median" "$((peak / 1024))"
done
