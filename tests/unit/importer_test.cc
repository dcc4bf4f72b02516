// The whole import on texts: random matrices through the real reader and
// solver against weights computed apart from the library, several judges,
// notes, and the faults of the run as a whole.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "base/output_file.h"
#include "import/files.h"
#include "import/import_error.h"
#include "import/importer.h"
#include "unit/project_read_back.h"
#include "unit/scratch_folder.h"

// Inside namespace choice, so that the library's names are found unqualified
// whether they are declared in it or at global scope.
namespace choice {
namespace {

using choice::importComparisons;
using choice::ImportRequest;
using choice::InputText;

// A reciprocal matrix on the alternatives A0, A1, ...: entries of the
// 1-9 scale above the diagonal, their reciprocals written as fractions
// below it; blank where !compared(i, j).
struct Matrix {
  std::vector<std::vector<double>> a;  // 0: not compared
  std::string csv;
};

Matrix randomMatrix(int n, double blankShare, std::mt19937& rng) {
  Matrix m;
  m.a.assign(n, std::vector<double>(n, 0.0));
  std::uniform_int_distribution<int> scale(1, 9);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // A path 0-1-...-(n-1) is always compared, so the graph is connected.
  for (int i = 0; i < n; ++i) {
    m.a[i][i] = 1;
    for (int j = i + 1; j < n; ++j) {
      if (j != i + 1 && unit(rng) < blankShare) continue;
      const int s = scale(rng);
      const bool up = rng() % 2 == 0;
      m.a[i][j] = up ? s : 1.0 / s;
      m.a[j][i] = up ? 1.0 / s : s;
    }
  }
  for (int j = 0; j < n; ++j) m.csv += ",A" + std::to_string(j);
  m.csv += "\n";
  for (int i = 0; i < n; ++i) {
    m.csv += "A" + std::to_string(i);
    for (int j = 0; j < n; ++j) {
      m.csv += ",";
      const double x = m.a[i][j];
      if (x == 0) continue;
      m.csv += x >= 1 ? std::to_string(static_cast<int>(x))
                      : "1/" + std::to_string(static_cast<int>(std::lround(1 / x)));
    }
    m.csv += "\n";
  }
  return m;
}

// Logarithmic least squares written out apart from the library: minimise
// the sum over compared pairs of (x_i - x_j - log2 a_ij)^2, with the normal
// equations L x = b grounded at x_0 = 0; weights 2^x normalised.
std::vector<double> leastSquaresWeights(const Matrix& m) {
  const int n = static_cast<int>(m.a.size());
  Eigen::MatrixXd laplacian = Eigen::MatrixXd::Zero(n, n);
  Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (m.a[i][j] == 0) continue;
      const double f = std::log2(m.a[i][j]);
      laplacian(i, i) += 1;
      laplacian(j, j) += 1;
      laplacian(i, j) -= 1;
      laplacian(j, i) -= 1;
      b(i) += f;
      b(j) -= f;
    }
  }
  const Eigen::VectorXd x = laplacian.bottomRightCorner(n - 1, n - 1).ldlt().solve(b.tail(n - 1));
  std::vector<double> w(n, 1.0);
  double sum = 1.0;
  for (int i = 1; i < n; ++i) sum += (w[i] = std::exp2(x(i - 1)));
  for (double& v : w) v /= sum;
  return w;
}

// For a complete matrix the same weights are the normalised geometric means
// of the rows.
std::vector<double> rowGeometricMeans(const Matrix& m) {
  const int n = static_cast<int>(m.a.size());
  std::vector<double> w(n);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    double logs = 0;
    for (int j = 0; j < n; ++j) logs += std::log(m.a[i][j]);
    sum += (w[i] = std::exp(logs / n));
  }
  for (double& v : w) v /= sum;
  return w;
}

void expectWeights(const std::string& project, const std::vector<double>& expected,
                   const std::string& input) {
  const std::map<std::string, double> weights = testing_import::choiceWeights(project);
  ASSERT_EQ(weights.size(), expected.size()) << input << project;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(weights.at("A" + std::to_string(i)), expected[i], 1e-12) << input;
}

TEST(Importer, CompleteMatricesGiveTheRowGeometricMeans) {
  std::mt19937 rng(3);
  for (int n : {2, 3, 4, 5, 7, 9}) {
    const Matrix m = randomMatrix(n, 0.0, rng);
    const choice::ImportResult result = importComparisons({{"m.csv", m.csv}}, ImportRequest());
    expectWeights(result.project, rowGeometricMeans(m), m.csv);
  }
}

TEST(Importer, IncompleteMatricesGiveTheLeastSquaresWeights) {
  std::mt19937 rng(5);
  for (int round = 0; round < 12; ++round) {
    const Matrix m = randomMatrix(4 + round % 5, 0.5, rng);
    const choice::ImportResult result = importComparisons({{"m.csv", m.csv}}, ImportRequest());
    expectWeights(result.project, leastSquaresWeights(m), m.csv);
  }
}

