#!/usr/bin/env bash
# The HTML page of choice-explain as a person sees it. For the worked example,
# a project of three components and one of hostile names:
#   source   the page as written: one self-contained HTML5 document under
#            5 MB, no script, nothing fetched, every <svg> well-formed XML
#   browser  the page rendered by headless Chromium: a screenshot of the
#            window's size that is not blank, and the rendered DOM with the
#            project's title, every name as text, one bar per drawn
#            alternative and one edge per judgment, no script run
# The expected names and counts come from the JSON document of the same run.
#   run_html.sh source|browser BINARY SOURCE_DIR [SHOT_DIR]
# With SHOT_DIR the browser mode keeps the worked example's screenshot there
# as explain-example.png (the README's picture).
set -u
mode=$1
bin=$2
src=$3
shots=${4:-}

here=$(cd "$(dirname "$0")" && pwd)
projects=("$src/examples/coffee.txt" "$here/three.txt" "$here/hostile.txt")
width=1000
height=2400

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Headless Chromium without network, profile or first-run pages; the rest
# of the words say what to produce.
chrome() {
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" "$@" 2> "$work/chromium.log"
}

if [[ $mode == browser ]] && ! command -v chromium > /dev/null; then
  echo "SKIPPED: chromium is not installed (scripts/setup.sh installs it)"
  exit 77
fi

ok=1
for project in "${projects[@]}"; do
  name=$(basename "$project" .txt)
  page="$work/$name.html"
  if ! "$bin" -f "$project" --html "$page" --json "$work/$name.json" > /dev/null; then
    echo "$name: choice-explain failed"; ok=0; continue
  fi
  if [[ $mode == source ]]; then
    /usr/bin/python3 "$here/check_page.py" source "$page" "$work/$name.json" || ok=0
    continue
  fi
  chrome --screenshot="$work/$name.png" --window-size=$width,$height "file://$page"
  chrome --dump-dom "file://$page" > "$work/$name.dom"
  /usr/bin/python3 "$here/check_page.py" dom "$work/$name.dom" "$work/$name.json" || ok=0
  /usr/bin/python3 - "$work/$name.png" "$width" "$height" <<'PY' || ok=0
import struct, sys, zlib
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
try:
    data = open(path, "rb").read()
except OSError:
    sys.exit("%s: no screenshot" % path)
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("%s: not a PNG" % path)
w, h = struct.unpack(">II", data[16:24])
if (w, h) != (width, height):
    sys.exit("%s: %dx%d, expected %dx%d" % (path, w, h, width, height))
# The pixel rows, unfiltered or not: a blank page repeats one row, a page
# with text, bars and a graph has hundreds of different ones.
idat, pos = b"", 8
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
raw = zlib.decompress(idat)
channels = {2: 3, 6: 4}[data[25]]
stride = 1 + w * channels
rows = {raw[k * stride + 1:(k + 1) * stride] for k in range(h)}
if len(rows) < 300:
    sys.exit("%s: only %d different pixel rows, the page looks blank" % (path, len(rows)))
PY
  if [[ -n $shots && $name == coffee ]]; then
    cp "$work/coffee.png" "$shots/explain-example.png"
  fi
done
if [[ $ok == 1 ]]; then exit 0; fi
[[ $mode == browser ]] && tail -5 "$work/chromium.log"
exit 1
