// Whole files read with a cap on their size.
#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/huge_pages.h"

namespace choice {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Reads from fd into text until text is full or the file ends; then text is
// cut to what was read. 0, or the errno of the read that failed. Goes on
// after a signal and after a short read.
int readInto(int fd, std::string* text, bool* ended) {
  std::size_t at = 0;
  while (at < text->size()) {
    const ssize_t n = ::read(fd, text->data() + at, text->size() - at);
    if (n < 0) {
      if (errno == EINTR) continue;
      text->resize(at);
      return errno;
    }
    if (n == 0) {
      *ended = true;
      break;
    }
    at += static_cast<std::size_t>(n);
  }
  text->resize(at);
  return 0;
}

// Reads the rest of fd in chunks until its end or until more than maxBytes
// bytes are in text. 0, or the errno of the read that failed.
int readChunks(int fd, std::uint64_t maxBytes, std::string* text, bool* tooLarge) {
  std::vector<char> chunk(kChunk);
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    text->append(chunk.data(), static_cast<std::size_t>(n));
    if (text->size() > maxBytes) {
      *tooLarge = true;
      return 0;
    }
  }
}

}  // namespace

FileText readWholeFile(const std::string& path, std::uint64_t maxBytes) {
  FileText file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.outcome = ReadOutcome::kCannotOpen;
    file.error_number = errno;
    return file;
  }
  struct stat info;
  bool tooLarge = false;
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    file.outcome = ReadOutcome::kDirectory;
  } else if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    tooLarge = true;
  } else {
    bool ended = false;
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
      // The size the file says, in one piece; the chunks then find whatever
      // it grew by.
      const std::size_t size = static_cast<std::size_t>(info.st_size);
      file.text.reserve(size);
      adviseHugePages(file.text.data(), size);
      file.text.resize(size);
      error = readInto(fd, &file.text, &ended);
    }
    if (error == 0 && !ended) error = readChunks(fd, maxBytes, &file.text, &tooLarge);
  }
  ::close(fd);
  if (file.outcome == ReadOutcome::kDirectory) return file;
  if (error != 0 || tooLarge) {
    file.outcome = error != 0 ? ReadOutcome::kReadError : ReadOutcome::kTooLarge;
    file.error_number = error;
    file.text = std::string();
  }
  return file;
}

}  // namespace choice