// Three judges' matrices: each pair's ratio in the project is the geometric
// mean of the judges who compared it.
TEST(Importer, SeveralMatricesAreCombinedPerPair) {
  const std::vector<InputText> inputs = {{"ann.csv", ",A,B,C\nA,1,2,4\nB,,1,2\nC,,,1\n"},
                                         {"bob.csv", ",A,B,C\nA,1,8,\nB,,1,\nC,,,1\n"},
                                         {"carl.csv", ",A,C\nA,1,1/4\nC,,1\n"}};
  ImportRequest request;
  request.report = true;
  const choice::ImportResult result = importComparisons(inputs, request);
  const testing_import::ReadBack back = testing_import::readBack(result.project);
  ASSERT_TRUE(back.accepted) << back.message;
  EXPECT_EQ(back.projectName, "ann");
  EXPECT_EQ(back.names, (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(back.ratios.size(), 3u);
  EXPECT_NEAR(back.ratios.at({"A", "B"}), 4.0, 1e-15);  // sqrt(2 * 8)
  EXPECT_NEAR(back.ratios.at({"A", "C"}), 1.0, 1e-15);  // sqrt(4 * 1/4)
  EXPECT_EQ(back.ratios.at({"B", "C"}), 2.0);           // ann alone
  ASSERT_TRUE(result.report.has_value());
  EXPECT_EQ(result.report->judges.size(), 3u);
  EXPECT_EQ(result.report->judges[2].judge, "carl.csv");
  EXPECT_EQ(result.report->judges[2].pairs, 1u);
}

TEST(Importer, NotesAndNames) {
  ImportRequest request;
  request.renames = {{"Data base", "DB"}};
  const choice::ImportResult result =
      importComparisons({{"dir/my ranking.csv", "a,b,ratio\nOption 1,Data base,2\n"}}, request);
  EXPECT_EQ(result.notes,
            (std::vector<std::string>{
                "the project name 'my ranking' is written my_ranking (white space in names "
                "becomes '_')",
                "the name 'Option 1' is written Option_1 (white space in names becomes '_')"}));
  const testing_import::ReadBack back = testing_import::readBack(result.project);
  ASSERT_TRUE(back.accepted) << back.message;
  EXPECT_EQ(back.projectName, "my_ranking");
  EXPECT_EQ(back.names, (std::vector<std::string>{"Option_1", "DB"}));
  EXPECT_FALSE(result.report.has_value());
}

TEST(Importer, FaultsOfTheWholeRun) {
  ImportRequest unusedRename;
  unusedRename.renames = {{"Zed", "Z"}};
  ImportRequest keywordName;
  keywordName.name = "Rankings by name";
  ImportRequest forcedTable;
  forcedTable.form = choice::InputForm::kTable;
  ImportRequest forcedMatrix;
  forcedMatrix.form = choice::InputForm::kMatrix;
  static const struct {
    std::vector<InputText> inputs;
    ImportRequest request;
    const char* message;
  } cases[] = {
      {{{"t.csv", "A,B,2\n"}}, unusedRename, "--rename 'Zed=Z': no alternative is named 'Zed'"},
      {{{"m.csv", ",A,B\nA,1,\nB,,1\n"}},
       ImportRequest(),
       "m.csv: no pair of alternatives is compared (every comparison is blank)"},
      {{{"t.csv", "A,B,2\n"}},
       keywordName,
       "the project name 'Rankings by name' (given with --name) holds 'name', a keyword of the "
       "project format (choice would answer \"missing ';' at the end of line\"); choose another "
       "one with --name NAME"},
      // Names that become equal across two files.
      {{{"a.csv", "Option 1,B,2\n"}, {"b.csv", "Option_1,B,3\n"}},
       ImportRequest(),
       "b.csv, row 1, column 1 (A1): the names 'Option 1' (a.csv, row 1, column 1 (A1)) and "
       "'Option_1' would both be written 'Option_1'; tell them apart with --rename "
       "'Option_1=NEW'"},
      // A matrix of four read as a table: no hint at matrices when the
      // form was forced.
      {{{"m.csv", ",A,B,C,D\nA,1,2,3,4\nB,,1,4,\nC,,,1,\nD,,,,1\n"}},
       forcedTable,
       "m.csv, row 1: a table row holds a, b and a ratio (a,b,ratio) or a, b and their values "
       "(a,b,value_a,value_b), besides a column headed 'judge'; this row has 5 fields"},
      {{{"t.csv", "a,b,ratio\nA,B,2\n"}},
       forcedMatrix,
       "t.csv, row 2, column 1 (A2): the row is named 'A', which no column of the first row is "
       "(a matrix names the same alternatives along its first row and its first column; --table "
       "reads the file as a table)"},
  };
  for (const auto& c : cases) {
    try {
      importComparisons(c.inputs, c.request);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const choice::ImportError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// A device that never ends is refused at the cap instead of filling memory;
// paths that do not open give their reason; a file holds its bytes.
TEST(ImportFiles, ReadAndWriteFaults) {
  // The missing path lies in a fresh folder of our own, so that nothing else
  // on the machine can have made it.
  const choice_testing::ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string missing = folder.file("absent/m.csv");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"/dev/zero",
       "/dev/zero: the file is larger than 1 MiB, more than any comparison matrix "
       "needs"},
      {missing, missing + ": the file cannot be opened (No such file or directory)"},
      {"/", "/: this is a directory, not a CSV file"},
  };
  for (const auto& c : cases) {
    try {
      choice::readInputFile(c.path, std::size_t{1} << 20);
      ADD_FAILURE() << "read: " << c.path;
    } catch (const choice::ImportError& e) {
      EXPECT_EQ(e.what(), c.message) << c.path;
    }
  }
  const std::string path = folder.file("bytes.csv");
  std::string error;
  ASSERT_TRUE(choice::writeWholeFile(path, std::string("a\0b", 3), &error)) << error;
  EXPECT_EQ(choice::readInputFile(path), std::string("a\0b", 3));
}

}  // namespace
}  // namespace choice
