#!/usr/bin/env bash
# The layer check passes on the source tree and fails on a tree that
# includes upwards or sideways.
#   layers_test.sh CHECK_SCRIPT SOURCE_ROOT
set -u
check=$1
src=$2
bash "$check" "$src" || { echo "the source tree breaks the layer order"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{base,model,input,solve}
echo '#include "base/stop.h"' > "$work/model/fine.cc"
echo '#include "model/fine.h"' > "$work/solve/fine.cc"
bash "$check" "$work" > /dev/null || { echo "a tree that keeps the order was refused"; exit 1; }
for bad in 'model/up.cc:#include "input/text.h"' 'input/side.cc:#include "solve/laplace.h"' \
           'base/up.h:  #include "model/flow.h"'; do
  rm -f "$work"/*/up.* "$work"/*/side.*
  file=${bad%%:*}
  echo "${bad#*:}" > "$work/$file"
  if bash "$check" "$work" > /dev/null; then
    echo "not caught: $file with ${bad#*:}"
    exit 1
  fi
done
exit 0
