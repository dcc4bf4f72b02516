// Text utilities: splitting, key/value parsing, the brace check, blank
// handling and the small notations.
#include "input/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_pieces.h"
#include "base/word_count.h"
#include "unit/child_run.h"

using namespace choice;

namespace {

using Pieces = std::vector<std::string>;

// A piece is whatever comes before a ch, even if empty, plus the rest after the last ch if that is
// not empty. So ";" gives one empty piece, ";a" gives "" and "a", and the empty text gives no
// piece at all.
TEST(QuorvelSSplit, CutsAtEveryCharacterAndConsumesTheText) {
  static const struct {
    const char* text;
    char ch;
    Pieces pieces;
  } cases[] = {
      {"a;b;c", ';', {"a", "b", "c"}},
      {"a;b;", ';', {"a", "b"}},  // a trailing ch adds no empty piece
      {"a;;b", ';', {"a", "", "b"}},
      {";a", ';', {"", "a"}},
      {";", ';', {""}},
      {";;", ';', {"", ""}},
      {"", ';', {}},
      {"abc", ';', {"abc"}},
      {" a : b ", ':', {" a ", " b "}},  // blanks are kept
      {"A:B=2:1", '=', {"A:B", "2:1"}},
      {"A:B==2:1", '=', {"A:B", "", "2:1"}},
      {"=2:1", '=', {"", "2:1"}},
  };
  // Each case builds its own object because split empties the text it works on, which the tostring
  // check pins down. countPieces gets the untouched literal and has to arrive at the same number
  // of pieces without cutting.
  for (const auto& c : cases) {
    quorvelS q(c.text);
    EXPECT_EQ(q.split(c.ch), c.pieces) << c.text;
    EXPECT_EQ(q.tostring(), "") << c.text;
    EXPECT_EQ(countPieces(c.text, c.ch), c.pieces.size()) << c.text;
  }
}

// The text has about 1.5 million characters, so a split that moved the remaining text at every cut
// would become very slow here. Piece i is "x" followed by i, so the looks at the front, at 12345
// and at the back would reveal a lost or shifted piece.
TEST(QuorvelSSplit, LongTextIsCutIntoAllItsPieces) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "x" + std::to_string(i) + ";";
  const Pieces pieces = quorvelS(text).split(';');
  ASSERT_EQ(pieces.size(), 200000u);
  EXPECT_EQ(pieces.front(), "x0");
  EXPECT_EQ(pieces[12345], "x12345");
  EXPECT_EQ(pieces.back(), "x199999");
}

// A search goes on behind the match it found: "aa" is found in "aaaa" at 0 and 2, but in "aaa"
// only at 0. Matches need not be whole words, so "flowname" contains "name" once, and an empty sub
// counts 0 instead of matching everywhere.
TEST(QuorvelS, CountSubstringCountsWithoutOverlap) {
  static const struct {
    const char* text;
    const char* sub;
    int count;
  } cases[] = {
      {"aaaa", "aa", 2},        {"aaa", "aa", 1},        {"abc", "", 0},     {"", "a", 0},
      {"name: {x}", "name", 1}, {"flowname", "name", 1}, {"{a}{b}", "{", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quorvelS(c.text).countSubstring(c.sub), c.count) << c.text << " / " << c.sub;
}

// Characters are counted sixteen at a time and the rest one by one: every
// length around those blocks, the character anywhere, zero bytes included.
TEST(TextPieces, CountCharEqualsACountOneByOne) {
  std::mt19937 random(3);
  // Lengths 0 to 50 take in the empty text, one to three full blocks of sixteen, and every
  // possible rest from 0 to 15 characters.
  for (std::size_t length = 0; length <= 50; ++length) {
    for (int round = 0; round < 20; ++round) {
      std::string text(length, 'x');
      // Index 3 picks the zero byte written in the literal, so zero bytes land in the middle of
      // texts as well. The 'x' filling is overwritten everywhere.
      for (char& c : text) c = "{}a\0"[random() % 4];
      // In a buffer of the text's exact size (see WordCount below).
      const std::unique_ptr<char[]> exact(new char[length]);
      std::copy(text.begin(), text.end(), exact.get());
      // 'z' is never drawn, so its count has to be 0. Looking for '\0' shows that the length of
      // the view, and not a zero byte, ends the count.
      for (const char ch : {'{', '}', 'a', '\0', 'z'})
        EXPECT_EQ(countChar(std::string_view(exact.get(), length), ch),
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), ch)))
            << "length " << length << " character " << int{ch};
    }
  }
}

