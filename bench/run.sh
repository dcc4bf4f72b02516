#!/usr/bin/env bash
# Benchmarks the program on named workloads: median wall time, median CPU
# time (user + system) and peak resident memory (GNU time) over several
# runs, printed as a table. The CPU time varies less than the wall time on
# a shared machine.
#   bash bench/run.sh [runs] [workload...]
# Workloads: tiny medium large many chain, their half-size variants
# medium_half large_half many_half chain_half, statements of many
# alternatives full (ten statements of 2,000 over the same names, each in
# its own order) and full_one (one statement of 2,000), and hello (start-up
# baseline).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
shift || true
workloads=("$@")
[[ ${#workloads[@]} -eq 0 ]] && workloads=(hello tiny medium_half medium large_half large \
  many_half many chain_half chain full_one full)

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
    full) gen full --alternatives 2000 --statements 10 --shape full ;;
    full_one) gen full_one --alternatives 2000 --statements 1 --shape full ;;
    hello) echo "" ;;
    *) echo "unknown workload $1" >&2; exit 2 ;;
  esac
}

# Round by round: every workload runs once per round, so that a slow spell
# of a shared machine falls on all of them alike and the half and full
# sizes stay comparable.
declare -A project times cpus peak
for w in "${workloads[@]}"; do
  project[$w]=$(project_for "$w")
  times[$w]=""
  cpus[$w]=""
  peak[$w]=0
done
for ((i = 0; i < runs; i++)); do
  for w in "${workloads[@]}"; do
    if [[ $w == hello ]]; then
      cmd=("$build/choice_hello")
    else
      cmd=("$build/choice" -f "${project[$w]}")
    fi
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M %U %S' -o "$work/time.txt" "${cmd[@]}" > "$work/out.txt"
    end=$EPOCHREALTIME
    read -r kb user sys < <(tail -1 "$work/time.txt")
    times[$w]+=" $(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')"
    cpus[$w]+=" $(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}')"
    (( kb > peak[$w] )) && peak[$w]=$kb
  done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf '%-12s %10s %12s %12s %14s\n' workload "size (MB)" "median s" "median cpu s" "peak RSS (MB)"
for w in "${workloads[@]}"; do
  size=0
  [[ -n ${project[$w]} ]] && size=$(du -m "${project[$w]}" | cut -f1)
  printf '%-12s %10s %12s %12s %14s\n' "$w" "$size" "$(median <<< "${times[$w]}")" \
    "$(median <<< "${cpus[$w]}")" "$((peak[$w] / 1024))"
done

# Start-up: the worked example against the one-line program, timed without
# the shell and GNU time in between (hyperfine, when installed).
if [[ " ${workloads[*]} " == *" tiny "* ]]; then
  if command -v hyperfine > /dev/null; then
    hyperfine -N -w 20 -r 300 "$build/choice_hello" \
      "$build/choice -f $root/examples/example.txt" 2>&1 | grep -E 'Benchmark|Time|faster'
  else
    echo "(hyperfine is not installed: no start-up comparison of tiny and hello)"
  fi
fi
