#!/usr/bin/env bash
# Installs the built project into a scratch prefix, builds a program outside
# the project against it with find_package(choice), and runs that program.
#   run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
here=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > /dev/null
cmake -S "$here" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/consumer" > /dev/null
"$work/consumer/consumer" > "$work/out.txt"
cat "$work/out.txt"
grep -q "0 -> \[0,1,2,0\] ... 0(0)1(1)2(-2)0" "$work/out.txt"
grep -q "Rank reversal is not present." "$work/out.txt"
grep -q "view of 3 vertices, residual small" "$work/out.txt"
grep -q "input error: Problem opening file: /nonexistent/project.txt" "$work/out.txt"
# The package must not ask for the option parser.
! grep -rq cxxopts "$work/prefix/lib"*/cmake/choice "$work/prefix/include/choice"
