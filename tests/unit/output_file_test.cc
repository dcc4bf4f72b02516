// Output files: what a successful write leaves (the content, no temporary
// file, the old permissions, a symbolic link still a link), and what each
// failure leaves: a full device, a full file system, a folder that refuses
// new files, a folder that is not there; the old target always as it was.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/output_file.h"
#include "unit/scratch_folder.h"

namespace choice {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with everything in it at the end.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty()) << std::strerror(errno);
    dir_ = scratch_.path();
  }

  std::string path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  std::set<std::string> names() const { return namesIn(dir_); }

  static std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
      found.insert(entry.path().filename().string());
    return found;
  }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void put(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  choice_testing::ScratchFolder scratch_;  // removed with the test
  std::string dir_;
};

TEST_F(OutputFileTest, WritesNewAndReplacesOldLeavingNoTemporaryFile) {
  std::string error;
  const std::string big(3 << 20, 'x');  // more than one write call takes at once on some systems
  ASSERT_TRUE(writeWholeFile(path("p.txt"), "first", &error)) << error;
  EXPECT_EQ(read(path("p.txt")), "first");
  ASSERT_TRUE(writeWholeFile(path("p.txt"), big, &error)) << error;
  EXPECT_EQ(read(path("p.txt")), big);
  ASSERT_TRUE(writeWholeFile(path("p.txt"), "", &error)) << error;
  EXPECT_EQ(read(path("p.txt")), "");
  EXPECT_EQ(names(), std::set<std::string>{"p.txt"});
}

