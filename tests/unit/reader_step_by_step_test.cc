// The project reader, the loading of ratio statements and the input display
// against the steps they stand for, written out here as they read: the lines
// joined into one text that is then split at ';' and checked statement by
// statement; one multimap insert per ratio statement; one search of the
// multimap per distinct key. On random inputs both give the same statements,
// the same multimap and the same text, messages included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/show_mmap.h"
#include "base/stop.h"
#include "input/text.h"
#include "input/txt_choice.h"
#include "unit/child_run.h"

using namespace choice;

namespace {

using Ratios = std::multimap<std::string, std::string>;

const std::vector<std::string> kKeywords = {"interface", "name",  "base",    "vertices",
                                            "aggmethod", "ratio", "flownorm"};

// The reader step by step: every line cleaned and appended to one project
// text, the text split at ';', then the three checks per statement.
std::vector<std::string> literalRead(const std::string& text) {
  std::string project;
  bool firstLine = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    remove_char(line, '\r');
    if (firstLine) {
      firstLine = false;
      const std::size_t marker = line.find("#!");
      if (marker == std::string::npos) {
        std::cout << "interface is not specified."
                  << "\n";
        choice::stopRun();
      }
      if (marker != 0) {
        std::cout << " The marker '#!' should begin the first line:\n   -" << line << "\n";
        choice::stopRun();
      }
      line.erase(0, 2);
    }
    remove_char(line, '\t');
    if (line.empty() || line[0] == '#') continue;
    const std::size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    project += line;
  }
  const std::vector<std::string> statements = quorvelS(project).split(';');
  for (std::size_t i = 0; i < statements.size(); ++i) {
    quorvelS line(statements[i]);
    try {
      line.checkParentheses();
    } catch (const char* message) {
      choice::flushBeforeError();
      std::cerr << "\n"
                << message << " in"
                << "\n   line " << i + 1 << " -->  " << statements[i] << "\n\n";
      choice::stopRun();
    }
    int keywords = 0;
    for (const std::string& word : kKeywords) keywords += line.countSubstring(word);
    if (keywords > 1) {
      std::cout << " line:\n   " << statements[i] << "\n"
                << "   - missing ';' at the end of line.\n";
      choice::stopRun();
    }
    const std::string head = statements[i].substr(0, statements[i].find('{'));
    if (head.find(':') == std::string::npos) {
      std::cout << " Missing  ':' after '" << head << "' in line:\n   -" << statements[i] << "\n";
      choice::stopRun();
    }
  }
  return statements;
}

// Project texts made of well-formed statements with line breaks, CR, tabs
// and comments in between, statements split over lines, and now and then a
// piece that breaks a check (a stray ';' or brace, a missing ':', two
// keywords in one statement) or a broken marker line.
std::string randomProject(std::mt19937& rng) {
  static const char* const statements[] = {
      "name: {x}",   "ratio: {a:b = 2:1}", "vertices: {a, b}", "base: {2}",
      "na\nme: {y}", "ver\r\ntices: {c}",  "\tflownorm:\t{1}"};
  static const char* const separators[] = {
      "", "\n", "\r\n", "\t", " ", "# note; {\n", "\n# a comment line\n", "\n\t\n"};
  static const char* const breakers[] = {
      ";", ";;", "#", "{", "}", "name", ":", "ratio {z};", "database: {q};", "x: {1}"};
  auto pick = [&rng](auto& list) {
    const int n = static_cast<int>(sizeof list / sizeof *list);
    return list[std::uniform_int_distribution<int>(0, n - 1)(rng)];
  };
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  const int start = percent(rng);
  text = start < 4 ? "no marker\n" : start < 8 ? " #!" : start < 12 ? "#!\r" : "#!";
  const int n = std::uniform_int_distribution<int>(0, 12)(rng);
  for (int i = 0; i < n; ++i) {
    if (percent(rng) < 90) {
      text += pick(statements);
      text += ";";
    } else {
      text += pick(breakers);
    }
    text += pick(separators);
  }
  return text;
}

TEST(InputEquivalence, ReaderGivesTheStatementsAndMessagesOfTheStepByStepVersion) {
  std::mt19937 rng(1234);
  int passed = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string text = randomProject(rng);
    auto print = [](const std::vector<std::string>& statements) {
      for (const std::string& s : statements) std::cout << "[" << s << "]";
    };
    const ChildResult want = runInChild([&] { print(literalRead(text)); });
    const ChildResult got = runInChild([&] {
      txtChoice project("p.txt");
      print(project.splitProjectText(text));
    });
    EXPECT_EQ(got.status, want.status) << text;
    EXPECT_EQ(got.out, want.out) << text;
    EXPECT_EQ(got.err, want.err) << text;
    if (want.status == 99) ++passed;
  }
  // Both outcomes occur: texts that pass and texts that stop.
  EXPECT_GT(passed, 40);
  EXPECT_LT(passed, 360);
}

