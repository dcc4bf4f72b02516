#!/usr/bin/env bash
# The pages' solver module (web/solver.js) under Node's test runner, against
# the JSON documents choice-explain writes for the projects here and the
# worked examples.
#   run_solver_tests.sh CHOICE_EXPLAIN SOURCE_DIR
set -u
bin=$1
src=$2
if ! command -v node > /dev/null; then
  echo "SKIPPED: node is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for project in "$src"/tests/web/projects/*.txt "$src"/examples/coffee.txt \
               "$src"/tests/html/three.txt "$src"/tests/html/hostile.txt; do
  if ! "$bin" -f "$project" --json "$work/$(basename "$project" .txt).json" > /dev/null; then
    echo "choice-explain failed on $project"
    exit 1
  fi
done
CHOICE_EXPLAIN_JSON=$work node --test "$src/tests/web/solver.test.js"