// The count of several words in one walk equals the sum of the counts of
// repeated searches, word by word, up to the limit asked for.
TEST(WordCount, EqualsTheSumOfRepeatedSearches) {
  // The reference result: each word is searched on its own, so matches of different words may
  // overlap and all count, while matches of the same word may not. For {"aa", "aaa"} in "aaaaaaa"
  // that is 3 + 2 = 5. A word listed twice is counted twice.
  const auto searched = [](const std::string& text, const std::vector<std::string>& words) {
    std::size_t sum = 0;
    for (const std::string& word : words)
      sum += static_cast<std::size_t>(quorvelS(text).countSubstring(word));
    return sum;
  };
  const std::vector<std::string> keywords{"interface", "name",  "base",    "vertices",
                                          "aggmethod", "ratio", "flownorm"};
  static const struct {
    std::vector<std::string> words;
    const char* text;
  } cases[] = {
      {keywords, "ratio: {v1:v2 = 2:1}"},
      {keywords, "ratio: {database:v2 = 2:1}"},
      {keywords, "vertices: {ratio,names,baseline}"},
      {keywords, "flowname: {x}"},
      {keywords, "nam"},
      {keywords, "ba"},
      {keywords, ""},
      {{"aa", "aaa"}, "aaaaaaa"},
      {{"ratio", "rat", "at"}, "ratioratrat"},
      {{"abab", "ba"}, "abababab"},
      {{"", "ab"}, "abab"},      // an empty word counts nothing
      {{"a", "bc"}, "abcabca"},  // a one-letter word: searched word by word
  };
  for (const auto& c : cases) {
    const WordCount count(c.words);
    const std::size_t sum = searched(c.text, c.words);
    // The limit caps the result: the text with "ratio,names,baseline" holds vertices, ratio, name
    // and base, so its sum of 4 must come back as 1, 2 and 4 for the three limits.
    for (std::size_t limit : {std::size_t{1}, std::size_t{2}, std::size_t{100}})
      EXPECT_EQ(count.count(c.text, limit), std::min(sum, limit))
          << '"' << c.text << "\" limit " << limit;
  }

  // Random texts and words over two letters, where occurrences overlap
  // themselves and each other; 40 words are more than one walk takes.
  std::mt19937 random(7);
  // The generator is captured by reference, so every call goes on in the same random sequence; a
  // captured copy would not advance the generator used for the word counts and lengths below.
  const auto randomText = [&random](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += "ab"[random() % 2];
    return text;
  };
  for (int round = 0; round < 400; ++round) {
    // Rounds 0, 50, 100 and so on use 40 words, the others one to four.
    std::vector<std::string> words(round % 50 == 0 ? 40 : 1 + random() % 4);
    // Words have two to five letters, which allows only 4 + 8 + 16 + 32 = 60 different ones, so
    // lists of 40 are likely to hold repeated words, and words that begin or end others.
    for (std::string& word : words) word = randomText(2 + random() % 4);
    const std::string text = randomText(random() % 40);
    // Counted in a buffer of the text's exact size, where a read past its
    // end is one the address sanitizer sees (a string has a zero byte there).
    const std::unique_ptr<char[]> exact(new char[text.size()]);
    std::copy(text.begin(), text.end(), exact.get());
    // The limit of 1000 is out of reach, so the plain sum is expected: a text of at most 39
    // letters holds a word of two letters at most 19 times, and 40 words give no more than 760.
    EXPECT_EQ(WordCount(words).count(std::string_view(exact.get(), text.size()), 1000),
              searched(text, words))
        << text;
  }
}

