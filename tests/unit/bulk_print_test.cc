// The bulk printed forms of long lists against the element-by-element forms
// through the stream: the same text for every value, special values and
// extremes included, and the stream's own form whenever its format was
// changed.
#include "model/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "unit/child_run.h"

using namespace choice;

namespace {

// The generic form: every element written by the stream itself.
template <typename T>
std::string streamForm(const std::vector<T>& v) {
  return captureStdout([&] { cprint<std::vector<T>>(v, ","); });
}

template <typename T>
std::string bulkForm(const std::vector<T>& v) {
  return captureStdout([&] { cprint(v, ","); });
}

double fromBits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

TEST(BulkPrint, DoublesAsTheStreamWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> special = {0.0,
                                       -0.0,
                                       1.0,
                                       -1.0,
                                       0.5,
                                       0.63093,
                                       1e6,
                                       999999.5,
                                       9999995,
                                       123456.5,
                                       1e-4,
                                       9.99999e-5,
                                       1e-5,
                                       0.0001234565,
                                       1e300,
                                       -1e-300,
                                       5e-324,
                                       std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::min(),
                                       inf,
                                       -inf,
                                       nan,
                                       -nan,
                                       2.5,
                                       3.5,
                                       0.125,
                                       1.0 / 3.0};
  EXPECT_EQ(bulkForm(special), streamForm(special));

  std::mt19937_64 rng(77);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_int_distribution<int> exponent(-320, 310);
  for (int round = 0; round < 50; ++round) {
    std::vector<double> v;
    for (int i = 0; i < 2000; ++i) {
      if (i % 4 == 0) v.push_back(normal(rng));
      if (i % 4 == 1) v.push_back(normal(rng) * std::pow(10.0, exponent(rng)));
      if (i % 4 == 2) v.push_back(fromBits(rng()));                       // any bit pattern
      if (i % 4 == 3) v.push_back(std::round(normal(rng) * 1e7) / 10.0);  // ties at 6 digits
    }
    const std::string got = bulkForm(v);
    const std::string want = streamForm(v);
    ASSERT_EQ(got, want) << "round " << round;
  }
}

TEST(BulkPrint, DoublesNextToASixDigitHalfAsTheStreamWritesThem) {
  // Six digits are taken from the double scaled by a power of ten, except
  // close to a half between two six-digit values: the few ulps around
  // such halves (ddddddd5 times a power of ten, read as the nearest
  // double), around powers of ten and around 999999.5, at every decimal
  // exponent from -20 to 30, both signs.
  std::mt19937_64 rng(31);
  std::uniform_int_distribution<long> six(100000, 999999);
  std::vector<double> v;
  auto around = [&v](double x) {
    for (int k = 0; k < 3; ++k) x = std::nextafter(x, 0.0);
    for (int k = 0; k < 7; ++k) {
      v.push_back(x);
      v.push_back(-x);
      x = std::nextafter(x, std::numeric_limits<double>::infinity());
    }
  };
  for (int e = -20; e <= 30; ++e) {
    for (int i = 0; i < 200; ++i)
      around(std::stod(std::to_string(six(rng)) + "5e" + std::to_string(e - 6)));
    around(std::stod("1e" + std::to_string(e)));
    around(std::stod("9999995e" + std::to_string(e - 6)));
  }
  EXPECT_EQ(bulkForm(v), streamForm(v));
}

TEST(BulkPrint, LongListsWrittenInTwoHalvesAsOne) {
  // Long lists are formatted in two halves on two cores: the texts meet
  // with one separator, of any length, wherever the middle falls.
  std::mt19937_64 rng(91);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (const std::size_t size : {65535, 65536, 150001}) {
    std::vector<double> v(size);
    for (double& x : v) x = normal(rng) * std::pow(10.0, static_cast<int>(rng() % 40) - 20);
    std::vector<int> ints(size);
    for (int& x : ints) x = static_cast<int>(rng());
    for (const char* sep : {",", ", "}) {
      const std::string where = std::to_string(size) + " elements, separator '" + sep + "'";
      EXPECT_EQ(captureStdout([&] { cprint(v, sep); }),
                captureStdout([&] { cprint<std::vector<double>>(v, sep); }))
          << where;
      EXPECT_EQ(captureStdout([&] { cprint(ints, sep); }),
                captureStdout([&] { cprint<std::vector<int>>(ints, sep); }))
          << where;
    }
  }
}

TEST(BulkPrint, IntegersAndNamesAsTheStreamWritesThem) {
  const std::vector<int> ints = {
      0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  EXPECT_EQ(bulkForm(ints), streamForm(ints));
  EXPECT_EQ(bulkForm(ints), "{0,1,-1,42,2147483647,-2147483648}");
  std::mt19937 rng(5);
  std::vector<int> many(200000);
  for (int& x : many) x = static_cast<int>(rng());
  EXPECT_EQ(bulkForm(many), streamForm(many));
  EXPECT_EQ(bulkForm(std::vector<int>{}), "{}");
  EXPECT_EQ(bulkForm(std::vector<double>{}), "{}");

  static const std::vector<std::string> names[] = {
      {}, {"a"}, {"a", "", "b"}, {"long name with blanks", "x"}};
  for (const auto& v : names) {
    std::ostringstream want;
    for (std::size_t i = 0; i < v.size(); ++i) want << (i ? "," : "") << v[i];
    EXPECT_EQ(sjoin(v, ','), want.str()) << want.str();
  }
}

TEST(BulkPrint, ChangedStreamFormatIsFollowed) {
  const std::vector<double> v = {0.5, 1234567.0, -2.0};
  const std::vector<int> ints = {10, 255};
  const std::string fixed = captureStdout([&] {
    std::cout << std::fixed << std::setprecision(2);
    cprint(v, ",");
    std::cout << std::hex;
    cprint(ints, ";");
  });
  std::cout << std::defaultfloat << std::setprecision(6) << std::dec;
  EXPECT_EQ(fixed, "{0.50,1234567.00,-2.00}{a;ff}");
}

}  // namespace
