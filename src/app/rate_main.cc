// choice-rate: ratings from contest outcomes in CSV files, with intervals.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/rate_options.h"
#include "app/standard_output.h"
#include "base/output_file.h"
#include "explain/page.h"
#include "import/files.h"
#include "import/import_error.h"
#include "rate/contest_reader.h"
#include "rate/least_squares_route.h"
#include "rate/rate_error.h"
#include "rate/rate_page.h"
#include "rate/rating_output.h"
#include "rate/ratings.h"
#include "report/number_text.h"

namespace {

// Runs choice-rate from the command line to the written results. run() parses the options, refuses
// clashing output paths, reads the files into one contest set, and then takes one of three ways:
// the least squares report, a single prediction, or the full rating with its files and report.
// Refused input travels as an exception to main, which prints it and returns kRefused; a bad
// command line, a path clash or a failed write returns kBadCommandLine from run() itself.
constexpr int kRefused = 1;
constexpr int kBadCommandLine = 2;

// The end of the run: standard output checked (see app/standard_output.h).
int finishStandardOutput(int status) {
  return choice::finishStandardOutput("choice-rate", status, std::cerr);
}

int run(int argc, char** argv) {
  const choice::RateCommand command = choice::parseRateCommand(argc, argv, std::cout, std::cerr);
  // Help, version and usage errors carry a status of 0 or more; a negative one means there is work
  // to do.
  if (command.exitStatus >= 0) return finishStandardOutput(command.exitStatus);

  // Outputs that would overwrite an input, or each other, are refused before
  // anything is read or written.
  std::vector<std::string> outputs;
  // "-" stands for standard output, so it is no path to compare.
  if (!command.json.empty() && command.json != "-") outputs.push_back(command.json);
  // These names must match the ones written into the folder further down; a file added only there
  // would escape the overwrite checks.
  if (!command.csv.empty())
    for (const char* name : {"ratings.csv", "pairs.csv", "calibration.csv", "ask.csv"})
      outputs.push_back((std::filesystem::path(command.csv) / name).string());
  if (!command.project.empty()) outputs.push_back(command.project);
  if (!command.html.empty()) outputs.push_back(command.html);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const std::string& input : command.files) {
      if (choice::sameFile(outputs[i], input)) {
        std::cerr << "choice-rate: the output '" << outputs[i] << "' is the input '" << input
                  << "'; write it elsewhere\n";
        return kBadCommandLine;
      }
    }
    // Comparing with the earlier outputs alone covers each pair once: three outputs give the pairs
    // 1-0, 2-0 and 2-1.
    for (std::size_t j = 0; j < i; ++j) {
      if (choice::sameOutputPath(outputs[i], outputs[j])) {
        std::cerr << "choice-rate: two outputs go to '" << outputs[i] << "'\n";
        return kBadCommandLine;
      }
    }
  }

  std::vector<choice::InputText> inputs;
  for (const std::string& file : command.files)
    inputs.push_back({file, choice::readInputFile(file)});
  choice::ContestData data = choice::readContests(inputs, command.read);
  if (data.skipped > 0) {
    std::cerr << "choice-rate: skipped "
              << choice::countText(static_cast<long long>(data.skipped), "bad row", "bad rows")
              << "; the first:\n";
    for (const std::string& message : data.first_skipped) std::cerr << "  " << message << "\n";
  }
  // Stops here so that neither model is fitted to an empty set; the way out is the RateError
  // handler in main.
  if (data.set.contests.empty())
    throw choice::RateError("no contests in the input (after --where and the rows skipped)");

  if (command.model == "llsm") {
    choice::LeastSquaresOptions options;
    options.scores = command.ratio_scores;
    options.pseudo = command.pseudo;
    options.renames = command.renames;
    options.sources = command.files;
    // front() relies on parseRateCommand having refused an empty file list. "data/league.csv"
    // gives the name "league".
    options.name = std::filesystem::path(command.files.front()).stem().string();
    const choice::LeastSquaresRun result = choice::leastSquaresRun(data.set, options);
    for (const std::string& note : result.notes) std::cerr << "choice-rate: note: " << note << "\n";
    if (!command.project.empty()) {
      std::string error;
      // Written before the report is printed, so a failed write leaves standard output empty.
      if (!choice::writeWholeFile(command.project, result.project, &error)) {
        std::cerr << "choice-rate: " << error << "\n";
        return kBadCommandLine;
      }
    }
    std::cout << result.report;
    return finishStandardOutput(0);
  }

  // The contests move into the model: from here on they are reached through model->set, not
  // data.set.
  std::unique_ptr<choice::RatingModel> model =
      choice::fitRatingModel(std::move(data.set), command.rating);

  // Returns ahead of rateContests, so a prediction computes no rating table and writes none of the
  // output files.
  if (command.predict) {
    const auto& names = model->set.names;
    // -1 marks a name not found yet. The match is exact, including case and blanks.
    int players[2] = {-1, -1};
    const std::string* wanted[2] = {&command.predict->first, &command.predict->second};
    for (int k = 0; k < 2; ++k) {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *wanted[k]) players[k] = static_cast<int>(i);
      if (players[k] < 0)
        throw choice::RateError("--predict: no player is named '" + *wanted[k] + "'");
    }
    const choice::WinProbability p =
        choice::winProbability(*model, players[0], players[1], command.read.home_advantage);
    std::cout << choice::predictionLine(names[players[0]], names[players[1]], p) << "\n";
    return finishStandardOutput(0);
  }

  const choice::RatingResult result = choice::rateContests(*model);
  const choice::RatingScale scale = choice::ratingScale(*model, result, command.scale);

  // The texts are all built before the first one is written, so an exception while building leaves
  // no files behind.
  std::vector<choice::OutputFile> files;
  if (!command.json.empty() && command.json != "-")
    files.push_back({command.json, choice::ratingJson(*model, result, scale)});
  if (!command.csv.empty()) {
    std::error_code ec;
    // The error code keeps this call from throwing a filesystem error, which main does not catch.
    // A folder that could not be made shows up as a failed write below.
    std::filesystem::create_directories(command.csv, ec);
    const std::filesystem::path dir(command.csv);
    files.push_back({(dir / "ratings.csv").string(), choice::ratingsCsv(result, scale)});
    files.push_back({(dir / "pairs.csv").string(), choice::pairsCsv(*model, result)});
    files.push_back({(dir / "calibration.csv").string(), choice::calibrationCsv(result)});
    files.push_back({(dir / "ask.csv").string(), choice::askCsv(result)});
  }
  if (!command.html.empty())
    files.push_back(
        {command.html, choice::ratePage(*model, result, scale, command.files, choice::pageDate())});
  std::string error;
  if (!files.empty() && !choice::writeWholeFiles(files, &error)) {
    std::cerr << "choice-rate: " << error << "\n";
    return kBadCommandLine;
  }
  // JSON on standard output replaces the text report, so that a program reading it gets nothing
  // else.
  if (command.json == "-") {
    std::cout << choice::ratingJson(*model, result, scale);
  } else {
    choice::ReportOptions report;
    report.top = command.top;
    choice::printRatingReport(std::cout, *model, result, scale, report);
  }
  return finishStandardOutput(0);
}

}  // namespace

int main(int argc, char** argv) {
  choice::runStandardOutput();
  try {
    return run(argc, argv);
  } catch (const choice::RateError& e) {
    // Flushed first so that output already produced comes before the message.
    std::cout.flush();
    std::cerr << "choice-rate: " << e.what() << "\n";
  } catch (const choice::ImportError& e) {
    std::cout.flush();
    std::cerr << "choice-rate: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    std::cerr << "choice-rate: Not enough memory to rate the contests.\n";
  }
  return kRefused;
}
