// The memory a process may use: the smallest of its address-space and data
// limits, the memory limit of its control group and the physical memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace choice {

// Where the limit in force comes from.
enum class MemoryLimitSource { kPhysicalMemory, kAddressSpace, kDataSegment, kControlGroup };

struct MemoryLimit {
  std::uint64_t bytes = UINT64_MAX;
  MemoryLimitSource source = MemoryLimitSource::kPhysicalMemory;
};

// The limit of the calling process now: resourceMemoryLimit and the memory
// limit of its control groups, whose files take about half a millisecond to
// read (mountinfo above all).
MemoryLimit processMemoryLimit();

// The limits that take no more than a system call each: the address-space
// and data limits (getrlimit) and the physical memory (sysconf).
MemoryLimit resourceMemoryLimit();

// How the limit reads in a message: "address-space limit", ...
const char* limitName(MemoryLimitSource source);

// The contents of a file, or nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

// The smallest memory limit of the process's control groups, reading the
// files through read: /proc/self/cgroup names the group of every hierarchy,
// /proc/self/mountinfo where the hierarchies are mounted; then memory.max
// (version 2) or memory.limit_in_bytes (version 1, the memory controller)
// of the group and of every group above it up to the mount point, since the
// limit of an enclosing group binds as well. Nothing when no group has a
// limit or the files are missing.
std::optional<std::uint64_t> controlGroupMemoryLimit(const FileReader& read);

// The value of a limit file: a number of bytes, or nothing for "max" and
// anything that is not a plain number. Surrounding white space is ignored.
std::optional<std::uint64_t> parseMemoryLimitValue(std::string_view text);

}  // namespace choice
