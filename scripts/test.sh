#!/usr/bin/env bash
# Installs what is missing, builds the programs and their tests with warnings
# as errors, and runs the whole test suite (unit and end-to-end tests, the
# layer check). Then compiles everything with Clang, warnings as errors too,
# so that a warning either compiler sees stops the run. Then builds
# everything again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole suite once more; any sanitizer report fails that run.
#   CHOICE_SANITIZE=0 bash scripts/test.sh   skips the sanitizer run
#   CHOICE_CLANG=0 bash scripts/test.sh      skips the Clang build
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)

# The sources keep the repository's layout (.clang-format); a file that
# drifts from it stops the run before anything is built.
find "$root/src" "$root/tests/unit" "$root/tests/install" "$root/bench" "$root/fuzz" -name '*.cc' -o -name '*.h' \
  | sort | xargs clang-format --dry-run -Werror
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DCHOICE_BUILD_TESTS=ON \
  -DCHOICE_WERROR=ON > /dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

# Clang: compiled without optimisation, which is all a warning needs.
if [[ ${CHOICE_CLANG:-1} != 0 ]]; then
  CXX=clang++ cmake -S "$root" -B "$root/build-clang" -DCMAKE_BUILD_TYPE=Debug \
    -DCHOICE_BUILD_TESTS=ON -DCHOICE_WERROR=ON > /dev/null
  cmake --build "$root/build-clang" -j"$jobs"
fi

[[ ${CHOICE_SANITIZE:-1} == 0 ]] && exit 0

# A report stops the process that made it with an abort, which fails its
# test: a unit test program dies, an end-to-end case sees a signal and an
# unexpected standard error, the corpus replay an exit status other than 0.
#
# Leaks are looked for too. A run that stops on an input error, and a
# complete run, end through exit() with the project model and the flow still
# allocated; that memory is still referenced from main's frame, so the leak
# checker counts it as reachable, not as a leak, and only memory that nothing
# refers to any more fails a test.
#
# A Debug build: it compiles several times faster than an optimised one with
# the sanitizers, which more than pays for the slower tests.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
# Leaks inside the libraries we call would be listed in tests/lsan.supp (none now).
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
sanitize="$root/build-sanitize"
cmake -S "$root" -B "$sanitize" -DCMAKE_BUILD_TYPE=Debug -DCHOICE_SANITIZE=ON \
  -DCHOICE_BUILD_TESTS=ON > /dev/null
cmake --build "$sanitize" -j"$jobs"
ctest --test-dir "$sanitize" --output-on-failure -j"$jobs"