class ProjectFileEquivalence : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/input_equiv_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    path_ = std::string(dir) + "/p.txt";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    rmdir(path_.substr(0, path_.size() - 6).c_str());
  }
  std::string path_;
};

// What a loaded project model holds, as text.
void printModel(txtChoice& p) {
  std::cout << p.getInterface() << "|" << p.getProjectname() << "|" << p.getProjflownorm() << "|";
  for (const std::string& v : p.getVnames()) std::cout << v << ",";
  std::cout << "|";
  for (const auto& [k, v] : p.getRatios()) std::cout << k << "=" << v << ",";
}

TEST_F(ProjectFileEquivalence, FileLoadedInTwoPassesAsFromTheListOfStatements) {
  // loadText reads the file twice over (checks, then loading) instead of
  // loading the list preloadText returns: same messages, same model.
  std::mt19937 rng(2718);
  static const char* const heads[] = {"", "interface: {choice};name: {P};vertices: {a, b, c};",
                                      "interface: {choice};name: {P};"};
  int loaded = 0;
  for (int round = 0; round < 150; ++round) {
    std::string text = randomProject(rng);
    const std::size_t afterMarker = text.rfind("#!", 3) == 0 ? 2 : 0;
    text.insert(afterMarker, heads[round % 3]);
    {
      std::ofstream out(path_, std::ios::binary);
      out << text;
    }
    const ChildResult want = runInChild([&] {
      txtChoice p(path_);
      p.loadStatements(p.preloadText());
      printModel(p);
    });
    const ChildResult got = runInChild([&] {
      txtChoice p(path_);
      p.loadText();
      printModel(p);
    });
    EXPECT_EQ(got.status, want.status) << text;
    EXPECT_EQ(got.out, want.out) << text;
    EXPECT_EQ(got.err, want.err) << text;
    if (want.status == 99) ++loaded;
  }
  EXPECT_GT(loaded, 10);
}

// Keys that share their first eight or sixteen bytes or more, differ only in
// length or in a zero byte, or are empty, so that every rule of the
// ordering is used.
Ratios::value_type randomRatio(std::mt19937& rng, int keys) {
  static const std::string pool[] = {"a:b",
                                     "b:a",
                                     "a:b:c",
                                     "alternative_1:x",
                                     "alternative_10:x",
                                     "alternative_number_1:x",
                                     "alternative_number_10:x",
                                     "alternative_number_2:x",
                                     "abcdefghijklmnop",
                                     std::string("abcdefghijklmnop\0", 17),
                                     "abcdefghijklmno",
                                     "alternat",
                                     std::string("a\0", 2),
                                     std::string("a\0b", 3),
                                     "",
                                     "a",
                                     "\xff:a",
                                     "v10:v2",
                                     "v1:v9"};
  const int k = std::uniform_int_distribution<int>(0, keys - 1)(rng);
  return {pool[k], std::to_string(std::uniform_int_distribution<int>(1, 999)(rng)) + ":1"};
}

std::vector<Ratios::value_type> sequence(const RatioStatements& statements) {
  std::vector<Ratios::value_type> all;
  for (const auto& [names, numbers] : statements) all.emplace_back(names, numbers);
  return all;
}

TEST(InputEquivalence, RatioStatementsEnteredTogetherAsOneByOne) {
  std::mt19937 rng(31);
  for (int round = 0; round < 300; ++round) {
    const int keys = (round % 2) ? 3 : 19;
    std::vector<Ratios::value_type> before;
    std::vector<Ratios::value_type> batch;
    // Every third round starts from statements entered by an earlier call.
    const int nBefore = (round % 3 == 0) ? std::uniform_int_distribution<int>(1, 10)(rng) : 0;
    for (int i = 0; i < nBefore; ++i) before.push_back(randomRatio(rng, keys));
    const int n = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < n; ++i) batch.push_back(randomRatio(rng, keys));

    Ratios want;
    for (const auto& r : before) want.emplace(r.first, r.second);
    for (const auto& r : batch) want.emplace(r.first, r.second);

    // The batch is put in order after random stretches, one statement at a
    // time as often as not (as the loader of a single statement does).
    RatioStatements got;
    for (const auto& r : before) got.add(r.first, r.second);
    got.putInOrder();
    for (const auto& r : batch) {
      got.add(r.first, r.second);
      if (rng() % 2 == 0) got.putInOrder();
    }
    got.putInOrder();

    std::string input;
    for (const auto& r : batch) input += r.first + "=" + r.second + " ";
    // Equal keys keep their order, so the whole sequences must agree.
    std::vector<Ratios::value_type> all(want.begin(), want.end());
    ASSERT_EQ(sequence(got), all) << input;

    // Cut back to the first k, then more statements: they are ordered
    // behind what is left, as if the rest had never been there.
    const std::size_t k = std::uniform_int_distribution<std::size_t>(0, all.size())(rng);
    got.truncate(k);
    all.resize(k);
    ASSERT_EQ(sequence(got), all) << input;
    Ratios rest(all.begin(), all.end());
    for (int i = 0; i < 5; ++i) {
      const Ratios::value_type r = randomRatio(rng, keys);
      got.add(r.first, r.second);
      rest.emplace(r);
    }
    got.putInOrder();
    ASSERT_EQ(sequence(got), std::vector<Ratios::value_type>(rest.begin(), rest.end())) << input;
  }
}

