// The memory budget of a run: a statement of n alternatives makes n(n-1)/2
// pairs, so a few hundred kilobytes of project text can ask for more memory
// than any machine has. The pairs are counted before any is made, and a run
// that could not hold them stops at once with a message; a run that still
// runs out of memory ends with a message too, never with an abort.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <new>
#include <string>

#include "base/memory_limit.h"
#include "model/ratio_statements.h"

namespace choice {

// n(n-1)/2, the pairs of a statement of n alternatives; the largest
// uint64 when that does not fit.
std::uint64_t pairsOf(std::uint64_t n);

// The pairs of a project's ratio statements.
struct PairCount {
  // Every pair of every statement: the pairs the aggregation steps through.
  std::uint64_t visited = 0;
  // The pairs of the different name lists, a list repeated counting once:
  // at least the pairs the aggregation keeps, one per ordered pair of names.
  // (Different lists sharing pairs, or a name repeated in one list, make it
  // larger than the pairs kept.)
  std::uint64_t kept = 0;
  // Heap memory of the copies of the names that the kept pairs would hold
  // in a map keyed by the pair of names: every pair its two names, and
  // names too long for the string's own buffer a heap block each. The run
  // keeps every name once; the estimate still counts the copies
  // (memory_budget.cc).
  std::uint64_t nameBytes = 0;
};

// Counts the pairs of ratio statements (names -> numbers, ':'-separated) in
// time linear in their text; sums saturate at the largest uint64.
PairCount countPairs(const RatioStatements& statements);
PairCount countPairs(const std::multimap<std::string, std::string>& statements);

// The peak memory of a whole run on a project whose statements give count.
std::uint64_t runMemoryEstimate(const PairCount& count);

// The most pairs one run steps through: about 45 s of aggregation for pairs
// met again on the development machine, more than a project of different
// pairs could ask for without some 310 GB of memory.
constexpr std::uint64_t kMaxVisitedPairs = std::uint64_t{1} << 30;

// Returns when a run on statements that give count fits: its estimate within
// limit, at most kMaxVisitedPairs pairs. Otherwise writes why to out
//   "  Too many comparisons: 199990000 pairs would need about 58 GB of memory"
//   "    - this process may use about 4.3 GB (address-space limit)"
// and ends the run (stopRun).
void checkPairBudget(const PairCount& count, const MemoryLimit& limit, std::ostream& out);

// Runs estimated at most this large are checked against the resource limits
// and the physical memory only: the control group's limit takes longer to
// read than a tenth of a small run, and a group that cannot give a process
// this much runs next to nothing anyway.
constexpr std::uint64_t kSmallRunBytes = std::uint64_t{64} << 20;

// checkPairBudget against the limit of this process (processMemoryLimit, or
// resourceMemoryLimit for a small run).
void checkPairBudget(const PairCount& count, std::ostream& out);

// What a byte of project text costs while it is read: the text itself, and
// up to twice as much again while its buffer grows. (The statements,
// vertices and components built from it take up to about 100 bytes per byte
// of text, but a typical project takes 4 to 5 in all: a run that outgrows
// the limit on them ends with the out-of-memory message, as it always did.
// Dividing the limit by the worst case would refuse projects that run, such
// as 43 MB of text under a 4 GB limit.)
constexpr std::uint64_t kBytesPerTextByte = 4;

// The most bytes of project text a run reads, so that an endless input stops
// before it takes all the memory there is: the limit in force divided by
// kBytesPerTextByte. The limit is taken as checkPairBudget takes it: the
// cheap resource limits when a text of knownSize bytes makes a small run,
// the process's whole limit otherwise (and for a text of unknown size, such
// as a pipe's, given as UINT64_MAX).
std::uint64_t projectTextBudget(std::uint64_t knownSize);

// Thrown by a reader whose text would need more memory than the process may
// use: caught where std::bad_alloc is, it ends the run with the same message.
class TextOverBudget : public std::bad_alloc {
 public:
  const char* what() const noexcept override {
    return "the project text needs more memory than the process may use";
  }
};

// "54 GB", "4.1 GB", "268 MB", "12 KB": bytes in decimal units, rounded,
// with one decimal between 1 and 10 GB.
std::string approximateSize(std::uint64_t bytes);

// Writes "  Not enough memory to finish the run" and, when it can still be
// found, the limit in force to out, and ends the run (stopRun). For a
// handler of std::bad_alloc: it allocates nothing before the message.
[[noreturn]] void stopOutOfMemory(std::ostream& out);

// A terminate handler that ends the run with stopOutOfMemory(std::cout) when
// the exception in flight is std::bad_alloc or std::length_error (thrown
// where no handler can catch it, as through a noexcept function), and hands
// everything else to the handler it replaced.
void installOutOfMemoryTerminate();

}  // namespace choice
