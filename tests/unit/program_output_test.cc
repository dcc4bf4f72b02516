// What choice-explain and choice-import do when their output cannot be
// written: standard output on a full device (a message and status 2), a
// pipe whose reader went away (status 0, no message, no SIGPIPE death), and
// output files on a full file system (status 2, every old file as it was,
// no temporary file left).
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/stop.h"
#include "unit/child_run.h"
#include "unit/scratch_folder.h"
#include "unit/worked_example.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  bool exited = false;  // false: ended by a signal
  int status = -1;      // exit status, or the signal
  std::string err;
};

// Runs program with args, standard input from /dev/null, standard output to
// out_fd, standard error captured.
Ran runProgram(const std::string& program, const std::vector<std::string>& args, int out_fd) {
  std::FILE* err = std::tmpfile();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out_fd, 1);
    dup2(fileno(err), 2);
    // The test runner may ignore SIGPIPE; the program must not rely on it.
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Ran run;
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  run.err = readAll(err);
  std::fclose(err);
  return run;
}

// Standard output on a file that takes nothing.
Ran runToFullDevice(const std::string& program, const std::vector<std::string>& args) {
  const int fd = ::open("/dev/full", O_WRONLY);
  const Ran run = runProgram(program, args, fd);
  ::close(fd);
  return run;
}

// Standard output on a pipe whose reading end is closed before the program
// writes (as `| head` does once it has its lines).
Ran runToClosedPipe(const std::string& program, const std::vector<std::string>& args) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  ::close(ends[0]);
  const Ran run = runProgram(program, args, ends[1]);
  ::close(ends[1]);
  return run;
}

class ProgramOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty()) << std::strerror(errno);
    dir_ = scratch_.path();
    project_ = path("p.txt");
    std::ofstream(project_) << kWorkedExample;
    matrix_ = path("m.csv");
    std::ofstream(matrix_) << ",A,B,C\nA,1,2,6\nB,1/2,1,3\nC,1/6,1/3,1\n";
    contests_ = path("contests.csv");
    std::ofstream(contests_) << "winner,loser\nAnn,Bob\nBob,Cid\nCid,Ann\nAnn,Cid\n";
    hierarchy_ = path("h.yaml");
    std::ofstream(hierarchy_) << "goal: Pick\nalternatives: [A, B, C]\ncriteria:\n"
                                 "  - name: Ride\n    compare:\n      - A:B = 1:2\n"
                                 "      - B:C = 3:1\n";
  }
  std::string path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  choice_testing::ScratchFolder scratch_;  // removed with the test
  std::string dir_;
  std::string project_;
  std::string matrix_;
  std::string contests_;
  std::string hierarchy_;
};

const std::string kExplain = CHOICE_EXPLAIN_PROGRAM;
const std::string kImport = CHOICE_IMPORT_PROGRAM;
const std::string kChoice = CHOICE_PROGRAM;
const std::string kRate = CHOICE_RATE_PROGRAM;
const std::string kTree = CHOICE_TREE_PROGRAM;

TEST_F(ProgramOutput, FullStandardOutputIsReportedWithStatus2) {
  const struct {
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {kExplain, {"-f", project_}},                             // the text report
      {kExplain, {"-f", project_, "--json", "-"}},              // the JSON document
      {kImport, {matrix_}},                                     // the project
      {kImport, {matrix_, "-o", path("out.txt"), "--report"}},  // the judges' report
      {kExplain, {"--help"}},
      {kImport, {"--help"}},
      {kRate, {contests_}},
      {kRate, {"--help"}},
      {kTree, {hierarchy_}},
      {kTree, {"--help"}},
  };
  for (const auto& c : cases) {
    const Ran run = runToFullDevice(c.program, c.args);
    const std::string name = fs::path(c.program).filename().string();
    EXPECT_TRUE(run.exited) << name << " " << c.args.back();
    EXPECT_EQ(run.status, 2) << name << " " << c.args.back();
    EXPECT_EQ(run.err, name + ": cannot write standard output: No space left on device\n")
        << c.args.back();
  }
}