TEST(InputEquivalence, ManyRatioStatementsPutInOrderOnTwoCores) {
  // Enough statements for the two-core sort, with many equal lists whose
  // order must survive the merge of the halves; the numbers tell them apart
  // and each is followed by a zero byte.
  std::mt19937 rng(5);
  RatioStatements got;
  Ratios want;
  for (int i = 0; i < 70000; ++i) {
    const Ratios::value_type r{randomRatio(rng, 19).first, std::to_string(i) + ":1"};
    got.add(r.first, r.second);
    want.emplace(r);
  }
  got.putInOrder();
  ASSERT_EQ(sequence(got), std::vector<Ratios::value_type>(want.begin(), want.end()));
  for (const auto& [names, numbers] : got) ASSERT_EQ(numbers.data()[numbers.size()], '\0');
}

TEST(InputEquivalence, TwoListsPutInOrderTogether) {
  // Statements already in order, new ones of the list itself and those of a
  // second list, which count as added behind them: in small random rounds,
  // and in one round large enough for the merge on two cores, after an
  // ordered head.
  std::mt19937 rng(13);
  for (int round = 0; round < 201; ++round) {
    const bool large = round == 200;
    const int nBefore = large ? 20000 : std::uniform_int_distribution<int>(0, 8)(rng);
    const int nMine = large ? 25000 : std::uniform_int_distribution<int>(0, 8)(rng);
    const int nMore = large ? 25000 : std::uniform_int_distribution<int>(0, 8)(rng);
    RatioStatements got;
    RatioStatements more;
    Ratios want;
    int i = 0;
    const auto next = [&] {
      const Ratios::value_type r{randomRatio(rng, 19).first, std::to_string(i++) + ":1"};
      want.emplace(r);
      return r;
    };
    for (int k = 0; k < nBefore; ++k) {
      const auto r = next();
      got.add(r.first, r.second);
    }
    got.putInOrder();
    for (int k = 0; k < nMine; ++k) {
      const auto r = next();
      got.add(r.first, r.second);
    }
    for (int k = 0; k < nMore; ++k) {
      const auto r = next();
      more.add(r.first, r.second);
    }
    got.putInOrder(std::move(more));
    ASSERT_EQ(sequence(got), std::vector<Ratios::value_type>(want.begin(), want.end()))
        << nBefore << " " << nMine << " " << nMore;
    for (const auto& [names, numbers] : got) ASSERT_EQ(numbers.data()[numbers.size()], '\0');
  }
}

TEST(InputEquivalence, InputDisplayAsTheGeneralForm) {
  std::mt19937 rng(8);
  for (int round = 0; round < 200; ++round) {
    Ratios m;
    const int n = std::uniform_int_distribution<int>(0, 30)(rng);
    for (int i = 0; i < n; ++i) m.insert(randomRatio(rng, 19));
    // Widths around the key lengths, and negative ones.
    const int width = std::uniform_int_distribution<int>(-4, 20)(rng);
    const int offset = std::uniform_int_distribution<int>(-5, 5)(rng);
    const std::string got = captureStdout([&] { showMMap(m, "input", width, offset); });
    const std::string want =
        captureStdout([&] { showMMap<std::string, std::string>(m, "input", width, offset); });
    ASSERT_EQ(got, want) << "width " << width << ", " << n << " statements";
    const RatioStatements statements = RatioStatements::fromMultimap(m);
    ASSERT_EQ(captureStdout([&] { showTextGroups(statements, "input", width, offset); }), want)
        << "width " << width << ", " << n << " statements";
  }
  // A stream whose format was changed is followed.
  const Ratios m = {{"A:B", "2:1"}, {"A:B", "4:1"}, {"C:D", "1:1"}};
  const std::string left = captureStdout([&] {
    std::cout << std::left;
    showMMap(m, "input", 6, 0);
  });
  std::cout << std::right;
  EXPECT_EQ(left, "input ::\nA:B    => 2:1 4:1 \nC:D    => 1:1 \n");
}

}  // namespace
