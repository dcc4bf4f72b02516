// choice-tree's live HTML page (explain/page.h writes the shell): the tree
// with each node's local weight and consistency, the global ranking with its
// intervals, the rank probabilities, and per criterion the sensitivity chart
// (global weights as lines against the criterion's weight from 0 to 1,
// today's weight marked). The page's code (web/tree_page.js over
// web/solver.js) recomputes the global weights as the reader moves a node's
// weight (its siblings keep their proportions) or a judgment inside a node
// (the node's least-squares weights solved again).
//
// What a test can drive: input[type=range][data-node="NAME"] on every node
// with siblings (its local weight), input[type=range]
// [data-node-judgment="NODE/A:B"] on every compared pair of a node (log2 of
// the pair's combined A:B ratio), [data-alternative="NAME"] with
// data-global-weight and data-rank, and [data-action="reset"]. The
// intervals and rank probabilities come from the draws of the file's
// judgments and stay as written.
#pragma once

#include <string>

#include "tree/hierarchy.h"
#include "tree/tree_analysis.h"

namespace choice {

// The whole page; date as explain/page.h's pageDate gives it.
std::string treePage(const Hierarchy& h, const TreeAnalysis& analysis, const std::string& date);

}  // namespace choice
