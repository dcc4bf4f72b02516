// The memory budget of a run: pair counts, the refusal of runs that would
// not fit, and the end of a run that runs out of memory.
#include "model/memory_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "unit/child_run.h"

namespace {

using choice::countPairs;
using choice::MemoryLimit;
using choice::MemoryLimitSource;
using choice::PairCount;
using Statements = std::multimap<std::string, std::string>;

// "a0:a1:...:a<n-1>" with every name padded to at least width characters.
std::string names(int n, char prefix = 'a', std::size_t width = 0) {
  std::string text;
  // The index makes each name distinct, and the 'x' padding keeps it so because it adds no digits:
  // names(3) gives "a0:a1:a2" and names(2, 'a', 4) gives "a0xx:a1xx". A name already as long as
  // width stays unpadded, and n = 0 gives an empty string.
  for (int i = 0; i < n; ++i) {
    std::string name = prefix + std::to_string(i);
    if (name.size() < width) name.append(width - name.size(), 'x');
    text += (i > 0 ? ":" : "") + name;
  }
  return text;
}

// The last rows sit on both sides of the 64-bit limit. One name more than 6074001000 adds another
// 6074001000 pairs, which passes UINT64_MAX, so the result must stay at that maximum instead of
// wrapping round to a small count.
TEST(PairsOf, IsNChooseTwoAndSaturates) {
  static const struct {
    std::uint64_t n;
    std::uint64_t pairs;
  } cases[] = {
      {0, 0},
      {1, 0},
      {2, 1},
      {3, 3},
      {2000, 1999000},
      {20000, 199990000},
      {std::uint64_t{1} << 32, 9223372034707292160u},  // n(n-1) alone would not fit
      {6074001000, 18446744070963499500u},             // the largest that fits
      {6074001001, UINT64_MAX},
      {UINT64_MAX, UINT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(choice::pairsOf(c.n), c.pairs) << c.n;
}

// A statement adds its pairs to visited each time it occurs, but to kept once per distinct left
// side. Three statements for A:B:C make 3 * 3 = 9 visited pairs and 3 kept ones. The left side is
// compared as text, so C:B:A counts as a new list. The numbers on the right play no part, which is
// why the long lists can leave them empty.
TEST(CountPairs, CountsVisitedAndKeptPairs) {
  static const struct {
    const char* what;
    Statements statements;
    std::uint64_t visited;
    std::uint64_t kept;
  } cases[] = {
      {"no statements", {}, 0, 0},
      {"one pair", {{"A:B", "2:1"}}, 1, 1},
      {"three alternatives", {{"A:B:C", "4:2:1"}}, 3, 3},
      {"a trailing ':' adds no name", {{"A:B:", "2:1:"}}, 1, 1},
      {"a single name", {{"A", "1"}}, 0, 0},
      {"one list given three times is kept once",
       {{"A:B:C", "4:2:1"}, {"A:B:C", "1:2:4"}, {"A:B:C", "3:2:1"}},
       9,
       3},
      {"lists sharing a pair count it twice", {{"A:B:C", "3:2:1"}, {"A:B:D", "3:2:1"}}, 6, 6},
      {"the same names in another order are another list",
       {{"A:B:C", "3:2:1"}, {"C:B:A", "1:2:3"}},
       6,
       6},
      {"twenty thousand alternatives", {{names(20000), ""}}, 199990000, 199990000},
      {"twenty thousand alternatives, twice",
       {{names(20000), ""}, {names(20000), ""}},
       399980000,
       199990000},
  };
  for (const auto& c : cases) {
    const PairCount count = countPairs(c.statements);
    EXPECT_EQ(count.visited, c.visited) << c.what;
    EXPECT_EQ(count.kept, c.kept) << c.what;
  }
}

TEST(CountPairs, CountsTheCopiesOfLongNames) {
  // Short names live inside their strings; every kept pair copies its two
  // names, so long names add at least their characters and terminating
  // zeros once per pair and name, and at most a block header and rounding.
  EXPECT_EQ(countPairs({{names(300), ""}}).nameBytes, 0u);
  static const struct {
    int n;
    std::size_t width;
    int repeats;
  } cases[] = {{2, 100, 1}, {300, 40, 1}, {300, 200, 1}, {300, 200, 5}, {1000, 1000, 1}};
  for (const auto& c : cases) {
    Statements statements;
    // The multimap keeps equal keys, so the repeats really reach countPairs as separate
    // statements.
    for (int r = 0; r < c.repeats; ++r) statements.emplace(names(c.n, 'a', c.width), "");
    const PairCount count = countPairs(statements);
    // Repeats are left out here on purpose, since names are copied for kept pairs. For 300 names
    // of 200 characters, given once or five times, that is 2 * 44850 = 89700 copies, so nameBytes
    // must lie between 89700 * 201 and 89700 * 224.
    const std::uint64_t copies = 2 * choice::pairsOf(static_cast<std::uint64_t>(c.n));
    EXPECT_GE(count.nameBytes, copies * (c.width + 1)) << c.n << " x " << c.width;
    EXPECT_LE(count.nameBytes, copies * (c.width + 1 + 8 + 15)) << c.n << " x " << c.width;
  }
}

TEST(RunMemoryEstimate, GrowsWithThePairsAndTheNames) {
  const PairCount small{1, 1, 0};
  const PairCount large{199990000, 199990000, 0};
  const PairCount named{199990000, 199990000, 1000000000};
  // The factor is far below the ratio of the pair counts because the estimate has a fixed part:
  // one pair already needs about 8 MB in the budget cases below, while 199990000 pairs need about
  // 58 GB.
  EXPECT_GT(choice::runMemoryEstimate(large), 100 * choice::runMemoryEstimate(small));
  // Name bytes enter the estimate one for one, so the difference is exact.
  EXPECT_EQ(choice::runMemoryEstimate(named) - choice::runMemoryEstimate(large), 1000000000u);
  // The sum must saturate; a wrapped one could look small enough to pass the budget check.
  EXPECT_EQ(choice::runMemoryEstimate({UINT64_MAX, UINT64_MAX, UINT64_MAX}), UINT64_MAX);
}

TEST(CheckPairBudget, StopsRunsThatWouldNotFit) {
  // 20000 * 19999 / 2 pairs, from one statement of 20000 names.
  const PairCount wide{199990000, 199990000, 0};
  // This equals 538 statements of the same 2000 names, at 1999000 pairs each. 537 of them would
  // stay below the 1073741824 pairs a run may compare. Just 1999000 pairs are kept, so memory is
  // no obstacle and the visited count alone causes the refusal.
  const PairCount repeated{1075462000, 1999000, 0};
  static const struct {
    const char* what;
    PairCount count;
    MemoryLimit limit;
    const char* message;  // nullptr: the check returns
  } cases[] = {
      {"fits", {3, 3, 0}, {1u << 30, MemoryLimitSource::kAddressSpace}, nullptr},
      {"a statement of 20,000 alternatives under 4 GiB",
       wide,
       {4294967296u, MemoryLimitSource::kAddressSpace},
       "  Too many comparisons: 199990000 pairs would need about 58 GB of memory\n"
       "    - this process may use about 4.3 GB (address-space limit)\n"},
      {"the physical memory",
       wide,
       {25000000000u, MemoryLimitSource::kPhysicalMemory},
       "  Too many comparisons: 199990000 pairs would need about 58 GB of memory\n"
       "    - this process may use about 25 GB (physical memory)\n"},
      {"a control group",
       wide,
       {536870912u, MemoryLimitSource::kControlGroup},
       "  Too many comparisons: 199990000 pairs would need about 58 GB of memory\n"
       "    - this process may use about 537 MB (memory limit of its control group)\n"},
      {"a data limit",
       {1, 1, 0},
       {1000000u, MemoryLimitSource::kDataSegment},
       "  Too many comparisons: 1 pairs would need about 8 MB of memory\n"
       "    - this process may use about 1 MB (data-segment limit)\n"},
      {"a statement given too often",
       repeated,
       {25000000000u, MemoryLimitSource::kPhysicalMemory},
       "  Too many comparisons: the ratio statements make 1075462000 pairs\n"
       "    - one run compares at most 1073741824 pairs\n"},
      {"just the most pairs a run compares",
       {choice::kMaxVisitedPairs, 1999000, 0},
       {25000000000u, MemoryLimitSource::kPhysicalMemory},
       nullptr},
      {"memory is named first",
       {UINT64_MAX, 199990000, 0},
       {4294967296u, MemoryLimitSource::kAddressSpace},
       "  Too many comparisons: 199990000 pairs would need about 58 GB of memory\n"
       "    - this process may use about 4.3 GB (address-space limit)\n"},
  };
  for (const auto& c : cases) {
    // A refusal ends the process, so each check runs in a child. Status 99 means the check
    // returned and the child reached its end; a refusal gives 0.
    const ChildResult r =
        runInChild([&c] { choice::checkPairBudget(c.count, c.limit, std::cout); });
    ASSERT_TRUE(r.exited) << c.what;
    EXPECT_EQ(r.status, c.message == nullptr ? 99 : 0) << c.what;
    EXPECT_EQ(r.out, c.message == nullptr ? "" : c.message) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

TEST(CheckPairBudget, AnEstimateEqualToTheLimitFits) {
  const PairCount count{1999000, 1999000, 123456};
  // Taking the limit from the estimate itself puts the test exactly on the boundary: need bytes
  // must pass and need - 1 must be refused.
  const std::uint64_t need = choice::runMemoryEstimate(count);
  const ChildResult fits = runInChild([&] {
    choice::checkPairBudget(count, {need, MemoryLimitSource::kAddressSpace}, std::cout);
  });
  EXPECT_EQ(fits.status, 99);
  EXPECT_EQ(fits.out, "");
  const ChildResult over = runInChild([&] {
    choice::checkPairBudget(count, {need - 1, MemoryLimitSource::kAddressSpace}, std::cout);
  });
  EXPECT_EQ(over.status, 0);
  // rfind with position 0 can match at the start alone, so this is a prefix test. The size that
  // follows depends on the estimate and is left open.
  EXPECT_EQ(over.out.rfind("  Too many comparisons: 1999000 pairs would need about ", 0), 0u)
      << over.out;
}

// The unit is chosen after rounding: 999499 bytes read "999 KB", but 999500 would round to 1000 KB
// and so become "1 MB". Gigabytes carry one decimal until they round to 10, hence "9.9 GB" for
// 9949999999 and "10 GB" for 9950000000.
TEST(ApproximateSize, RoundsToDecimalUnits) {
  static const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 KB"},
      {499, "0 KB"},
      {500, "1 KB"},
      {999499, "999 KB"},
      {999500, "1 MB"},
      {268435456, "268 MB"},
      {999499999, "999 MB"},
      {999500000, "1.0 GB"},
      {1073741824, "1.1 GB"},
      {4294967296, "4.3 GB"},
      {9949999999, "9.9 GB"},
      {9950000000, "10 GB"},
      {55997200000, "56 GB"},
      {UINT64_MAX, "18446744074 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(choice::approximateSize(c.bytes), c.text) << c.bytes;
}

TEST(StopOutOfMemory, WritesTheMessageAndEndsWithStatusZero) {
  const ChildResult r = runInChild([] { choice::stopOutOfMemory(std::cout); });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  // The amount after this prefix varies with the machine, so the test fixes just the beginning and
  // the final newline.
  EXPECT_EQ(r.out.rfind("\n  Not enough memory to finish the run\n"
                        "    - this process may use about ",
                        0),
            0u)
      << r.out;
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(r.err, "");
}

TEST(StopOutOfMemory, WritesOnAStreamThatFailedBefore) {
  const ChildResult r = runInChild([] {
    // With badbit set, ordinary insertions into the stream write nothing, so the message has to
    // get out despite the state left by an earlier failure.
    std::cout.setstate(std::ios::badbit);
    choice::stopOutOfMemory(std::cout);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("\n  Not enough memory to finish the run\n", 0), 0u) << r.out;
}

void throwBadAlloc() { throw std::bad_alloc(); }
// Standard containers throw length_error when asked to grow beyond their maximum size, so it
// counts as running out of memory, just like bad_alloc.
void throwLengthError() { throw std::length_error("too long"); }
void throwRuntimeError() { throw std::runtime_error("other"); }

// An exception cannot leave here: it calls the terminate handler.
void callWithoutThrowing(void (*f)()) noexcept { f(); }

TEST(OutOfMemoryTerminate, EndsTheRunOnlyForAllocationFailures) {
  static const struct {
    const char* what;
    void (*thrower)();
    bool message;
  } cases[] = {
      {"bad_alloc", throwBadAlloc, true},
      {"length_error", throwLengthError, true},
      {"runtime_error", throwRuntimeError, false},
  };
  for (const auto& c : cases) {
    const ChildResult r = runInChild([&c] {
      // Installed inside the child, because a terminate handler holds for the whole process and
      // would otherwise stay in force for the test program.
      choice::installOutOfMemoryTerminate();
      callWithoutThrowing(c.thrower);
    });
    if (c.message) {
      ASSERT_TRUE(r.exited) << c.what;
      EXPECT_EQ(r.status, 0) << c.what;
      EXPECT_EQ(r.out.rfind("\n  Not enough memory to finish the run\n", 0), 0u) << c.what;
    } else {
      EXPECT_FALSE(r.exited) << c.what;  // the usual terminate: an abort
      EXPECT_NE(r.err.find("runtime_error"), std::string::npos) << c.what << r.err;
    }
  }
}

}  // namespace
