#!/usr/bin/env bash
# Runs the built program on one end-to-end case and compares its standard
# output, standard error and exit status byte for byte with the expected ones.
#
# A case is a folder holding:
#   args     the command-line words after the program name, one per line
#            (an empty line is an empty word); absent: no words
#   setup    optional bash script run first in the scratch copy of the folder
#   stdout   expected standard output (absent: empty)
#   stderr   expected standard error (absent: empty)
#   status   expected exit status (absent: 0)
# plus whatever project files the words name. The program runs in a scratch
# copy of the folder, invoked under the name given as the third argument
# ("choice" when absent).
#   run_case.sh BINARY CASE_DIR [NAME]
set -u
bin=$1
case_dir=$2
name=${3:-choice}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir"/. "$work"/
cd "$work" || exit 1

words=()
if [[ -f args ]]; then
  mapfile -t words < args
fi
if [[ -f setup ]]; then
  bash ./setup || { echo "setup failed"; exit 1; }
fi

(exec -a "$name" "$bin" "${words[@]}") > actual.stdout 2> actual.stderr < /dev/null
status=$?

expected_status=0
[[ -f status ]] && expected_status=$(< status)
[[ -f stdout ]] || : > stdout
[[ -f stderr ]] || : > stderr

ok=1
if ! cmp -s stdout actual.stdout; then
  echo "standard output differs:"; diff stdout actual.stdout | head -40; ok=0
fi
if ! cmp -s stderr actual.stderr; then
  echo "standard error differs:"; diff stderr actual.stderr | head -40; ok=0
fi
if [[ "$status" != "$expected_status" ]]; then
  echo "exit status $status, expected $expected_status"; ok=0
fi
[[ $ok == 1 ]] && exit 0
exit 1
