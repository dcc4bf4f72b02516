// The memory limit of the process: resource limits, control groups and the
// size of the physical memory.
#include "base/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/whole_file.h"

namespace choice {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// mountinfo writes blanks, tabs, line ends and backslashes in paths as
// three octal digits after a backslash ("/a\040b" is "/a b").
std::string unescape(std::string_view field) {
  std::string path;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      path.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                       (field[i + 3] - '0')));
      i += 3;
    } else {
      path.push_back(field[i]);
    }
  }
  return path;
}

// One hierarchy the process belongs to: the path of its group, as
// /proc/self/cgroup gives it, and the file that holds a group's limit.
struct Membership {
  std::string path;
  const char* limitFile;
};

// The directory of the group under a mount of its hierarchy that shows the
// part of the tree below root at mountPoint (without a final '/'); nothing
// when the group lies outside that part (a path through "..", as a group
// outside the process's cgroup namespace reads, or one not below root).
std::optional<std::string> groupDirectory(const std::string& root, const std::string& mountPoint,
                                          const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  for (std::string_view piece : split(path, '/'))
    if (piece == "..") return std::nullopt;
  std::string below;
  if (root == "/") {
    below = path;
  } else if (path == root) {
    below = "/";
  } else if (path.compare(0, root.size(), root) == 0 && path.size() > root.size() &&
             path[root.size()] == '/') {
    below = path.substr(root.size());
  } else {
    return std::nullopt;
  }
  while (!below.empty() && below.back() == '/') below.pop_back();
  return mountPoint + below;
}

// The smallest limit of the group in directory and the groups above it, up
// to and including the mount point.
std::optional<std::uint64_t> smallestLimitUpwards(const FileReader& read, std::string directory,
                                                  std::size_t mountPointSize,
                                                  const char* limitFile) {
  std::optional<std::uint64_t> smallest;
  while (true) {
    if (const std::optional<std::string> text = read(directory + "/" + limitFile)) {
      const std::optional<std::uint64_t> limit = parseMemoryLimitValue(*text);
      if (limit && (!smallest || *limit < *smallest)) smallest = limit;
    }
    if (directory.size() <= mountPointSize) return smallest;
    directory.erase(directory.rfind('/'));
  }
}

// The system's files of limits and mounts are small; 16 MiB leaves room for
// the mount table of any machine.
std::optional<std::string> readFile(const std::string& path) {
  FileText file = readWholeFile(path, std::uint64_t{16} << 20);
  if (file.outcome != ReadOutcome::kRead) return std::nullopt;
  return std::move(file.text);
}

}  // namespace

std::optional<std::uint64_t> parseMemoryLimitValue(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (__builtin_mul_overflow(value, 10u, &value) ||
        __builtin_add_overflow(value, static_cast<unsigned>(c - '0'), &value))
      return UINT64_MAX;
  }
  return value;
}

std::optional<std::uint64_t> controlGroupMemoryLimit(const FileReader& read) {
  const std::optional<std::string> groups = read("/proc/self/cgroup");
  const std::optional<std::string> mounts = read("/proc/self/mountinfo");
  if (!groups || !mounts) return std::nullopt;

  // Lines "hierarchy:controllers:path": "0::/path" is the unified
  // (version 2) hierarchy; a version 1 hierarchy lists its controllers.
  std::optional<Membership> unified;
  std::optional<Membership> memory;
  for (std::string_view line : split(*groups, '\n')) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (line.substr(0, first) == "0" && controllers.empty()) {
      unified = Membership{path, "memory.max"};
    } else {
      for (std::string_view controller : split(controllers, ','))
        if (controller == "memory") memory = Membership{path, "memory.limit_in_bytes"};
    }
  }

  // Lines "id parent major:minor root mount-point options [tags] - type
  // source super-options".
  std::optional<std::uint64_t> smallest;
  for (std::string_view line : split(*mounts, '\n')) {
    const std::vector<std::string_view> fields = split(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (dash - fields.begin() < 5 || fields.end() - dash < 4) continue;
    const std::string_view type = dash[1];
    const std::vector<std::string_view> options = split(dash[3], ',');
    const Membership* member = nullptr;
    if (type == "cgroup2" && unified) {
      member = &*unified;
    } else if (type == "cgroup" && memory &&
               std::find(options.begin(), options.end(), "memory") != options.end()) {
      member = &*memory;
    }
    if (member == nullptr) continue;
    std::string mountPoint = unescape(fields[4]);
    while (!mountPoint.empty() && mountPoint.back() == '/') mountPoint.pop_back();
    const std::optional<std::string> directory =
        groupDirectory(unescape(fields[3]), mountPoint, member->path);
    if (!directory) continue;
    const std::optional<std::uint64_t> limit =
        smallestLimitUpwards(read, *directory, mountPoint.size(), member->limitFile);
    if (limit && (!smallest || *limit < *smallest)) smallest = limit;
  }
  return smallest;
}

MemoryLimit processMemoryLimit() {
  MemoryLimit limit = resourceMemoryLimit();
  if (const std::optional<std::uint64_t> group = controlGroupMemoryLimit(readFile)) {
    if (*group < limit.bytes) limit = {*group, MemoryLimitSource::kControlGroup};
  }
  return limit;
}

MemoryLimit resourceMemoryLimit() {
  MemoryLimit limit;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    limit.bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  const auto consider = [&limit](std::uint64_t bytes, MemoryLimitSource source) {
    if (bytes < limit.bytes) limit = {bytes, source};
  };
  rlimit r{};
  if (getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
    consider(r.rlim_cur, MemoryLimitSource::kAddressSpace);
  if (getrlimit(RLIMIT_DATA, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
    consider(r.rlim_cur, MemoryLimitSource::kDataSegment);
  return limit;
}

const char* limitName(MemoryLimitSource source) {
  switch (source) {
    case MemoryLimitSource::kAddressSpace:
      return "address-space limit";
    case MemoryLimitSource::kDataSegment:
      return "data-segment limit";
    case MemoryLimitSource::kControlGroup:
      return "memory limit of its control group";
    case MemoryLimitSource::kPhysicalMemory:
      break;
  }
  return "physical memory";
}

}  // namespace choice