// The text is cut at its first ':' only, so "a:b:c" has the value "b:c". Blanks vanish from the
// key and usually from the value, whose braces are dropped too. The flowname cases differ: a run
// of blanks in the value shrinks to one space. Without a colon the whole text serves as both
// parts, but only the value loses its braces.
TEST(QuorvelS, KeyvaluePairStripsBlanksAndBraces) {
  static const struct {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"ratio: {A : B = 2 : 1}", "ratio", "A:B=2:1"},
      {"name : {My Project}", "name", "MyProject"},
      {"na me: {x}", "name", "x"},
      {"a:b:c", "a", "b:c"},
      {"vertices:\t{A,\vB,\fC\r}", "vertices", "A,B,C"},
      {"flowname:  {Test   one}", "flowname", "Test one"},
      {"flowname: {My\t\tProject}", "flowname", "My Project"},
      {"flowname: {Test }", "flowname", "Test "},  // blanks inside a brace stay
      {"no colon {x}", "nocolon{x}", "nocolonx"},  // key and value: whole text
      {"x: {a}{b}", "x", "ab"},
  };
  // The form that keeps its strings from one call to the next gives the
  // same, whatever the call before left in them.
  std::pair<std::string, std::string> kept{"left over from before", "a long value left over"};
  for (const auto& c : cases) {
    // The object is const and must still hold its full text after the call, unlike with split,
    // which uses its text up.
    const quorvelS q(c.text);
    const auto kv = q.keyvalue_pair();
    EXPECT_EQ(kv.first, c.key) << c.text;
    EXPECT_EQ(kv.second, c.value) << c.text;
    EXPECT_EQ(q.tostring(), c.text) << c.text;
    keyValuePair(c.text, kept);
    EXPECT_EQ(kept, kv) << c.text;
  }
}

// Unequal counts of '{' and '}' give the first message. The second is for equal counts that are
// both zero, which is why "x: a" and the empty text are reported as missing braces and not as
// unbalanced ones.
TEST(QuorvelS, CheckParenthesesThrowsItsTwoMessages) {
  static const struct {
    const char* text;
    const char* message;  // nullptr: passes
  } cases[] = {
      {"x: {a}", nullptr},
      {"x: {a}{b}", nullptr},
      {"x: }a{", nullptr},  // only the counts matter
      {"x: {a", " Parentheses '{}' are not balanced"},
      {"x: a}", " Parentheses '{}' are not balanced"},
      {"x: {{a}", " Parentheses '{}' are not balanced"},
      {"x: a", " Parentheses '{}' should be present"},
      {"", " Parentheses '{}' should be present"},
  };
  for (const auto& c : cases) {
    std::string thrown;
    // Kept apart from the message, so that a throw with an empty text would still be told from no
    // throw. Only a const char* is caught below; an exception of another type would fail the test.
    bool threw = false;
    try {
      quorvelS(c.text).checkParentheses();
    } catch (const char* m) {
      threw = true;
      thrown = m;
    }
    if (c.message == nullptr) {
      EXPECT_FALSE(threw) << c.text;
    } else {
      EXPECT_TRUE(threw) << c.text;
      EXPECT_EQ(thrown, c.message) << c.text;
    }
  }
}

// Both tabs go, the one at the very end included, and the returned copy shows the text after the
// edit, not before it.
TEST(QuorvelS, RemoveCharEditsInPlaceAndReturnsACopy) {
  quorvelS q("a\tb\t");
  const quorvelS copy = q.removeChar('\t');
  EXPECT_EQ(q.tostring(), "ab");
  EXPECT_EQ(copy.tostring(), "ab");
}

// Blanks before the value are skipped and text behind the number is ignored, so ": 2e1 rest" reads
// as 20. Both values are exact in binary, which allows comparing them with EXPECT_EQ.
TEST(QuorvelS, MakearcReadsTwoNamesAndAValue) {
  const auto [a, b, x] = quorvelS("(A,B):3.5").makearc();
  EXPECT_EQ(a, "A");
  EXPECT_EQ(b, "B");
  EXPECT_EQ(x, 3.5);
  const auto [c, d, y] = quorvelS("(x1,y2): 2e1 rest").makearc();
  EXPECT_EQ(c, "x1");
  EXPECT_EQ(d, "y2");
  EXPECT_EQ(y, 20.0);
}

