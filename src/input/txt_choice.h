// txtChoice: the project model. It reads a project file, checks and loads
// its statements (interface, name, vertices, ratio, flownorm, ...), turns the
// ratio statements into arcs and hands them to a new Flow.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/choice.h"
#include "model/ratio_statements.h"

namespace choice {

class txtChoice : public Choice {
 public:
  explicit txtChoice(std::string path);
  ~txtChoice() override;

  // Reads, checks and loads the project file; returns the named, loaded and
  // (when asked) normalised flow. Ends the run on any input error.
  std::shared_ptr<Flow> loadFlow();
  // The same with the project's text given instead of read from the path
  // (which then only names the flow until the project names it), e.g.
  //   choice::txtChoice project("inline");
  //   auto flow = project.loadFlowFromText("#!\ninterface: {choice};\n...");
  std::shared_ptr<Flow> loadFlowFromText(std::string text);

  // Reading (reader.cc). preloadText reads the project file and returns its
  // checked statements; any error prints its message and ends the run.
  std::vector<std::string> preloadText();
  // The contents of the project file; ends the run when it cannot be read,
  // and throws TextOverBudget (a std::bad_alloc) when it holds more than
  // maxBytes bytes (by default what the memory limit leaves room for,
  // projectTextBudget). A regular file is measured before it is read; any
  // other file is read in chunks and stopped at the budget.
  std::string readProjectFile();
  std::string readProjectFile(std::uint64_t maxBytes);
  // Hands every statement of a project text to emit, in order, as
  // splitProjectText lists them (without checking them).
  void scanStatements(const std::string& text, const std::function<void(const std::string&)>& emit);
  // The core of preloadText on the file's contents held in memory: drops the
  // "#!" marker, comments, tabs and line ends, joins the lines, splits the
  // text at ';' and checks the statements with testLines.
  std::vector<std::string> splitProjectText(const std::string& text);
  // Braces, one keyword per statement, ':' before the first '{'; ends the run
  // at the first statement that fails.
  void testLines(std::vector<std::string> statements);
  // The three checks of testLines on one statement (numbered from 1).
  void testLine(const std::string& statement, std::size_t number);
  // The first of those checks that a statement fails, without a message.
  enum class LineFault { kNone, kBraces, kKeywords, kColon };
  LineFault lineFault(const std::string& statement) const;

  // Keywords and loaders (loaders.cc). loadText reads the file and loads
  // every statement; loadStatements is its core on statements already read,
  // loadStatement on one statement. A ratio statement is checked in its turn
  // and added to ratios_, which is put in order after the last statement.
  void loadText();
  void loadStatements(const std::vector<std::string>& statements);
  void loadStatement(const std::string& statement);
  // The same with keyvalue as the room for the statement's keyword and
  // value, kept from one statement to the next.
  void loadStatement(const std::string& statement, std::pair<std::string, std::string>& keyvalue);
  bool isReservedWord(const std::string& word);
  void testKeyWords(const std::pair<std::string, std::string>& keyvalue);
  void setInterface(const std::string& value);
  void setName(const std::string& value);
  void loadVertices(const std::string& value);
  void loadRatio(const std::string& value);
  // The checks of loadRatio; returns the two sides (names, numbers) as views
  // into value.
  std::pair<std::string_view, std::string_view> ratioSides(const std::string& value);
  // The two sides of a ratio's value as ratioSides cuts them, without its
  // checks and messages; the fault is the first check that fails.
  enum class RatioFault { kNone, kIncomplete, kSizes };
  static RatioFault cutRatio(const std::string& value,
                             std::pair<std::string_view, std::string_view>& sides);
  void loadFlownorm(const std::string& value);
  // Ends the run when the two sides of a ratio have different numbers of
  // ':'-separated items.
  void compareSize(const std::string& left, const std::string& right);
  void loadAggmethod(const std::string& value);
  void showInput();

  const std::string& getInterface() const { return interface_; }
  const std::string& getProjectname() const { return projectname_; }
  double getProjflownorm() const { return projflownorm_; }
  const std::string& getProjaggmethod() const { return projaggmethod_; }
  // The ratio statements, ordered by their names (after loadText or
  // loadStatements).
  const RatioStatements& getRatios() const { return ratios_; }

 protected:
  // scanStatements on a piece of a project text; fileStart: the piece
  // begins the file, and its first line carries the marker.
  static void scanText(std::string_view text, bool fileStart,
                       const std::function<void(const std::string&)>& emit);
  // Where the second of two pieces of text begins that loadText may check
  // and load on two cores: the start of a line after a line that ends a
  // statement; 0 where there are no such pieces.
  static std::size_t secondPiece(std::string_view text);
  // Checks and loads the statements of the text in two pieces at once, the
  // second on another thread; ratio statements of the second piece may end
  // up in more, which counts as added behind ratios_. Returns false, having
  // done nothing, when no thread can be started.
  bool loadOnTwoCores(std::string_view text, std::size_t second, RatioStatements& more);

  // The project keywords, in the order in which the messages list them.
  const std::vector<std::string> keywords_ = projectKeywords();
  static std::vector<std::string> projectKeywords();
  std::string interface_;
  std::string projectname_;
  std::map<std::string, bool> keyloaded_;
  std::string projaggmethod_;
  double projflownorm_ = 0.0;
  RatioStatements ratios_;
  std::string projectfile_;
  // The text loadFlowFromText was given, taken by loadText in place of the
  // file's contents.
  std::optional<std::string> given_text_;
};

}  // namespace choice