TEST_F(ProgramOutput, ClosedPipeEndsQuietlyWithStatus0) {
  const struct {
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {kExplain, {"-f", project_}},
      {kExplain, {"-f", project_, "--json", "-", "--html", path("page.html")}},
      {kImport, {matrix_}},
      // The standard run, whose exit status is 0 whatever happens.
      {kChoice, {"-f", project_}},
      {kChoice, {"--help"}},
      {kRate, {contests_}},
      {kTree, {hierarchy_}},
  };
  for (const auto& c : cases) {
    const Ran run = runToClosedPipe(c.program, c.args);
    EXPECT_TRUE(run.exited) << c.program << " ended by signal " << run.status;
    EXPECT_EQ(run.status, 0) << c.program;
    EXPECT_EQ(run.err, "") << c.program;
  }
  // The files of the run are written all the same.
  EXPECT_TRUE(fs::is_regular_file(path("page.html")));
}

// A file system of 64 KiB that an old output already half fills: the new,
// larger outputs do not fit, and every old file stays as it was. Needs the
// right to mount; skips without.
TEST_F(ProgramOutput, FullFileSystemKeepsEveryOldOutput) {
  const std::string small = path("small");
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  // A project of 60 alternatives in a chain with cycles: its outputs are
  // larger than what is left.
  std::ostringstream big;
  big << "#!\ninterface: {choice};\nname: {Big};\nvertices: {";
  for (int i = 0; i < 60; ++i) big << (i ? ",v" : "v") << i;
  big << "};\n";
  for (int i = 0; i + 1 < 60; ++i) big << "ratio: {v" << i << ":v" << i + 1 << " = 3:2};\n";
  for (int i = 0; i + 2 < 60; ++i) big << "ratio: {v" << i << ":v" << i + 2 << " = 2:1};\n";
  std::ofstream(path("big.txt")) << big.str();
  const std::string old(15000, 'o');
  fs::create_directory(small + "/csv");
  for (const char* name : {"/p.txt", "/csv/ranking.csv", "/csv/judgments.csv"})
    std::ofstream(small + name) << old;

  std::vector<Ran> runs;
  const int null_fd = ::open("/dev/null", O_WRONLY);
  runs.push_back(runProgram(kImport, {matrix_, "-o", small + "/p.txt"}, null_fd));  // fits
  runs.push_back(
      runProgram(kExplain, {"-f", path("big.txt"), "--json", small + "/p.txt"}, null_fd));
  runs.push_back(runProgram(kExplain, {"-f", path("big.txt"), "--csv", small + "/csv"}, null_fd));
  ::close(null_fd);
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(small))
    left.insert(entry.path().lexically_relative(small).string());
  std::ifstream p_in(small + "/p.txt");
  std::ifstream ranking_in(small + "/csv/ranking.csv");
  std::ifstream judgments_in(small + "/csv/judgments.csv");
  std::stringstream p, ranking, judgments;
  p << p_in.rdbuf();
  ranking << ranking_in.rdbuf();
  judgments << judgments_in.rdbuf();
  p_in.close();
  ranking_in.close();
  judgments_in.close();
  ASSERT_EQ(::umount(small.c_str()), 0) << std::strerror(errno);

  // The imported project replaced the old one: it fits.
  EXPECT_EQ(runs[0].status, 0) << runs[0].err;
  EXPECT_EQ(p.str().rfind("#!", 0), 0u) << p.str().substr(0, 40);
  // The JSON document does not fit: the imported project stays.
  EXPECT_EQ(runs[1].status, 2);
  EXPECT_EQ(runs[1].err,
            "choice-explain: cannot write '" + small + "/p.txt': No space left on device\n");
  // Nor do the four tables: none replaces its old file, none is half there.
  EXPECT_EQ(runs[2].status, 2);
  EXPECT_NE(runs[2].err.find("No space left on device"), std::string::npos) << runs[2].err;
  EXPECT_EQ(ranking.str(), old);
  EXPECT_EQ(judgments.str(), old);
  EXPECT_EQ(left, (std::set<std::string>{"csv", "csv/judgments.csv", "csv/ranking.csv", "p.txt"}));
}

}  // namespace
