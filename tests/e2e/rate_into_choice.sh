#!/usr/bin/env bash
# Runs a least-squares case of choice-rate, which writes project.txt, then
# choice on that project, and compares the weight report choice prints
# (from "  Weight" to the empty line after it) with what choice-rate printed,
# byte for byte.
#   rate_into_choice.sh RATE_BIN CHOICE_BIN CASE_DIR
set -u
rate_bin=$1
choice_bin=$2
case_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir"/. "$work"/
cd "$work" || exit 1

words=()
[[ -f args ]] && mapfile -t words < args
(exec -a choice-rate "$rate_bin" "${words[@]}") > rate.stdout 2> /dev/null < /dev/null
status=$?
if [[ $status != 0 || ! -f project.txt ]]; then
  echo "choice-rate ended with status $status and wrote no project.txt"
  exit 1
fi
(exec -a choice "$choice_bin" -f project.txt) > choice.stdout 2> choice.stderr < /dev/null
# choice's weight block: from the line "  Weight" up to the first empty line
# after it, that line included.
awk '/^  Weight$/ { on = 1 } on { print } on && $0 == "" { exit }' choice.stdout > choice.weights
if ! cmp -s rate.stdout choice.weights; then
  echo "choice-rate's weights differ from choice's on the written project:"
  diff rate.stdout choice.weights | head -40
  exit 1
fi
if [[ -s choice.stderr ]]; then
  echo "choice wrote to standard error:"; head -20 choice.stderr
  exit 1
fi
echo "ok"
