// The stop on bad input as a program linking the library sees it: inside an
// InputErrorScope a refused project throws InputError carrying the message
// exactly as `choice` prints it (the expected output of the end-to-end case
// of the same file); only the library's printing goes to the scope, and
// leaving it restores the default handler.
#include "base/stop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "input/txt_choice.h"
#include "unit/child_run.h"

using namespace choice;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(InputErrorScope, CarriesTheMessageTheProgramPrints) {
  // Cases whose file is refused while it is read, before the program
  // prints anything else; their message goes to standard output, or, for
  // the brace check, to standard error.
  const char* cases[] = {
      "read_missing_file",          "read_zero_ratio",      "read_no_marker",
      "read_ratio_no_equals",       "read_unknown_keyword", "read_braces_missing",
      "read_same_alternative_twice"};
  for (const char* name : cases) {
    const std::string dir = std::string(CHOICE_E2E_CASES) + "/" + name;
    const std::string expected = readFile(dir + "/stdout") + readFile(dir + "/stderr");
    // The message names the path as given: read it from the case's folder.
    std::filesystem::current_path(dir);
    const std::string path =
        std::string(name) == "read_missing_file" ? "missing.txt" : "project.txt";
    std::string message = "(no error)";
    try {
      InputErrorScope scope;
      txtChoice project(path);
      project.loadFlow()->makeFlow();
    } catch (const InputError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, expected) << name;
  }
}

TEST(InputErrorScope, TakesTheLibrarysPrintingOnlyAndRestoresTheHandler) {
  // Inside the scope the library's printing goes to the scope and the
  // caller's own output to standard output; after it, the library prints on
  // standard output again.
  std::ostringstream out;
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  {
    InputErrorScope scope;
    libraryOut() << "inside";
    libraryErr() << " and on the error stream";
    std::cout << "caller's own;";
    EXPECT_EQ(scope.captured(), "inside and on the error stream");
    EXPECT_THROW(stopRun(), InputError);
  }
  libraryOut() << "after";
  std::cout.rdbuf(saved);
  EXPECT_EQ(out.str(), "caller's own;after");
  // The default handler is back: stopRun ends the process with status 0.
  EXPECT_EXIT(stopRun(), testing::ExitedWithCode(0), "");
}

TEST(InputErrorScope, ACallersOutputReachesStandardOutput) {
  // In a child whose standard output is read: the caller's line is there,
  // the library's message of a refused project is in the exception only.
  const ChildResult r = runInChild([] {
    try {
      InputErrorScope scope;
      std::cout << "before the load\n";
      txtChoice project("/nonexistent/project.txt");
      project.loadFlow();
    } catch (const InputError& e) {
      std::cout << "refused: " << e.what();
    }
  });
  EXPECT_EQ(r.out, "before the load\nrefused: Problem opening file: /nonexistent/project.txt\n\n");
}

}  // namespace
