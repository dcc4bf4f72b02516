#!/usr/bin/env bash
# Profiles runs of the program stage by stage with perf and prints, per
# stage, the main thread's wall time in it and the CPU time spent in it on
# all threads, with that CPU time's share of the run.
#   bash bench/stages.sh [workload] [rounds]   (default: large 3)
# A sample of the main thread belongs to every stage whose function is on
# its call stack; a sample of a helper thread belongs to the stage the main
# thread is in at that moment (from the first to the last of the stage's
# main-thread samples), and to a part of it (an indented line) likewise.
# The wall time of a stage is that span, as a share of the profiled run,
# times the wall time of a run without perf in the same round; the CPU time
# is the share of all samples times the CPU time of that run. Samples in the
# kernel's page clearing (memory touched for the first time) count for the
# stage they fall in and also, all of them, in the line "pages cleared by
# the kernel". The last line is what falls in no stage: start-up, the gaps
# between stages (the main thread in C library calls, whose frames lose
# their caller as the library is built without frame pointers) and exit.
# The program is built with frame pointers in build-profile; the project
# comes from bench/run.sh's generator (bench/work/WORKLOAD.txt, made by a
# run of bench/run.sh or made here). Needs perf (Debian's linux-perf) and
# python3.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
workload=${1:-large}
rounds=${2:-3}
if ! command -v perf > /dev/null; then
  echo "perf is missing: apt-get install -y linux-perf" >&2
  exit 1
fi

build=$root/build-profile
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=OFF -DCHOICE_BUILD_BENCH=ON \
  -DCMAKE_CXX_FLAGS="-g -fno-omit-frame-pointer" > /dev/null
cmake --build "$build" --target choice choice_gen -j2 > /dev/null

project=$root/bench/work/$workload.txt
if [[ ! -s $project ]]; then
  bash "$root/bench/run.sh" 0 "$workload" > /dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((r = 0; r < rounds; ++r)); do
  # The program is run under its usual name, as the call line shows it.
  # A run without perf gives the times, a run under it the samples.
  /usr/bin/time -f '%e %U %S' -o "$work/time.$r" \
    bash -c "exec -a choice '$build/choice' -f '$project' > /dev/null"
  perf record -q -F 1999 -g -o "$work/perf.$r" -- \
    bash -c "exec -a choice '$build/choice' -f '$project' > /dev/null"
  perf script -i "$work/perf.$r" -F comm,pid,tid,time,ip,sym 2> /dev/null > "$work/script.$r"
done

python3 - "$work" "$rounds" "$workload" <<'PY'
import sys

work, rounds, workload = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# label, symbol (the end of a function's name, its parameters left out);
# a label that begins with blanks is a part of the stage above it.
stages = [
    ("read and cut the file", "txtChoice::loadText"),
    ("  statements in key order", "RatioStatements::putInOrder"),
    ("count pairs (memory budget)", "countPairs"),
    ("ratios to arcs", "Choice::aggregateRatioEdges"),
    ("arcs into the flow", "Flow::loadEdges"),
    ("print the input", "txtChoice::showInput"),
    ("print the edge list", "Edgelist::showEdgelist"),
    ("merge parallel arcs", "Edgelist::aggregate"),
    ("adjacency", "Flow::setTopology"),
    ("spanning forest", "Flow::setSpanningForest"),
    ("components", "Flow::setConnectedComponents"),
    ("solve (all components)", "Flow::solve"),
    ("  component views", "Flow::setComponentViews"),
    ("  Laplace solves", "LaplaceSolver::solve"),
    ("print the weights", "Flow::printWeight"),
]


def function(frame):
    name = frame.split(None, 1)[1] if " " in frame else ""
    return name.split("(", 1)[0]


wall = {label: 0.0 for label, _ in stages}
cpu = {label: 0.0 for label, _ in stages}
cleared = untraced = wall_total = cpu_total = 0.0
for r in range(rounds):
    with open(f"{work}/time.{r}") as f:
        elapsed, user, system = map(float, f.read().split()[-3:])
    wall_total += elapsed
    cpu_total += user + system
    samples = []  # (is main thread, time, functions on the stack)
    with open(f"{work}/script.{r}") as f:
        for block in f.read().split("\n\n"):
            lines = [line.strip() for line in block.strip().split("\n") if line.strip()]
            if not lines:
                continue
            head = lines[0].split()
            if head[0] != "choice":
                continue
            pid, tid = head[1].split("/") if "/" in head[1] else (head[1], head[2])
            time = float([w for w in head if w.endswith(":")][-1].rstrip(":"))
            samples.append((pid == tid, time, [function(line) for line in lines[1:]]))
    if not samples:
        continue
    span = max(s[1] for s in samples) - min(s[1] for s in samples) or 1.0
    window = {}
    for label, symbol in stages:
        times = [t for main, t, stack in samples
                 if main and any(fn.endswith(symbol) for fn in stack)]
        if times:
            window[label] = (min(times), max(times))
            wall[label] += (max(times) - min(times)) / span * elapsed
    counted = {label: 0 for label, _ in stages}
    in_no_stage = 0
    for main, t, stack in samples:
        staged = False
        for label, symbol in stages:
            if main:
                hit = any(fn.endswith(symbol) for fn in stack)
            else:
                hit = label in window and window[label][0] <= t <= window[label][1]
            if hit:
                counted[label] += 1
                staged = staged or not label.startswith(" ")
        if stack and stack[0].endswith("clear_page_erms"):
            cleared += (user + system) / len(samples)
        in_no_stage += 0 if staged else 1
    for label in counted:
        cpu[label] += counted[label] / len(samples) * (user + system)
    untraced += in_no_stage / len(samples) * (user + system)

print(f"{workload}: {rounds} rounds, {wall_total / rounds:.2f} s wall and "
      f"{cpu_total / rounds:.2f} s CPU per round (user + system, all threads)")
print("| stage | wall (s) | CPU (s) | CPU share |")
print("|---|---|---|---|")
rows = [(label.replace("  ", "&nbsp;&nbsp;", 1) if label.startswith("  ") else label,
         f"{wall[label] / rounds:.2f}", cpu[label]) for label, _ in stages]
rows += [("pages cleared by the kernel", "", cleared), ("in no stage", "", untraced)]
for label, w, c in rows:
    print(f"| {label} | {w} | {c / rounds:.2f} | {100 * c / cpu_total:.1f}% |")
PY
