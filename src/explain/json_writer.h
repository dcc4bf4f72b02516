// The explanations as one JSON document.
//
//   {"project": NAME, "flownorm_scale": s,
//    "components": [{"component", "alternative_count", "judgment_count",
//                    "cycles", "index_deg", "quantile05_deg", "quantile10_deg",
//                    "sigma_log2", "ranking": [...], "judgments": [...],
//                    "order": [...]}, ...],
//    "ask": [{"a", "b", "reason"}, ...]}
//
// Every key is always present; a value that does not exist, and a number
// that is not finite, is null. Numbers are written in the shortest form that
// reads back to the same double. Names are written as UTF-8; a byte that is
// not part of valid UTF-8 becomes U+FFFD.
//
// The document is written piece by piece: each row is one small JSON value
// serialised by the library (which does all quoting and escaping), so a
// project of a million judgments never holds the whole document in memory.
// One row per line.
#pragma once

#include <ostream>

#include "explain/explanation.h"

namespace choice {

void writeJson(std::ostream& out, const Explanation& explanation);

}  // namespace choice
