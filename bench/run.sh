#!/usr/bin/env bash
# Benchmarks the program on named workloads: median wall time, median CPU
# time (user + system) and peak resident memory (GNU time) over several
# runs, printed as a table. The CPU time varies less than the wall time on
# a shared machine. When SciPy is installed for /usr/bin/python3 (Debian's
# python3-scipy), every project is also run through the reference peer
# bench/peer.py in the same rounds, and each workload's median wall and CPU
# times are printed as ratios to the peer's (below 1: faster than the peer).
#   bash bench/run.sh [runs] [workload...]
#   PEER=per-component bash bench/run.sh [runs] [workload...]
# The second form runs the peer with a solve per component in a Python loop
# (its --per-component) instead of one solve of all small components.
# Workloads: tiny medium large many chain wide, their half-size variants
# medium_half large_half many_half chain_half wide_half, wide_one (one
# statement of 2,000 alternatives), and hello (start-up baseline). wide is
# ten statements of 2,000 over the same names, each in its own order.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
shift || true
workloads=("$@")
[[ ${#workloads[@]} -eq 0 ]] && workloads=(hello tiny medium_half medium large_half large \
  many_half many chain_half chain wide_one wide_half wide)

build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF -DCHOICE_BUILD_BENCH=ON > /dev/null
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
    wide) gen wide --alternatives 2000 --statements 10 --shape full ;;
    wide_half) gen wide_half --alternatives 1000 --statements 10 --shape full ;;
    wide_one) gen wide_one --alternatives 2000 --statements 1 --shape full ;;
    hello) echo "" ;;
    *) echo "unknown workload $1" >&2; exit 2 ;;
  esac
}

# The reference peer needs SciPy, which Debian installs for its own Python
# (a python3 earlier on the PATH may lack it).
peer=()
if /usr/bin/python3 -c 'import scipy' 2> /dev/null; then
  peer=(/usr/bin/python3 "$root/bench/peer.py")
  case ${PEER:-} in
    '') ;;
    per-component) peer+=(--per-component) ;;
    *) echo "unknown peer $PEER (per-component, or unset)" >&2; exit 2 ;;
  esac
fi

# Runs a command once, appends its wall and CPU time to the named lists
# under the workload, and leaves its peak resident memory (KB) in LAST_KB.
declare -A times cpus peak peer_times peer_cpus
measure() {  # times-list cpus-list workload command...
  local -n wall_list=$1 cpu_list=$2
  local w=$3
  shift 3
  local start end kb user sys
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M %U %S' -o "$work/time.txt" "$@" > "$work/out.txt"
  end=$EPOCHREALTIME
  read -r kb user sys < <(tail -1 "$work/time.txt")
  wall_list[$w]+=" $(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')"
  cpu_list[$w]+=" $(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}')"
  LAST_KB=$kb
}

# Round by round: every workload runs once per round, the program and then
# the peer, so that a slow spell of a shared machine falls on all of them
# alike and the half and full sizes, and the program and its peer, stay
# comparable.
declare -A project
for w in "${workloads[@]}"; do
  project[$w]=$(project_for "$w")
  times[$w]=""
  cpus[$w]=""
  peer_times[$w]=""
  peer_cpus[$w]=""
  peak[$w]=0
done
for ((i = 0; i < runs; i++)); do
  for w in "${workloads[@]}"; do
    if [[ $w == hello ]]; then
      measure times cpus "$w" "$build/choice_hello"
    else
      measure times cpus "$w" "$build/choice" -f "${project[$w]}"
    fi
    (( LAST_KB > peak[$w] )) && peak[$w]=$LAST_KB
    if [[ ${#peer[@]} -gt 0 && $w != hello ]]; then
      measure peer_times peer_cpus "$w" "${peer[@]}" "${project[$w]}"
    fi
  done
done

# The median of a list of numbers; empty for an empty list.
median() { tr ' ' '\n' | { grep . || true; } | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# The ratio of two medians, or a dash when either is missing or zero.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "" || b + 0 == 0) print "-";
                                          else printf "%.2f", a / b}'; }
printf '%-12s %9s %9s %9s %9s %9s %9s %9s %9s\n' workload "size MB" "median s" "cpu s" \
  "peak MB" "peer s" "peer cpu" "s/peer" "cpu/peer"
for w in "${workloads[@]}"; do
  size=0
  [[ -n ${project[$w]} ]] && size=$(du -m "${project[$w]}" | cut -f1)
  wall=$(median <<< "${times[$w]}")
  cpu=$(median <<< "${cpus[$w]}")
  peer_wall=$(median <<< "${peer_times[$w]}")
  peer_cpu=$(median <<< "${peer_cpus[$w]}")
  printf '%-12s %9s %9s %9s %9s %9s %9s %9s %9s\n' "$w" "$size" "$wall" "$cpu" \
    "$((peak[$w] / 1024))" "${peer_wall:--}" "${peer_cpu:--}" "$(ratio "$wall" "$peer_wall")" \
    "$(ratio "$cpu" "$peer_cpu")"
done
if [[ ${PEER:-} == per-component && ${#peer[@]} -gt 0 ]]; then
  echo "(the peer solved every component on its own)"
fi
if [[ ${#peer[@]} -eq 0 ]]; then
  echo "(SciPy is not installed for /usr/bin/python3, python3-scipy on Debian: no peer times)"
fi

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
