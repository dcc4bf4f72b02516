// Counting the pairs of ratio statements, the memory estimate of a run and
// the messages of a run that does not fit in memory.
#include "model/memory_budget.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string_view>

#include "base/stop.h"
#include "base/text_pieces.h"

namespace choice {
namespace {

std::uint64_t addSaturated(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

std::uint64_t mulSaturated(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// The most characters a string holds in its own buffer (15 in the GNU
// library).
const std::size_t kInPlace = std::string().capacity();

// The heap block that a string of this length takes in the GNU C library's
// allocator: none within the string's own buffer; otherwise the characters
// and the terminating zero plus the allocator's 8-byte header, rounded up to
// 16 bytes, at least 32.
std::uint64_t nameHeapBytes(std::size_t length) {
  if (length <= kInPlace) return 0;
  const std::uint64_t block = (static_cast<std::uint64_t>(length) + 1 + 8 + 15) / 16 * 16;
  return block < 32 ? 32 : block;
}

// The peak memory of a run, measured as the peak address space (VmPeak,
// read until the run ends; the peak resident memory is a little less) of
// whole runs of one ratio statement over n alternatives with names of up to
// 5 characters (choice_gen --shape full):
//
//     n       pairs     peak (KiB)   bytes per pair beyond 8 MiB
//   1000     499500        96564        181
//   2000    1999000       364916        183
//   4000    7998000      1499016        191
//   8000   31996000      5731124        183
//
// 4 statements of 2000 alternatives over different names (4 components)
// take about 147 bytes per pair. A pair costs its cell while the ratios are
// multiplied (PairRatios: 9 bytes in a table of every pair of names, about
// 60 where the pairs are hashed), its arc in the project model and in the
// flow (head, tail and flow arrays, copied on the way), the flow's topology
// and spanning forest and the component solve. Every name is kept once, not
// per pair: 2000 alternatives with 200-character names peak at 382656 KiB.
// The worked example peaks at 6.5 MB of address space.
//
// kBytesPerPair and nameBytes were measured when every pair also held a
// tree node with copies of both its names (112 bytes, and a heap block per
// copy of a name longer than a string's own buffer): 273 to 303 bytes per
// pair, and 1475824 KiB for the 200-character names. The estimate keeps
// them, so that the runs it refuses and the sizes its messages name stay as
// they were; it now lies above every run measured, by about half for short
// names and more for long ones.
//
// Costs that grow with the length of the text rather than with the pairs
// are left out: statements, vertices and components take up to about 100
// bytes per byte of text (500,000 separate pairs of alternatives, 23 MB of
// text, 2.1 GiB). They never outgrow the file the way pairs do, and a run
// that runs out of memory on them ends with the out-of-memory message.
constexpr std::uint64_t kBaseBytes = std::uint64_t{8} << 20;
constexpr std::uint64_t kBytesPerPair = 290;

}  // namespace

std::uint64_t pairsOf(std::uint64_t n) {
  if (n < 2) return 0;
  // One of n and n - 1 is even: halve that one first, so that only the
  // product can overflow.
  return n % 2 == 0 ? mulSaturated(n / 2, n - 1) : mulSaturated(n, (n - 1) / 2);
}

PairCount countPairs(const std::multimap<std::string, std::string>& statements) {
  return countPairs(RatioStatements::fromMultimap(statements));
}

PairCount countPairs(const RatioStatements& statements) {
  // Equal name lists stand next to each other in order: each list's pairs
  // are kept once however often it is given, but stepped through every time.
  PairCount count;
  for (std::size_t k = 0; k < statements.size();) {
    const std::string_view names = statements[k].first;
    std::uint64_t repeats = 0;
    for (; k < statements.size() && statements[k].first == names; ++k) ++repeats;

    // The names as the aggregation cuts them at ':' ("a:b:" has two). In a
    // list no longer than a string's own buffer no name can be longer.
    std::uint64_t n = 0;
    std::uint64_t heap = 0;
    if (names.size() <= kInPlace) {
      if (!names.empty())
        n = static_cast<std::uint64_t>(std::count(names.begin(), names.end(), ':')) +
            (names.back() == ':' ? 0 : 1);
    } else {
      forEachPiece(names, ':', [&](std::string_view name) {
        ++n;
        heap = addSaturated(heap, nameHeapBytes(name.size()));
      });
    }
    const std::uint64_t pairs = pairsOf(n);
    count.visited = addSaturated(count.visited, mulSaturated(pairs, repeats));
    count.kept = addSaturated(count.kept, pairs);
    // Every name is one end of n - 1 pairs.
    if (n >= 2) count.nameBytes = addSaturated(count.nameBytes, mulSaturated(heap, n - 1));
  }
  return count;
}

std::uint64_t runMemoryEstimate(const PairCount& count) {
  return addSaturated(addSaturated(kBaseBytes, mulSaturated(count.kept, kBytesPerPair)),
                      count.nameBytes);
}

void checkPairBudget(const PairCount& count, const MemoryLimit& limit, std::ostream& out) {
  const std::uint64_t need = runMemoryEstimate(count);
  if (need > limit.bytes) {
    out << "  Too many comparisons: " << count.kept << " pairs would need about "
        << approximateSize(need) << " of memory\n"
        << "    - this process may use about " << approximateSize(limit.bytes) << " ("
        << limitName(limit.source) << ")\n";
    stopRun();
  }
  if (count.visited > kMaxVisitedPairs) {
    out << "  Too many comparisons: the ratio statements make " << count.visited << " pairs\n"
        << "    - one run compares at most " << kMaxVisitedPairs << " pairs\n";
    stopRun();
  }
}

void checkPairBudget(const PairCount& count, std::ostream& out) {
  const bool small = runMemoryEstimate(count) <= kSmallRunBytes;
  checkPairBudget(count, small ? resourceMemoryLimit() : processMemoryLimit(), out);
}

std::uint64_t projectTextBudget(std::uint64_t knownSize) {
  const bool small = knownSize <= kSmallRunBytes / kBytesPerTextByte;
  const MemoryLimit limit = small ? resourceMemoryLimit() : processMemoryLimit();
  return limit.bytes / kBytesPerTextByte;
}

std::string approximateSize(std::uint64_t bytes) {
  // Rounded to the nearest unit; halves go up.
  const auto rounded = [bytes](std::uint64_t unit) {
    return bytes / unit + (bytes % unit >= unit / 2 ? 1 : 0);
  };
  constexpr std::uint64_t kKB = 1000;
  constexpr std::uint64_t kMB = 1000 * kKB;
  constexpr std::uint64_t kGB = 1000 * kMB;
  if (rounded(kGB / 10) >= 100) return std::to_string(rounded(kGB)) + " GB";
  if (rounded(kMB) >= 1000) {
    const std::uint64_t tenths = rounded(kGB / 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
  }
  if (rounded(kKB) >= 1000) return std::to_string(rounded(kMB)) + " MB";
  return std::to_string(rounded(kKB)) + " KB";
}

void stopOutOfMemory(std::ostream& out) {
  // The message is written from literals: a stream whose output failed
  // while memory ran out is made good again first.
  out.clear();
  out << "\n  Not enough memory to finish the run\n";
  try {
    const MemoryLimit limit = processMemoryLimit();
    out << "    - this process may use about " << approximateSize(limit.bytes) << " ("
        << limitName(limit.source) << ")\n";
  } catch (const std::exception&) {
    // Memory is still short: the first line has to do.
  }
  stopRun();
}

namespace {

std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void terminateOutOfMemory() {
  if (const std::exception_ptr thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      stopOutOfMemory(std::cout);
    } catch (const std::length_error&) {
      stopOutOfMemory(std::cout);
    } catch (...) {
    }
  }
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();  // what std::terminate does when no handler was set
}

}  // namespace

void installOutOfMemoryTerminate() {
  const std::terminate_handler previous = std::set_terminate(terminateOutOfMemory);
  if (previous != terminateOutOfMemory) previousTerminate = previous;
}

}  // namespace choice
