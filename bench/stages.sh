#!/usr/bin/env bash
# Profiles one run of the program stage by stage with perf: the share of the
# run's CPU samples spent in each stage, the functions it calls included, and
# that share of the run's CPU time. Samples taken in the kernel while a stage
# touches memory for the first time (the kernel clearing the pages) count
# for that stage where the stage's own code touched them; pages first
# touched inside the C library's allocator (most of them) cannot be traced
# back to a stage and count only in the line "pages cleared by the kernel",
# which sums all of them over the run. The last line is what no stage
# accounts for: the allocator's page faults, C library calls (built without
# frame pointers, so their caller is lost), start-up and exit. The program is built with frame pointers in build-profile.
#   bash bench/stages.sh [workload] [rounds]   (default: large 3)
# The workload's project comes from bench/run.sh's generator
# (bench/work/WORKLOAD.txt, made by a run of bench/run.sh or made here).
# Rounds are profiled one after the other and their samples pooled; the CPU
# time is that of a run without perf in the same round.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
workload=${1:-large}
rounds=${2:-3}
if ! command -v perf > /dev/null; then
  echo "perf is missing: apt-get install -y linux-perf" >&2
  exit 1
fi

build=$root/build-profile
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-g -fno-omit-frame-pointer" > /dev/null
cmake --build "$build" --target choice choice_gen -j2 > /dev/null

project=$root/bench/work/$workload.txt
if [[ ! -s $project ]]; then
  bash "$root/bench/run.sh" 0 "$workload" > /dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu_total=0
for ((r = 0; r < rounds; ++r)); do
  # The program is run under its usual name, as the call line shows it.
  # A run without perf gives the CPU time, a run under it the samples.
  /usr/bin/time -f '%U %S' -o "$work/time.$r" \
    bash -c "exec -a choice '$build/choice' -f '$project' > /dev/null"
  perf record -q -F 1999 -g -o "$work/perf.$r" -- \
    bash -c "exec -a choice '$build/choice' -f '$project' > /dev/null"
  cpu_total=$(awk -v t="$cpu_total" '{ print t + $1 + $2 }' "$work/time.$r")
done

# Children (inclusive) shares per symbol, pooled over the rounds.
for ((r = 0; r < rounds; ++r)); do
  perf report -i "$work/perf.$r" --comm choice --children --sort symbol --stdio -g none \
    --percent-limit 0 2> /dev/null | grep -E '^ +[0-9]' || true
done > "$work/children"

# stage label | symbol (a pattern matching the end of the demangled name)
stages=(
  "read and cut the file|txtChoice::loadText"
  "  statements in key order|RatioStatements::putInOrder"
  "count pairs (memory budget)|countPairs"
  "ratios to arcs|Choice::aggregateRatioEdges"
  "arcs into the flow|Flow::loadEdges"
  "print the input|txtChoice::showInput"
  "print the edge list|Edgelist::showEdgelist"
  "merge parallel arcs|Edgelist::aggregate"
  "adjacency|Flow::setTopology"
  "spanning forest|Flow::setSpanningForest"
  "components|Flow::setConnectedComponents"
  "solve (all components)|Flow::solve"
  "  component views|Flow::setComponentViews"
  "  Laplace solves|LaplaceSolver::solve"
  "print the weights|Flow::printWeight"
  "pages cleared by the kernel|clear_page_erms"
)
printf '%s: %d rounds, %.2f s CPU per round (user + system)\n' "$workload" "$rounds" \
  "$(awk -v t="$cpu_total" -v r="$rounds" 'BEGIN { print t / r }')"
printf '| %-32s | %7s | %8s |\n' stage share 'CPU (s)'
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..34})" "$(printf -- '-%.0s' {1..9})" \
  "$(printf -- '-%.0s' {1..10})"
for entry in "${stages[@]}"; do
  label=${entry%%|*}
  symbol=${entry#*|}
  # Children share, averaged over the rounds (a symbol listed once per round).
  share=$(awk -v s="$symbol" -v r="$rounds" '
    { name = $4; sub(/\(.*$/, "", name)
      if (length(name) >= length(s) && substr(name, length(name) - length(s) + 1) == s) {
        v = $1; sub(/%/, "", v); total += v } }
    END { printf "%.1f", total / r }' "$work/children")
  seconds=$(awk -v p="$share" -v t="$cpu_total" -v r="$rounds" 'BEGIN { printf "%.2f", p / 100 * t / r }')
  printf '| %-32s | %6s%% | %8s |\n' "$label" "$share" "$seconds"
  # The stages themselves (not their parts, not the kernel's line) add up.
  if [[ $label != " "* && $symbol != clear_page_erms ]]; then
    staged=$(awk -v a="${staged:-0}" -v b="$share" 'BEGIN { print a + b }')
  fi
done
rest=$(awk -v a="$staged" 'BEGIN { printf "%.1f", 100 - a }')
printf '| %-32s | %6s%% | %8s |\n' "not traced to a stage" "$rest" \
  "$(awk -v p="$rest" -v t="$cpu_total" -v r="$rounds" 'BEGIN { printf "%.2f", p / 100 * t / r }')"
