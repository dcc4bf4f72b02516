// The sizes from which the steps that can share their work with a second
// core do so, in one table. Below them starting a helper thread costs about
// as much as the work it would take over (a thread start is worth sorting a
// few thousand elements); the figures were measured with bench/run.sh and
// are tuned together here.
#pragma once

#include <cstddef>

namespace choice {

struct TwoCoreThresholds {
  // A project text checked and loaded in two pieces (bytes of text).
  std::size_t load_bytes;
  // Ratio statements sorted and merged in two halves (statements).
  std::size_t statement_order;
  // Ratio statements read into pairs in two halves (statements).
  std::size_t ratio_reading;
  // Parallel arcs merged in two ranges of keys (arcs).
  std::size_t arc_merge;
  // Adjacency lists and divergences filled by two threads (arcs).
  std::size_t topology;
  // A long list printed as two texts (elements).
  std::size_t list_print;
  // A sort in two halves merged in place (elements).
  std::size_t sort;
  // A sparse Laplacian's product with a vector in two halves (nonzeros).
  std::size_t sparse_product;
};

inline constexpr TwoCoreThresholds kTwoCores = {
    std::size_t{1} << 20,  // load_bytes
    std::size_t{1} << 15,  // statement_order
    32768,                 // ratio_reading
    65536,                 // arc_merge
    65536,                 // topology
    65536,                 // list_print
    65536,                 // sort
    std::size_t{1} << 17,  // sparse_product
};

}  // namespace choice
