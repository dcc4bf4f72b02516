// choice-explain's command line: accepted lines with the options they give,
// and refused lines with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/explain_options.h"

using namespace choice;

namespace {

// A word quoted as the option parser's messages quote it.
std::string quoted(const std::string& word) { return "\xE2\x80\x98" + word + "\xE2\x80\x99"; }

// Puts the program name first, as a shell would, because the parser receives a whole argv and the
// tests list only the words after it. The vector is taken by value, so the insertion leaves the
// caller's list alone. The pointers are collected after the insertion, since inserting moves the
// strings and could leave earlier pointers dangling. They stay valid through the call because
// words lives until the return.
ExplainCommandLine parseWords(std::vector<std::string> words) {
  words.insert(words.begin(), "choice-explain");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  return parseExplainCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Labels a failure with the command line that caused it. The blank after the last word also
// separates it from line.text where that follows.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += w + " ";
  return out;
}

// Each expected value is the complete set of options, so the first case also fixes the defaults:
// top 10, sketch 100, seed 1 and empty json and csv. The last case takes the edges: top 0 is
// accepted, and the seed 18446744073709551615 is 2^64 - 1, which would not survive a detour
// through a signed 64-bit number or a double.
TEST(ExplainOptions, AcceptedLines) {
  const struct {
    std::vector<std::string> words;
    ExplainRunOptions expected;
  } cases[] = {
      {{"-f", "p.txt"}, {"p.txt", 10, "", "", 100, 1, ""}},
      {{"--file=p.txt", "--top", "3"}, {"p.txt", 3, "", "", 100, 1, ""}},
      {{"-f", "p.txt", "--json", "-"}, {"p.txt", 10, "-", "", 100, 1, ""}},
      {{"-f", "p.txt", "--json", "out.json", "--csv", "dir"},
       {"p.txt", 10, "out.json", "dir", 100, 1, ""}},
      {{"-f", "p.txt", "--sketch", "7", "--seed", "18446744073709551615", "--top=0"},
       {"p.txt", 0, "", "", 7, 18446744073709551615ull, ""}},
  };
  for (const auto& c : cases) {
    const ExplainCommandLine line = parseWords(c.words);
    // A refused line ends the test here, before its options are compared, and line.text then shows
    // the parser's own message.
    ASSERT_EQ(line.outcome, ExplainCommandLine::Outcome::kRun) << joined(c.words) << line.text;
    EXPECT_EQ(line.options.file, c.expected.file) << joined(c.words);
    EXPECT_EQ(line.options.top, c.expected.top) << joined(c.words);
    EXPECT_EQ(line.options.json, c.expected.json) << joined(c.words);
    EXPECT_EQ(line.options.csv, c.expected.csv) << joined(c.words);
    EXPECT_EQ(line.options.sketch, c.expected.sketch) << joined(c.words);
    EXPECT_EQ(line.options.seed, c.expected.seed) << joined(c.words);
  }
}

// Bad numbers are refused in two ways: "many" and a seed of -1 fail to parse, while a top of -2
// parses as a number and then fails its range check, with a message that names the option. The
// missing file is reported even when the other words are valid.
TEST(ExplainOptions, RefusedLines) {
  const struct {
    std::vector<std::string> words;
    std::string message;  // the first line
  } cases[] = {
      {{}, "choice-explain: option '-f' or '--file' is missing"},
      {{"--top", "3"}, "choice-explain: option '-f' or '--file' is missing"},
      {{"-f", "p.txt", "-x"}, "choice-explain: Option " + quoted("x") + " does not exist"},
      {{"-f", "p.txt", "--top", "many"},
       "choice-explain: Argument " + quoted("many") + " failed to parse"},
      {{"-f", "p.txt", "--top", "-2"}, "choice-explain: --top must be 0 or more"},
      {{"-f", "p.txt", "--sketch", "0"}, "choice-explain: --sketch must be 1 or more"},
      {{"-f", "p.txt", "--seed", "-1"},
       "choice-explain: Argument " + quoted("-1") + " failed to parse"},
      {{"-f", "p.txt", "extra"}, "choice-explain: unexpected argument 'extra'"},
      {{"-f"}, "choice-explain: Option " + quoted("f") + " is missing an argument"},
      {{"-f", "p.txt", "--json="}, "choice-explain: --json needs a path ('-' for standard output)"},
  };
  for (const auto& c : cases) {
    const ExplainCommandLine line = parseWords(c.words);
    EXPECT_EQ(line.outcome, ExplainCommandLine::Outcome::kError) << joined(c.words);
    // The whole text is compared, so the message must be followed by the hint line and by nothing
    // else.
    EXPECT_EQ(line.text, c.message + "\nTry 'choice-explain --help'.\n") << joined(c.words);
  }
}

// An empty html in an accepted line means that no page was asked for. That is why "--html=" has to
// be refused: its empty path could not be told from the option being absent.
TEST(ExplainOptions, HtmlPage) {
  const struct {
    std::vector<std::string> words;
    std::string html;  // "" with message: refused
    std::string message;
  } cases[] = {
      {{"-f", "p.txt", "--html", "page.html"}, "page.html", ""},
      {{"-f", "p.txt", "--html=out/p.html", "--json", "-"}, "out/p.html", ""},
      {{"-f", "p.txt"}, "", ""},
      {{"-f", "p.txt", "--html="}, "", "choice-explain: --html needs a path"},
      {{"-f", "p.txt", "--html"},
       "",
       "choice-explain: Option " + quoted("html") + " is missing an argument"},
  };
  for (const auto& c : cases) {
    const ExplainCommandLine line = parseWords(c.words);
    if (c.message.empty()) {
      ASSERT_EQ(line.outcome, ExplainCommandLine::Outcome::kRun) << joined(c.words) << line.text;
      EXPECT_EQ(line.options.html, c.html) << joined(c.words);
    } else {
      EXPECT_EQ(line.outcome, ExplainCommandLine::Outcome::kError) << joined(c.words);
      EXPECT_EQ(line.text, c.message + "\nTry 'choice-explain --help'.\n") << joined(c.words);
    }
  }
  // The list in HelpNamesEveryOption does not hold --html, so its place in the help text is
  // checked here.
  EXPECT_NE(parseWords({"--help"}).text.find("--html"), std::string::npos);
}

// The line has no -f, so this also shows that asking for help comes before the check for a missing
// file.
TEST(ExplainOptions, HelpNamesEveryOption) {
  const ExplainCommandLine line = parseWords({"--help"});
  ASSERT_EQ(line.outcome, ExplainCommandLine::Outcome::kHelp);
  for (const char* option : {"--file", "--top", "--json", "--csv", "--sketch", "--seed"})
    EXPECT_NE(line.text.find(option), std::string::npos) << option;
}

}  // namespace
