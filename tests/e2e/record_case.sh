#!/usr/bin/env bash
# Writes the expected files of an end-to-end case from the program's current
# behaviour. Use it only after checking the output by hand.
#   tests/e2e/record_case.sh build/choice tests/e2e/cases/NAME
#   tests/e2e/record_case.sh build/choice-explain tests/e2e/explain_cases/NAME choice-explain
# The third argument is the name the program runs under ("choice" when absent).
set -u
bin=$(realpath "$1")
case_dir=$(realpath "$2")
name=${3:-choice}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir"/. "$work"/
cd "$work" || exit 1
words=()
[[ -f args ]] && mapfile -t words < args
[[ -f setup ]] && bash ./setup
(exec -a "$name" "$bin" "${words[@]}") > "$case_dir/stdout" 2> "$case_dir/stderr" < /dev/null
status=$?
if [[ $status != 0 ]]; then echo "$status" > "$case_dir/status"; else rm -f "$case_dir/status"; fi
[[ -s "$case_dir/stderr" ]] || rm -f "$case_dir/stderr"
[[ -s "$case_dir/stdout" ]] || rm -f "$case_dir/stdout"
echo "recorded $case_dir (status $status)"
