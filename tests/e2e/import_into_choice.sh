#!/usr/bin/env bash
# Pipes an import case into choice: runs choice-import with the case's words,
# hands the project it writes on standard output to `choice -f`, and compares
# what choice prints with the case's choice.stdout byte for byte. When the
# case has a file `published`, each of its lines "NAME WEIGHT TOLERANCE"
# (after '#' comments) says that choice's weight of NAME must lie within
# TOLERANCE of WEIGHT.
#   import_into_choice.sh IMPORT_BIN CHOICE_BIN CASE_DIR
set -u
import_bin=$1
choice_bin=$2
case_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir"/. "$work"/
cd "$work" || exit 1

words=()
[[ -f args ]] && mapfile -t words < args
(exec -a choice-import "$import_bin" "${words[@]}") > project.txt 2> /dev/null < /dev/null
status=$?
if [[ $status != 0 ]]; then
  echo "choice-import ended with status $status"
  exit 1
fi
(exec -a choice "$choice_bin" -f project.txt) \
  > actual.choice.stdout 2> actual.choice.stderr < /dev/null

ok=1
if ! cmp -s choice.stdout actual.choice.stdout; then
  echo "choice's standard output differs:"; diff choice.stdout actual.choice.stdout | head -40; ok=0
fi
if [[ -s actual.choice.stderr ]]; then
  echo "choice wrote to standard error:"; head -20 actual.choice.stderr; ok=0
fi
if [[ -f published ]]; then
  # choice lists a weight as "          NAME -> 0.613634".
  while read -r alternative weight tolerance; do
    got=$(awk -v n="$alternative" '$1 == n && $2 == "->" { print $3; exit }' actual.choice.stdout)
    if [[ -z $got ]]; then
      echo "no weight for $alternative"; ok=0; continue
    fi
    if ! awk -v a="$got" -v b="$weight" -v t="$tolerance" \
        'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; then
      echo "$alternative: weight $got, published $weight (tolerance $tolerance)"; ok=0
    fi
  done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' published)
fi
[[ $ok == 1 ]] && exit 0
exit 1
