// The machine-readable outputs of choice-tree, each built as text: one JSON
// document and the CSV tables.
//
//   global.csv       rank,name,global_weight,ci_low,ci_high,p_first
//   local.csv        node,parent,name,local_weight,global_weight
//   nodes.csv        node,parent,children,judgments,index_deg,saaty_cr,gci,sigma_log2
//   sensitivity.csv  node,weight,stays_from,stays_to,below_winner,above_winner
//   ranks.csv        name,rank,probability          (ranks 1 to 20)
//   flip.csv         node,a,b,stated,to,change_log2 (one row)
//
// local.csv has one row per node and child: `node` the node whose
// comparisons gave the weight, `global_weight` the child's share of the goal
// along that path (in ideal mode the alternatives' shares are normalised as
// their global weights are). `judgments` counts the compared pairs. A value
// that is absent or "none" is an empty cell; numbers are written in the
// shortest form that reads back to the same double. In JSON such values
// are null.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tree/hierarchy.h"
#include "tree/tree_analysis.h"

namespace choice {

// top: the alternatives (best first) whose lines the sensitivity charts of
// the JSON document carry (0: all).
std::string treeJson(const Hierarchy& h, const TreeAnalysis& a, int top);

// The CSV tables as (file name, content), in the order listed above.
std::vector<std::pair<std::string, std::string>> treeCsvFiles(const Hierarchy& h,
                                                              const TreeAnalysis& a);

}  // namespace choice
