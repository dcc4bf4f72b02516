#!/usr/bin/env bash
# The HTML page of choice-explain as written, for the worked example, a
# project of three components and one of hostile names: one self-contained
# HTML5 document under 5 MB whose one inline script is allowed by its hash,
# nothing fetched, the data element safe, every <svg> well-formed XML (see
# check_page.py). The page as Chromium runs it is tested by tests/pages.
#   run_html.sh BINARY SOURCE_DIR
set -u
bin=$1
src=$2

here=$(cd "$(dirname "$0")" && pwd)
projects=("$src/examples/coffee.txt" "$here/three.txt" "$here/hostile.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ok=1
for project in "${projects[@]}"; do
  name=$(basename "$project" .txt)
  page="$work/$name.html"
  if ! "$bin" -f "$project" --html "$page" --json "$work/$name.json" > /dev/null; then
    echo "$name: choice-explain failed"; ok=0; continue
  fi
  /usr/bin/python3 "$here/check_page.py" source "$page" "$work/$name.json" || ok=0
done
[[ $ok == 1 ]]