TEST_F(OutputFileTest, ReplacedFileKeepsItsPermissions) {
  put(path("p.txt"), "old");
  ASSERT_EQ(::chmod(path("p.txt").c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(writeWholeFile(path("p.txt"), "new", &error)) << error;
  struct stat info;
  ASSERT_EQ(::stat(path("p.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A new file gets what the process's mask leaves of rw for everyone, as a
  // file opened for writing would.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(writeWholeFile(path("q.txt"), "new", &error)) << error;
  ::umask(mask);
  ASSERT_EQ(::stat(path("q.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(OutputFileTest, SymbolicLinkStaysALinkToTheReplacedFile) {
  fs::create_directory(path("real"));
  put(path("real/p.txt"), "old");
  fs::create_symlink("real/p.txt", path("link.txt"));
  // A link to a link, and one that points where nothing is yet.
  fs::create_symlink("link.txt", path("link2.txt"));
  fs::create_symlink("real/new.txt", path("dangling.txt"));
  std::string error;
  ASSERT_TRUE(writeWholeFile(path("link2.txt"), "new", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_TRUE(fs::is_symlink(path("link2.txt")));
  EXPECT_EQ(read(path("real/p.txt")), "new");
  ASSERT_TRUE(writeWholeFile(path("dangling.txt"), "created", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(path("dangling.txt")));
  EXPECT_EQ(read(path("real/new.txt")), "created");
  EXPECT_EQ(namesIn(path("real")), (std::set<std::string>{"new.txt", "p.txt"}));
}

TEST_F(OutputFileTest, DevicesAreWrittenInPlaceAndTheirErrorsReported) {
  std::string error;
  EXPECT_TRUE(writeWholeFile("/dev/null", "anything", &error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  ASSERT_FALSE(writeWholeFile("/dev/full", "anything", &error));
  EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");
  // Through a link the message names the path as given.
  fs::create_symlink("/dev/full", path("full"));
  ASSERT_FALSE(writeWholeFile(path("full"), "x", &error));
  EXPECT_EQ(error, "cannot write '" + path("full") + "': No space left on device");
  EXPECT_TRUE(fs::is_symlink(path("full")));
}

TEST_F(OutputFileTest, PathsThatCannotBeWrittenSayWhy) {
  put(path("plain"), "a file");
  fs::create_directory(path("folder"));
  const struct {
    std::string name;
    std::string reason;
  } cases[] = {
      {"missing/p.txt", "No such file or directory"},
      {"plain/p.txt", "Not a directory"},
      {"folder", "Is a directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(writeWholeFile(path(c.name), "text", &error)) << c.name;
    EXPECT_EQ(error, "cannot write '" + path(c.name) + "': " + c.reason) << c.name;
  }
  EXPECT_EQ(names(), (std::set<std::string>{"folder", "plain"}));
  EXPECT_EQ(read(path("plain")), "a file");
  EXPECT_TRUE(fs::is_empty(path("folder")));
}

// Root passes any permission bits, so a folder that refuses new files is
// made immutable instead (ext4 and most other local file systems).
TEST_F(OutputFileTest, FolderThatRefusesNewFilesKeepsTheOldTarget) {
  put(path("p.txt"), "old project");
  const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    ::close(fd);
    GTEST_SKIP() << "this file system has no file attributes: " << std::strerror(errno);
  }
  const int immutable = flags | FS_IMMUTABLE_FL;
  if (::ioctl(fd, FS_IOC_SETFLAGS, &immutable) != 0) {
    const int reason = errno;
    ::close(fd);
    // Without root (or without the capability) chmod is enough to refuse.
    if (::geteuid() == 0)
      GTEST_SKIP() << "cannot make a folder immutable: " << std::strerror(reason);
    ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
    std::string error;
    EXPECT_FALSE(writeWholeFile(path("p.txt"), "new", &error));
    EXPECT_EQ(error, "cannot write '" + path("p.txt") + "': Permission denied");
    ::chmod(dir_.c_str(), 0700);
    EXPECT_EQ(read(path("p.txt")), "old project");
    return;
  }
  std::string error;
  const bool written = writeWholeFile(path("p.txt"), "new", &error);
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot write '" + path("p.txt") + "': Operation not permitted");
  EXPECT_EQ(read(path("p.txt")), "old project");
  EXPECT_EQ(names(), std::set<std::string>{"p.txt"});
}

// A file system of 64 KiB: an output larger than what is left fails at a
// write, the old file (which still takes its blocks) stays whole, and the
// cut-off temporary file is gone. Needs the right to mount; skips without.
TEST_F(OutputFileTest, FullFileSystemKeepsTheOldTarget) {
  const std::string mount_point = path("small");
  fs::create_directory(mount_point);
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  const std::string target = mount_point + "/p.txt";
  const std::string old(20000, 'o');
  std::string error;
  const bool first = writeWholeFile(target, old, &error);
  const bool second = writeWholeFile(target, std::string(100000, 'n'), &error);
  const std::string kept = read(target);
  const std::set<std::string> left = namesIn(mount_point);
  ASSERT_EQ(::umount(mount_point.c_str()), 0) << std::strerror(errno);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(error, "cannot write '" + target + "': No space left on device");
  EXPECT_EQ(kept, old);
  EXPECT_EQ(left, std::set<std::string>{"p.txt"});
}

TEST_F(OutputFileTest, SetOfFilesIsWrittenWholeOrNotAtAll) {
  fs::create_directory(path("csv"));
  put(path("csv/a.csv"), "old a");
  std::string error;
  // The second file cannot be written: the first keeps its old content.
  ASSERT_FALSE(
      writeWholeFiles({{path("csv/a.csv"), "new a"}, {path("csv/none/b.csv"), "new b"}}, &error));
  EXPECT_EQ(error, "cannot write '" + path("csv/none/b.csv") + "': No such file or directory");
  EXPECT_EQ(read(path("csv/a.csv")), "old a");
  EXPECT_EQ(namesIn(path("csv")), std::set<std::string>{"a.csv"});
  // A device in the set fails after the rest is written: reported.
  ASSERT_FALSE(writeWholeFiles({{path("csv/a.csv"), "new a"}, {"/dev/full", "x"}}, &error));
  EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");

  ASSERT_TRUE(writeWholeFiles({{path("csv/a.csv"), "A"}, {path("csv/b.csv"), "B"}}, &error))
      << error;
  EXPECT_EQ(read(path("csv/a.csv")), "A");
  EXPECT_EQ(read(path("csv/b.csv")), "B");
  EXPECT_EQ(namesIn(path("csv")), (std::set<std::string>{"a.csv", "b.csv"}));
}

TEST_F(OutputFileTest, SameFileComparesWhatTheNamesLeadTo) {
  put(path("a"), "a");
  put(path("b"), "a");  // the same bytes, another file
  fs::create_hard_link(path("a"), path("hard"));
  fs::create_symlink("a", path("soft"));
  fs::create_directory(path("d"));
  const std::string dotted = path("d/../a");
  EXPECT_TRUE(sameFile(path("a"), path("a")));
  EXPECT_TRUE(sameFile(path("a"), path("hard")));
  EXPECT_TRUE(sameFile(path("soft"), path("a")));
  EXPECT_TRUE(sameFile(dotted, path("hard")));
  EXPECT_FALSE(sameFile(path("a"), path("b")));
  EXPECT_FALSE(sameFile(path("a"), path("nothing")));
  EXPECT_FALSE(sameFile(path("nothing"), path("nothing")));

  // Outputs not written yet collide by place.
  fs::create_symlink("d", path("e"));
  EXPECT_TRUE(sameOutputPath(path("nothing"), path("nothing")));
  EXPECT_TRUE(sameOutputPath(path("d/new.json"), path("e/new.json")));
  EXPECT_TRUE(sameOutputPath(path("d/new.json"), path("d/../d/new.json")));
  EXPECT_TRUE(sameOutputPath(path("soft"), path("hard")));
  EXPECT_FALSE(sameOutputPath(path("d/new.json"), path("d/new.html")));
  EXPECT_FALSE(sameOutputPath(path("a"), path("b")));
}

TEST_F(OutputFileTest, OutputClashNamesTheFirstOutputThatWouldDestroySomething) {
  put(path("p.txt"), "project");
  fs::create_symlink("p.txt", path("link"));
  const std::string p = path("p.txt");
  const std::string link = path("link");
  const std::string a = path("a.json");
  const struct {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::string clash;
  } cases[] = {
      {{p}, {a, path("a.html")}, ""},
      {{p},
       {p},
       "the output '" + p + "' is the input file '" + p +
           "'; writing it would destroy the input: choose another path"},
      {{path("x"), p},
       {a, link},
       "the output '" + link + "' is the input file '" + p +
           "'; writing it would destroy the input: choose another path"},
      {{p},
       {a, path("b"), path("../" + fs::path(dir_).filename().string() + "/a.json")},
       "the outputs '" + a + "' and '" + path("../" + fs::path(dir_).filename().string()) +
           "/a.json' are the same file: give each its own path"},
      // Writing a device destroys nothing, however often it is named.
      {{"/dev/null"}, {"/dev/null", "/dev/null"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outputClash(c.inputs, c.outputs), c.clash) << c.outputs.back();
  }
}

}  // namespace
}  // namespace choice
