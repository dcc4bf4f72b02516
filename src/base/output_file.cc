// Output files written complete or not at all.
#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace choice {

namespace {

// Where a file of the set stands between the two phases.
struct Pending {
  std::string target;  // the file to replace, symbolic links followed
  std::string temp;    // the temporary file beside it; empty when in place
};

std::string failure(const std::string& path, int error_number) {
  return "cannot write '" + path + "': " + std::strerror(error_number);
}

// The file a path leads to once symbolic links are followed, even a link
// that points to nowhere yet (whose target the write then creates). A loop of
// links stops after 40 steps, as the kernel does, and the open fails later.
std::string followLinks(const std::string& path) {
  std::filesystem::path at(path);
  for (int step = 0; step < 40; ++step) {
    struct stat info;
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) break;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at.string();
}

// A name that no other run picks at the same moment: the process, a counter
// and the clock, in hexadecimal.
std::string temporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path path(target);
  const unsigned long long mix =
      (static_cast<unsigned long long>(::getpid()) << 32) ^
      (static_cast<unsigned long long>(counter.fetch_add(1)) << 20) ^
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%06llx", mix & 0xffffffULL);
  std::filesystem::path temp = path.parent_path() / ("." + path.filename().string() + suffix);
  return temp.string();
}

// Writes all of content to fd, going on after a signal or a short write.
// 0 on success, else the error number.
int writeAll(int fd, std::string_view content) {
  const char* at = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes a target that is not a regular file where it is: a rename would
// put a regular file in place of the device or the pipe.
int writeInPlace(const std::string& target, std::string_view content) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int written = writeAll(fd, content);
  const int closed = ::close(fd) == 0 ? 0 : errno;
  return written != 0 ? written : closed;
}

// Writes content to a new temporary file beside target, flushed to the disk
// and closed. 0 on success (pending->temp then names the file), else the
// error number, with nothing left behind.
int writeTemporary(const std::string& target, std::string_view content, const struct stat* old,
                   Pending* pending) {
  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temporaryName(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  // The replaced file's permissions carry over; failing to copy them (a
  // file system without them) is no reason to lose the output.
  if (old != nullptr) (void)::fchmod(fd, old->st_mode & 07777);
  int error = writeAll(fd, content);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  pending->temp = temp;
  return 0;
}

// The first phase for one file: its content in a temporary file, or, for a
// target that is not a regular file, nothing yet.
int prepare(const std::string& path, std::string_view content, Pending* pending) {
  pending->target = followLinks(path);
  struct stat info;
  if (::stat(pending->target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return 0;
    return writeTemporary(pending->target, content, &info, pending);
  }
  if (errno != ENOENT) return errno;
  return writeTemporary(pending->target, content, nullptr, pending);
}

// The second phase: the temporary file renamed over the target, or the
// target written in place.
int commit(const Pending& pending, std::string_view content) {
  if (pending.temp.empty()) return writeInPlace(pending.target, content);
  if (::rename(pending.temp.c_str(), pending.target.c_str()) != 0) {
    const int error = errno;
    ::unlink(pending.temp.c_str());
    return error;
  }
  return 0;
}

// An existing file that is not a regular file (a device, a pipe).
bool isSpecialFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

void removeTemporaries(const std::vector<Pending>& pending, std::size_t from) {
  for (std::size_t i = from; i < pending.size(); ++i)
    if (!pending[i].temp.empty()) ::unlink(pending[i].temp.c_str());
}

}  // namespace

bool writeWholeFile(const std::string& path, std::string_view content, std::string* error) {
  Pending pending;
  int failed = prepare(path, content, &pending);
  if (failed == 0) failed = commit(pending, content);
  if (failed == 0) return true;
  *error = failure(path, failed);
  return false;
}

bool writeWholeFiles(const std::vector<OutputFile>& files, std::string* error) {
  std::vector<Pending> pending(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int failed = prepare(files[i].path, files[i].content, &pending[i]);
    if (failed != 0) {
      removeTemporaries(pending, 0);
      *error = failure(files[i].path, failed);
      return false;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int failed = commit(pending[i], files[i].content);
    if (failed != 0) {
      removeTemporaries(pending, i + 1);
      *error = failure(files[i].path, failed);
      return false;
    }
  }
  return true;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool sameOutputPath(const std::string& a, const std::string& b) {
  if (sameFile(a, b)) return true;
  // Absolute first: of a relative path none of whose parts exists,
  // weakly_canonical gives back a relative path ("x.json", but "./x.json"
  // becomes absolute).
  const auto place = [](const std::string& path, std::error_code& ec) {
    const std::filesystem::path absolute = std::filesystem::absolute(followLinks(path), ec);
    return ec ? absolute : std::filesystem::weakly_canonical(absolute, ec);
  };
  std::error_code ec_a;
  std::error_code ec_b;
  const std::filesystem::path place_a = place(a, ec_a);
  const std::filesystem::path place_b = place(b, ec_b);
  return !ec_a && !ec_b && place_a == place_b;
}

std::string outputClash(const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string& output = outputs[i];
    if (isSpecialFile(output)) continue;
    for (const std::string& input : inputs) {
      if (sameFile(output, input))
        return "the output '" + output + "' is the input file '" + input +
               "'; writing it would destroy the input: choose another path";
    }
    for (std::size_t k = 0; k < i; ++k) {
      if (sameOutputPath(outputs[k], output))
        return "the outputs '" + outputs[k] + "' and '" + output +
               "' are the same file: give each its own path";
    }
  }
  return "";
}

}  // namespace choice
