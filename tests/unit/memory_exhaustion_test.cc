// The program on projects whose pairs do not fit in memory, with and
// without an address-space limit, and on projects that pass the estimate but
// still run out under a tight limit: every run ends with a message and exit
// status 0, never with a signal. The project files are written by the test.
// Also the library's direct route, which keeps every pair of every
// statement.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/txt_choice.h"
#include "unit/child_run.h"
#include "unit/sanitized_build.h"

#ifndef CHOICE_PROGRAM
#error "CHOICE_PROGRAM must name the program under test"
#endif

namespace {

// Statements over different names (s<k>a<i>, padded with 'x' to at least
// width characters) of n alternatives each, every one given repeats times;
// one vertices statement lists all names.
std::string project(int statements, int n, std::size_t width, int repeats) {
  auto name = [width](int k, int i) {
    std::string s = "s" + std::to_string(k) + "a" + std::to_string(i);
    if (s.size() < width) s.append(width - s.size(), 'x');
    return s;
  };
  std::string vertices;
  std::string ratios;
  for (int k = 0; k < statements; ++k) {
    std::string left;
    std::string right;
    for (int i = 0; i < n; ++i) {
      left += (i > 0 ? ":" : "") + name(k, i);
      right += (i > 0 ? ":" : "") + std::to_string(i % 9 + 1);
      vertices += (vertices.empty() ? "" : ",") + name(k, i);
    }
    for (int r = 0; r < repeats; ++r) ratios += "ratio: {" + left + " = " + right + "};\n";
  }
  return "#!\ninterface: {choice};\nname: {Pairs};\nvertices: {" + vertices + "};\n" + ratios;
}

// Runs the program on path; with bytes above 0 under that limit of resource.
ChildResult runProgram(const std::string& path, int resource = RLIMIT_AS, rlim_t bytes = 0) {
  return runInChild([&] {
    if (bytes > 0) {
      const rlimit limit{bytes, bytes};
      if (setrlimit(resource, &limit) != 0) _exit(2);
    }
    execl(CHOICE_PROGRAM, "choice", "-f", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
}

class ProgramMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/choice_memory_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& text) {
    const std::string path = folder_ + "/project" + std::to_string(files_++) + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  void skipUnderSanitizer() {
#ifdef CHOICE_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizer runtime reserves more address space than any limit set here";
#endif
  }

  std::string folder_;
  int files_ = 0;
};

constexpr rlim_t kGiB = rlim_t{1} << 30;

TEST_F(ProgramMemory, RefusesPairsBeyondTheAddressSpaceLimit) {
  skipUnderSanitizer();
  if (IsSkipped()) return;
  static const struct {
    const char* what;
    int statements, n;
    std::size_t width;
    int repeats;
    const char* need;  // the first line of the message
  } cases[] = {
      {"one statement of 20,000 alternatives", 1, 20000, 0, 1,
       "  Too many comparisons: 199990000 pairs would need about 58 GB of memory\n"},
      {"20 statements of 1,000 alternatives over different names", 20, 1000, 0, 1,
       "  Too many comparisons: 9990000 pairs would need about 2.9 GB of memory\n"},
      {"one statement of 20,000 alternatives given three times: its pairs are kept once", 1, 20000,
       0, 3, "  Too many comparisons: 199990000 pairs would need about 58 GB of memory\n"},
      {"2,000 alternatives with names of 200 characters (short names would fit)", 1, 2000, 200, 1,
       "  Too many comparisons: 1999000 pairs would need about 1.5 GB of memory\n"},
  };
  for (const auto& c : cases) {
    const std::string path = write(project(c.statements, c.n, c.width, c.repeats));
    const ChildResult r = runProgram(path, RLIMIT_AS, kGiB);
    ASSERT_TRUE(r.exited) << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, std::string(c.need) +
                         "    - this process may use about 1.1 GB (address-space limit)\n")
        << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }
}

TEST_F(ProgramMemory, RefusesPairsBeyondAnyMachineWithoutALimit) {
  // 200,000 alternatives: 19,999,900,000 pairs, more than the memory of any
  // machine this runs on, whatever limits it sets.
  const ChildResult r = runProgram(write(project(1, 200000, 0, 1)));
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("  Too many comparisons: 19999900000 pairs would need about 5800 GB of "
                        "memory\n    - this process may use about ",
                        0),
            0u)
      << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(ProgramMemory, ARunThatFitsPrintsWhatItPrintsWithoutALimit) {
  skipUnderSanitizer();
  if (IsSkipped()) return;
  const std::string path = write(project(2, 300, 0, 2));
  const ChildResult limited = runProgram(path, RLIMIT_AS, kGiB);
  const ChildResult unlimited = runProgram(path);
  ASSERT_TRUE(limited.exited);
  EXPECT_EQ(limited.status, 0);
  EXPECT_NE(limited.out.find("Comp_2"), std::string::npos) << limited.out.substr(0, 400);
  EXPECT_EQ(limited.out, unlimited.out);
  EXPECT_EQ(limited.err, "");
}

TEST_F(ProgramMemory, RunningOutOfMemoryEndsWithAMessage) {
  skipUnderSanitizer();
  if (IsSkipped()) return;
  // 200,000 alternatives and one comparison: one pair, but about 85 MB for
  // the alternatives, which the estimate leaves out; a limit of 48 MiB lets
  // the run start and makes an allocation fail on the way.
  std::string text = "#!\ninterface: {choice};\nname: {Wide};\nvertices: {";
  for (int i = 0; i < 200000; ++i) text += (i > 0 ? ",v" : "v") + std::to_string(i);
  text += "};\nratio: {v1:v2 = 2:1};\n";
  const std::string path = write(text);
  static const struct {
    int resource;
    const char* tail;
  } cases[] = {
      {RLIMIT_AS,
       "\n  Not enough memory to finish the run\n"
       "    - this process may use about 50 MB (address-space limit)\n"},
      {RLIMIT_DATA,
       "\n  Not enough memory to finish the run\n"
       "    - this process may use about 50 MB (data-segment limit)\n"},
  };
  for (const auto& c : cases) {
    const ChildResult r = runProgram(path, c.resource, 48u << 20);
    ASSERT_TRUE(r.exited) << c.tail;
    EXPECT_EQ(r.status, 0) << c.tail;
    const std::string tail(c.tail);
    ASSERT_GE(r.out.size(), tail.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out.substr(0, 300);
    EXPECT_EQ(r.err, "");
  }
}

// A project model that takes the direct route: one arc per pair and
// statement, repeated statements included.
class DirectRoute : public txtChoice {
 public:
  explicit DirectRoute(std::string path) : txtChoice(std::move(path)) { projaggmethod_ = "sum"; }
};

TEST_F(ProgramMemory, TheDirectRouteCountsEveryPairOfEveryStatement) {
  skipUnderSanitizer();
  if (IsSkipped()) return;
  // 1,000 alternatives given ten times: 499,500 pairs kept by the
  // aggregation, 4,995,000 arcs on the direct route.
  const std::string path = write(project(1, 1000, 0, 10));
  auto underLimit = [&path](bool direct) {
    return runInChild([&path, direct] {
      const rlimit limit{kGiB, kGiB};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
      if (direct) {
        DirectRoute(path).loadFlow();
      } else {
        txtChoice(path).loadFlow();
      }
    });
  };
  const ChildResult direct = underLimit(true);
  EXPECT_EQ(direct.status, 0);
  EXPECT_EQ(direct.out,
            "  Too many comparisons: 4995000 pairs would need about 1.5 GB of memory\n"
            "    - this process may use about 1.1 GB (address-space limit)\n");
  const ChildResult aggregated = underLimit(false);
  EXPECT_EQ(aggregated.status, 99);  // loaded and returned
  EXPECT_EQ(aggregated.out, "\n");   // what the aggregation prints
}

}  // namespace
