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
# Internals stay out of the package.
for internal in base/word_count.h solve/dense_limit.h; do
  if [[ -e $work/prefix/include/choice/$internal ]]; then
    echo "installed an internal header: $internal"
    exit 1
  fi
done
! grep -rq setDenseLaplaceLimit "$work/prefix/include/choice"
# Every installed header, included alone.
mkdir "$work/alone"
alone=()
while IFS= read -r header; do
  source=$work/alone/$(echo "$header" | tr '/.' '__').cc
  printf '#include <%s>\n' "$header" > "$source"
  alone+=("$source")
done < <(cd "$work/prefix/include" && find choice -name '*.h' | sort)
(( ${#alone[@]} > 20 ))
cmake -S "$here" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_TYPE=Release "-DCHOICE_ALONE_SOURCES=$(IFS=';'; echo "${alone[*]}")" > /dev/null
cmake --build "$work/consumer" > /dev/null
"$work/consumer/consumer" > "$work/out.txt"
cat "$work/out.txt"
grep -q "0 -> \[0,1,2,0\] ... 0(0)1(1)2(-2)0" "$work/out.txt"
grep -q "Rank reversal is not present." "$work/out.txt"
grep -q "view of 3 vertices, residual small" "$work/out.txt"
grep -q "input error: Problem opening file: /nonexistent/project.txt" "$work/out.txt"
grep -q "^the caller's own line inside the scope$" "$work/out.txt"
grep -q "^value a 0.142857$" "$work/out.txt"
grep -q "^value c 0.571429$" "$work/out.txt"
grep -q "^           c -> 0.571429$" "$work/out.txt"
grep -q "^  scaled (sorted):$" "$work/out.txt"
grep -q "^   y -> 10$" "$work/out.txt"
grep -q "^   z -> 5$" "$work/out.txt"
grep -q "^explained Inline: 1 component, first A, 3 judgments$" "$work/out.txt"
grep -q "^ratio: {X:Y = 2:1};" "$work/out.txt"
grep -q "^Agreement of 2 judges on 3 alternatives$" "$work/out.txt"
# The package must not ask for the option parser.
! grep -rq cxxopts "$work/prefix/lib"*/cmake/choice "$work/prefix/include/choice"
