// Reading files whole: regular files, a pipe read in chunks, a device that
// never ends stopped at the cap, a huge regular file refused by its size
// before a byte is read, and the failures with their reasons.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/whole_file.h"
#include "unit/scratch_folder.h"

namespace choice {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty()) << std::strerror(errno);
    dir_ = scratch_.path();
  }
  std::string path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  choice_testing::ScratchFolder scratch_;  // removed with the test
  std::string dir_;
};

TEST_F(WholeFileTest, RegularFilesReadWithEveryByte) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 256);  // NUL bytes too
  for (const std::string& text : {std::string(), std::string("a\0b", 3), bytes}) {
    std::ofstream(path("f"), std::ios::binary | std::ios::trunc) << text;
    const FileText file = readWholeFile(path("f"), text.size());
    EXPECT_EQ(file.outcome, ReadOutcome::kRead) << text.size();
    EXPECT_EQ(file.text, text) << text.size();
  }
  // One byte more than the cap is refused.
  EXPECT_EQ(readWholeFile(path("f"), bytes.size() - 1).outcome, ReadOutcome::kTooLarge);
}

// A regular file says its size: one of a terabyte (sparse, so it takes no
// room) is refused at once instead of read.
TEST_F(WholeFileTest, HugeRegularFileIsRefusedByItsSize) {
  const int fd = ::open(path("huge").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const bool grown = ::ftruncate(fd, off_t{1} << 40) == 0;
  ::close(fd);
  if (!grown) GTEST_SKIP() << "no sparse file of 1 TiB here: " << std::strerror(errno);
  const FileText file = readWholeFile(path("huge"), std::uint64_t{1} << 30);
  EXPECT_EQ(file.outcome, ReadOutcome::kTooLarge);
  EXPECT_TRUE(file.text.empty());
}

TEST_F(WholeFileTest, EndlessDeviceStopsAtTheCap) {
  const FileText file = readWholeFile("/dev/zero", std::uint64_t{1} << 20);
  EXPECT_EQ(file.outcome, ReadOutcome::kTooLarge);
  EXPECT_TRUE(file.text.empty());
}

// A pipe has no size: its text comes in chunks, all of it.
TEST_F(WholeFileTest, PipeIsReadToItsEnd) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0) << std::strerror(errno);
  std::string text;
  for (int i = 0; i < 30000; ++i) text += std::to_string(i) + ";";
  std::thread writer([&] { std::ofstream(path("fifo"), std::ios::binary) << text; });
  const FileText file = readWholeFile(path("fifo"), text.size());
  writer.join();
  EXPECT_EQ(file.outcome, ReadOutcome::kRead);
  EXPECT_EQ(file.text, text);

  // The reader stops and closes the pipe early: the writer's writes then
  // fail instead of ending the test with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::thread again([&] { std::ofstream(path("fifo"), std::ios::binary) << text; });
  EXPECT_EQ(readWholeFile(path("fifo"), 1000).outcome, ReadOutcome::kTooLarge);
  again.join();
}

TEST_F(WholeFileTest, FailuresSayWhy) {
  std::ofstream(path("plain")) << "x";
  const struct {
    std::string path;
    ReadOutcome outcome;
    int error_number;
  } cases[] = {
      {path("missing"), ReadOutcome::kCannotOpen, ENOENT},
      {path("plain/below"), ReadOutcome::kCannotOpen, ENOTDIR},
      {dir_, ReadOutcome::kDirectory, 0},
  };
  for (const auto& c : cases) {
    const FileText file = readWholeFile(c.path, 100);
    EXPECT_EQ(file.outcome, c.outcome) << c.path;
    EXPECT_EQ(file.error_number, c.error_number) << c.path;
  }
}

}  // namespace
}  // namespace choice
