#!/usr/bin/env bash
# The live pages in Chromium: tests/pages/*.test.js under Node's test runner
# with playwright-core (installed by `npm ci` in tests/pages, which
# scripts/setup.sh runs) driving the system's Chromium: $CHOICE_CHROMIUM, or
# chromium on the PATH. Skipped (status 77) when either is missing.
#   run_page_tests.sh BUILD_DIR SOURCE_DIR [SHOT_DIR]
# With SHOT_DIR the tests keep their screenshots there (docs/ holds them).
set -u
build=$1
src=$2
here="$src/tests/pages"

browser=${CHOICE_CHROMIUM:-$(command -v chromium || true)}
if [[ -z $browser || ! -x $browser ]]; then
  echo "SKIPPED: chromium is not installed (scripts/setup.sh installs it)"
  exit 77
fi
if ! command -v node > /dev/null || [[ ! -d $here/node_modules/playwright-core ]]; then
  echo "SKIPPED: node or playwright-core is missing (run npm ci in tests/pages)"
  exit 77
fi
export CHOICE_CHROMIUM=$browser CHOICE_SOURCE=$src CHOICE_BUILD=$build
export CHOICE_EXPLAIN=$build/choice-explain
[[ -n ${3:-} ]] && export CHOICE_SHOT_DIR=$3
export NODE_PATH=$here/node_modules
exec node --test --test-concurrency=1 "$here"/*.test.js
