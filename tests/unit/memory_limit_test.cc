// The memory limit of the process: the limit files of control groups read
// from text written in the test, and the resource limits of a child.
#include "base/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "unit/child_run.h"
#include "unit/sanitized_build.h"

namespace {

using choice::controlGroupMemoryLimit;
using choice::MemoryLimitSource;
using choice::parseMemoryLimitValue;

using Files = std::map<std::string, std::string>;

// A reader over files written in the test; every other path is missing.
choice::FileReader over(const Files& files) {
  // The map is captured by reference, so it has to outlive the reader. In the table test below it
  // does: the entries are static, and the reader lasts only for the one call it is passed to.
  return [&files](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    // A missing path gives nullopt rather than an empty string, so a test can tell a file that is
    // not there from one that is empty.
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
}

// Mount lines as /proc/self/mountinfo writes them.
const char kUnifiedMount[] =
    "25 30 0:23 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
// An ordinary file system, put before the control group mounts in several cases so that the lookup
// has to pass over a line of another type.
const char kRootMount[] = "30 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
// The type after the dash is "cgroup" here and in the cpu mount alike; the controller is named in
// the last field, "rw,memory".
const char kMemoryMount[] =
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
const char kCpuMount[] = "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";

// Blanks around the number and the line end are accepted; a sign, a unit or a second number makes
// the whole text no value. A number beyond 64 bits, such as the 23 digits below, is held at
// UINT64_MAX instead of wrapping round to a small limit.
TEST(MemoryLimitValue, Parses) {
  static const struct {
    const char* text;
    // Zero and nullopt are different results: "0" is a limit of no bytes, nullopt is no limit
    // read.
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"1073741824\n", 1073741824},
      {"  42 \n", 42},
      {"0\n", 0},
      {"9223372036854771712\n", 9223372036854771712u},  // version 1: no limit
      {"99999999999999999999999\n", UINT64_MAX},
      {"max\n", std::nullopt},  // version 2: no limit
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"-1\n", std::nullopt},
      {"12k\n", std::nullopt},
      {"1 2\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseMemoryLimitValue(c.text), c.value) << c.text;
}

// The group's path is taken relative to the root the mount shows, then looked up below the mount
// point and in each folder up to it. With the group /docker/abc/job and the mount root
// /docker/abc, the files are /sys/fs/cgroup/job/memory.max, which says max, and
// /sys/fs/cgroup/memory.max, whose 104857600 is the result.
TEST(ControlGroupLimit, FindsTheSmallestLimitOfTheGroupAndTheGroupsAboveIt) {
  static const struct {
    const char* what;
    // The whole file system the lookup sees. Files holding "1" are traps: a lookup that wrongly
    // read one would return 1, the smallest limit in the table.
    Files files;
    // Nullopt stands both for groups that all say max and for a group that cannot be located. The
    // version 1 value for no limit is still a number, and merely loses to the smaller 1073741824.
    std::optional<std::uint64_t> limit;
  } cases[] = {
      {"version 2: the group's own limit",
       {{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
        {"/proc/self/mountinfo", std::string(kRootMount) + kUnifiedMount},
        {"/sys/fs/cgroup/user.slice/app.scope/memory.max", "536870912\n"},
        {"/sys/fs/cgroup/user.slice/memory.max", "max\n"}},
       536870912},
      {"version 2: an enclosing group binds",
       {{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
        {"/proc/self/mountinfo", std::string(kRootMount) + kUnifiedMount},
        {"/sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
        {"/sys/fs/cgroup/user.slice/memory.max", "2147483648\n"}},
       2147483648},
      {"version 2: no limit anywhere",
       {{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
        {"/proc/self/mountinfo", std::string(kRootMount) + kUnifiedMount},
        {"/sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
        {"/sys/fs/cgroup/user.slice/memory.max", "max\n"}},
       std::nullopt},
      {"version 2 in a cgroup namespace: the group is the mount's root",
       {{"/proc/self/cgroup", "0::/\n"},
        {"/proc/self/mountinfo", kUnifiedMount},
        {"/sys/fs/cgroup/memory.max", "268435456\n"},
        {"/sys/fs/memory.max", "1\n"}},  // above the mount point: not read
       268435456},
      {"version 2 mounted from a group below the root of the hierarchy",
       {{"/proc/self/cgroup", "0::/docker/abc/job\n"},
        {"/proc/self/mountinfo", "40 30 0:23 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
        {"/sys/fs/cgroup/job/memory.max", "max\n"},
        {"/sys/fs/cgroup/memory.max", "104857600\n"}},
       104857600},
      {"a group outside the mount's part of the tree",
       {{"/proc/self/cgroup", "0::/other/job\n"},
        {"/proc/self/mountinfo", "40 30 0:23 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
        {"/sys/fs/cgroup/memory.max", "104857600\n"},
        {"/sys/fs/cgroup/other/job/memory.max", "1\n"}},
       std::nullopt},
      {"a group outside the process's cgroup namespace",
       {{"/proc/self/cgroup", "0::/../../sibling\n"},
        {"/proc/self/mountinfo", kUnifiedMount},
        {"/sys/fs/cgroup/memory.max", "104857600\n"}},
       std::nullopt},
      {"version 1: the memory controller's hierarchy, an enclosing group binds",
       {{"/proc/self/cgroup", "5:cpu,cpuacct:/job\n4:memory:/process_api/abc\n0::/\n"},
        {"/proc/self/mountinfo", std::string(kRootMount) + kCpuMount + kMemoryMount},
        {"/sys/fs/cgroup/memory/process_api/abc/memory.limit_in_bytes", "9223372036854771712\n"},
        {"/sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", "1073741824\n"},
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"/sys/fs/cgroup/cpu/job/memory.limit_in_bytes", "1\n"}},  // not the memory hierarchy
       1073741824},
      {"version 1: memory mounted together with other controllers",
       {{"/proc/self/cgroup", "3:cpu,memory:/job\n"},
        {"/proc/self/mountinfo",
         "35 31 0:32 / /sys/fs/cgroup/cpu,memory rw - cgroup cgroup rw,cpu,memory\n"},
        {"/sys/fs/cgroup/cpu,memory/job/memory.limit_in_bytes", "805306368\n"}},
       805306368},
      {"both versions: the smaller limit",
       {{"/proc/self/cgroup", "4:memory:/job\n0::/job\n"},
        {"/proc/self/mountinfo",
         std::string(kMemoryMount) +
             "41 31 0:38 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"},
        {"/sys/fs/cgroup/memory/job/memory.limit_in_bytes", "805306368\n"},
        {"/sys/fs/cgroup/unified/job/memory.max", "402653184\n"}},
       402653184},
      {"a mount point with a blank, written as \\040",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", "25 30 0:23 / /mnt/cg\\040root rw - cgroup2 cgroup2 rw\n"},
        {"/mnt/cg root/job/memory.max", "201326592\n"}},
       201326592},
      {"no memory hierarchy mounted",
       {{"/proc/self/cgroup", "4:memory:/job\n"},
        {"/proc/self/mountinfo", std::string(kRootMount) + kCpuMount},
        {"/sys/fs/cgroup/memory/job/memory.limit_in_bytes", "1\n"}},
       std::nullopt},
      {"no /proc/self/cgroup",
       {{"/proc/self/mountinfo", kUnifiedMount}, {"/sys/fs/cgroup/memory.max", "1\n"}},
       std::nullopt},
      {"lines that are not mount lines",
       {{"/proc/self/cgroup", "garbage\n0::/\n"},
        {"/proc/self/mountinfo", "\n- cgroup2\n1 2 3 - cgroup2 x y\n" + std::string(kUnifiedMount)},
        {"/sys/fs/cgroup/memory.max", "123456789\n"}},
       123456789},
  };
  for (const auto& c : cases) EXPECT_EQ(controlGroupMemoryLimit(over(c.files)), c.limit) << c.what;
}

// Each limit is set in a child of its own, so neither the test process nor the other case runs
// under it.
TEST(ProcessMemoryLimit, TakesAResourceLimitBelowEverythingElse) {
#ifdef CHOICE_TEST_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime reserves more address space than any limit set here";
#else
  // A limit of 200 MiB, below the physical memory and any control group of
  // a machine that builds this program.
  constexpr rlim_t kLimit = 200u << 20;
  static const struct {
    int resource;
    // Both cases use the same number of bytes, so only the source shows which limit was
    // recognised.
    MemoryLimitSource source;
  } cases[] = {
      {RLIMIT_AS, MemoryLimitSource::kAddressSpace},
      {RLIMIT_DATA, MemoryLimitSource::kDataSegment},
  };
  for (const auto& c : cases) {
    const ChildResult r = runInChild([&c] {
      const rlimit limit{kLimit, kLimit};
      // The exit status carries the result: 2 when the limit could not be set, 1 when the wrong
      // limit was found, 0 when bytes and source both match. _Exit skips the exit handlers
      // inherited from the test program.
      if (setrlimit(c.resource, &limit) != 0) std::_Exit(2);
      const choice::MemoryLimit found = choice::processMemoryLimit();
      std::_Exit(found.bytes == kLimit && found.source == c.source ? 0 : 1);
    });
    EXPECT_TRUE(r.exited && r.status == 0) << choice::limitName(c.source);
  }
#endif
}

// Only an upper bound can be checked, since a resource limit or control group on the machine may
// lie lower.
TEST(ProcessMemoryLimit, IsAtMostThePhysicalMemory) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 for a value it cannot tell, which the cast below would turn into a huge
  // bound that any result passes.
  ASSERT_GT(pages, 0);
  // Both factors are widened before multiplying: 2097152 pages of 4096 bytes are 8 GiB, too much
  // for a 32-bit long.
  EXPECT_LE(choice::processMemoryLimit().bytes,
            static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

}  // namespace