// makearc ends the process on such a text, so it runs in a child whose exit and output can be
// examined. The exit status is 0 even here, which leaves the printed message as the sign of the
// error. The texts lack the value, the second name, or a readable number.
TEST(QuorvelS, MakearcStopsOnAnIncompleteArc) {
  for (const char* text : {"(A,B)", "(A):3", "(A,B):x", "(A,B):"}) {
    const ChildResult r = runInChild([&] { quorvelS(text).makearc(); });
    EXPECT_TRUE(r.exited) << text;
    EXPECT_EQ(r.status, 0) << text;
    EXPECT_EQ(r.out, std::string("  invalid arc: ") + text + "\n      should be: (A,B):3.5\n")
        << text;
  }
}

TEST(FreeText, BlankHandling) {
  static const struct {
    const char* text;
    const char* removed;  // remove_space
    const char* reduced;  // reduce_space
  } cases[] = {
      {"  a  b  ", "ab", "a b"}, {"a\t\tb\nc", "abc", "a b c"},
      {"\v a \n", "a", "a"},     {"a\rb\fc", "abc", "a\rb\fc"},  // CR and FF are not reduced
      {"a", "a", "a"},           {"", "", ""},
      {"   ", "", ""},
  };
  // Both functions edit their argument, so s is set anew between them. reduce_space also drops
  // blanks at the two ends, and a run that starts with a tab or newline still becomes one space:
  // "a\t\tb\nc" turns into "a b c".
  for (const auto& c : cases) {
    std::string s = c.text;
    remove_space(s);
    EXPECT_EQ(s, c.removed) << c.text;
    s = c.text;
    reduce_space(s);
    EXPECT_EQ(s, c.reduced) << c.text;
  }
}

// With two million blanks in one run, erasing them one at a time and moving the rest each time
// would take far too long.
TEST(FreeText, ReduceSpaceOnALongRunOfBlanks) {
  std::string s = "a" + std::string(2000000, ' ') + "b";
  reduce_space(s);
  EXPECT_EQ(s, "a b");
}

// Every occurrence is removed, not just the first. The second argument of remove_chars is a set of
// single characters, not a sequence to look for.
TEST(FreeText, RemovingCharacters) {
  std::string s = "{a,{b}}";
  remove_char(s, '{');
  EXPECT_EQ(s, "a,b}}");
  s = "{a,(b)}";
  remove_chars(s, "{}()");
  EXPECT_EQ(s, "a,b");
  EXPECT_TRUE(testCharInString("abc", 'b'));
  EXPECT_FALSE(testCharInString("abc", 'd'));
}

// chars is a set as well: with "xy" an end loses x and y in any order until another character
// stops it, so "xyaxy" trims to "a". An empty set trims nothing, and a text made only of such
// characters becomes empty.
TEST(FreeText, TrimmingTheEnds) {
  static const struct {
    const char* text;
    const char* chars;
    const char* left;   // ltrim, remove_first_chars
    const char* right;  // rtrim, remove_last_chars
    const char* both;   // trim
  } cases[] = {
      {"  a b  ", " ", "a b  ", "  a b", "a b"},
      {"   ", " ", "", "", ""},
      {"", " ", "", "", ""},
      {"xyaxy", "xy", "axy", "xya", "a"},
      {"abc", "", "abc", "abc", "abc"},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(ltrim(s, c.chars), c.left) << c.text;
    s = c.text;
    EXPECT_EQ(rtrim(s, c.chars), c.right) << c.text;
    s = c.text;
    // trim must both return the result and leave it in its argument, hence the second check on s.
    EXPECT_EQ(trim(s, c.chars), c.both) << c.text;
    EXPECT_EQ(s, c.both) << c.text;
    s = c.text;
    remove_first_chars(s, c.chars);
    EXPECT_EQ(s, c.left) << c.text;
    s = c.text;
    remove_last_chars(s, c.chars);
    EXPECT_EQ(s, c.right) << c.text;
  }
  static const struct {
    const char* text;
    char ch;
    const char* first;
    const char* last;
  } single[] = {
      {"--a-b--", '-', "a-b--", "--a-b"},
      {"---", '-', "", ""},
      {"", '-', "", ""},
      {"a", '-', "a", "a"},
  };
  // Despite the singular names, the whole run of ch at that end goes: "--a-b--" loses both leading
  // or both trailing dashes, while the inner one stays.
  for (const auto& c : single) {
    char ch = c.ch;
    std::string s = c.text;
    remove_first_char(s, ch);
    EXPECT_EQ(s, c.first) << c.text;
    s = c.text;
    remove_last_char(s, ch);
    EXPECT_EQ(s, c.last) << c.text;
  }
}

// The two parts are integers around the first '.', not a decimal fraction, so "3.12" gives 12 and
// "3.2" gives 2. Anything after the second number is ignored. If either part can't be read or
// doesn't fit an int, both become 0, as for "5.", where the 5 alone is not kept.
TEST(FreeText, SplitPosition) {
  static const struct {
    const char* text;
    int first;
    int second;
  } cases[] = {
      {"3.12", 3, 12},
      {"3.2", 3, 2},
      {"A", 0, 0},
      {"-1.4", -1, 4},
      {"3.2.7", 3, 2},
      {"3.2x", 3, 2},
      {" 4. 5", 4, 5},
      // No result of the conversion: labelled like a name without '.'.
      {"5.", 0, 0},
      {"A.x", 0, 0},
      {".5", 0, 0},
      {"5.x", 0, 0},
      {"99999999999.1", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(splitPosition(c.text), std::make_pair(c.first, c.second)) << c.text;
}

// The bounds come back in the order written, so "5-2" stays (5, 2) and is not sorted.
TEST(FreeText, String2range) {
  static const struct {
    const char* text;
    double first;
    double second;
  } cases[] = {{"2-5", 2, 5}, {"2,5", 2, 5}, {"10;200", 10, 200}, {"5-2", 5, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(string2range(c.text), std::make_pair(c.first, c.second)) << c.text;
}

// Bounds must be whole numbers without a sign, although they are returned as doubles: "2.5-6" is
// refused, and so are "-2-5" and "2--5", where '-' would have to be sign and separator at once.
// The process ends with status 0, so a child runs the call.
TEST(FreeText, String2rangeStopsOnAnInvalidRange) {
  for (const char* text : {"2.5-6", "25", "2-", "-5", "-2-5", "a-b", "2--5", ""}) {
    const ChildResult r = runInChild([&] { string2range(text); });
    EXPECT_TRUE(r.exited) << text;
    EXPECT_EQ(r.status, 0) << text;
    EXPECT_EQ(r.out, std::string("  invalid range: ") + text + "\n      should be: 2,5 or 2-5\n")
        << text;
  }
}

// A multimap keeps equal keys in the order they were inserted, so "b" gives 1, 3, 2 and not sorted
// values. An absent key gives an empty list.
TEST(FreeText, GetKeyValuesKeepsInsertionOrder) {
  std::multimap<std::string, std::string> m;
  m.emplace("b", "1");
  m.emplace("a", "x");
  m.emplace("b", "3");
  m.emplace("b", "2");
  EXPECT_EQ(getKeyValues(m, "b"), (Pieces{"1", "3", "2"}));
  EXPECT_EQ(getKeyValues(m, "a"), (Pieces{"x"}));
  EXPECT_EQ(getKeyValues(m, "c"), Pieces{});
}

// The longest beginning that forms a number is read and the rest ignored, as in "0.004:2".
// Infinity and nan are refused even when spelled out, while a number too large for a double has a
// status of its own. 9007199254740993 is 2^53 + 1, which no double holds, so it rounds to the even
// neighbour below.
TEST(FreeText, ParseNumber) {
  static const struct {
    const char* text;
    NumberStatus status;
    double value;
  } cases[] = {
      {"1", NumberStatus::kOk, 1},
      {"0.5x", NumberStatus::kOk, 0.5},
      {"1e-3", NumberStatus::kOk, 0.001},
      {" -2", NumberStatus::kOk, -2},
      {"-0", NumberStatus::kOk, 0},
      {"", NumberStatus::kNotANumber, 0},
      {"x1", NumberStatus::kNotANumber, 0},
      {"inf", NumberStatus::kNotANumber, 0},
      {"nan", NumberStatus::kNotANumber, 0},
      {"1e999", NumberStatus::kOutOfRange, 0},
      {"-1e999", NumberStatus::kOutOfRange, 0},
      {"0.004:2", NumberStatus::kOk, 0.004},
      {"5.", NumberStatus::kOk, 5},
      {".5", NumberStatus::kOk, 0.5},
      {".", NumberStatus::kNotANumber, 0},
      {"0x10", NumberStatus::kOk, 16},
      {"2.5e1:1", NumberStatus::kOk, 25},
      {"9007199254740993", NumberStatus::kOk, 9007199254740992.0},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(parseNumber(c.text, value), c.status) << c.text;
    // The value is compared only on success; what a failed call leaves in it is not part of this
    // check.
    if (c.status == NumberStatus::kOk) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Plain decimals are read by one division or with std::from_chars; every
// text must still read as strtod reads it, to the last bit: random texts of
// digits and points, some longer than a double holds exactly, followed by
// what may end a number in a project file or continue it.
TEST(FreeText, ParseNumberReadsAsTheCLibrary) {
  std::mt19937 random(20261216);
  const char* const ends[] = {"", ":3", "x", "e5", "E-2", ".", "0"};
  std::uniform_int_distribution<int> length(1, 26);
  // 0 to 9 give that digit, 10 a point and 11 one more zero, so zeros come up twice as often as
  // other digits. Several points in one text are possible; the number then ends before the second.
  std::uniform_int_distribution<int> character(0, 11);
  std::uniform_int_distribution<int> end(0, 6);
  // Around the limits of the quick division: 2^53 and 22 digits after the
  // point, where a ratio of two exact doubles is no longer at hand.
  const std::vector<std::string> edges = {"9007199254740992",
                                          "9007199254740993",
                                          "900719925474099.3",
                                          "90071992547409.95",
                                          "0.0000000000000000000001",
                                          "0.00000000000000000000001",
                                          "1.0000000000000000000000",
                                          "123456789.0123456789012",
                                          "0.1",
                                          "0.3",
                                          "2.675",
                                          "8.20",
                                          "0.000"};
  // The first 13 trials take the edge texts as they are, with no ending added; 200,000 random
  // texts follow.
  for (std::size_t trial = 0; trial < edges.size() + 200000; ++trial) {
    std::string text;
    if (trial < edges.size()) {
      text = edges[trial];
    } else {
      for (int n = length(random); n > 0; --n) {
        const int c = character(random);
        text += c < 10 ? static_cast<char>('0' + c) : c == 10 ? '.' : '0';
      }
      text += ends[end(random)];
    }
    char* stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left from an
    // earlier trial would be mistaken for an overflow.
    errno = 0;
    const double expected = std::strtod(text.c_str(), &stop);
    // The order matters: an overflow also returns an infinite value, so ERANGE has to be tested
    // before isfinite. What is still not finite after that was spelled as inf or nan.
    const NumberStatus expected_status = stop == text.c_str()       ? NumberStatus::kNotANumber
                                         : errno == ERANGE          ? NumberStatus::kOutOfRange
                                         : !std::isfinite(expected) ? NumberStatus::kNotANumber
                                                                    : NumberStatus::kOk;
    // No text here has a minus sign before its number, so -1 is never an expected result and a
    // call that reports success without storing a value is noticed.
    double value = -1;
    ASSERT_EQ(parseNumber(text, value), expected_status) << text;
    if (expected_status == NumberStatus::kOk) {
      // Comparing the bytes demands the same last bit and also tells 0.0 from -0.0, which == does
      // not. ASSERT stops at the first mismatch instead of reporting up to 200,013 of them.
      ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
          << text << ": " << value << " against " << expected;
    }
  }
}

}  // namespace
