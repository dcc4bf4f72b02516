// Project text read back with the library's own reader, for tests of what
// choice-import writes: the names and ratios the reader takes from it, and
// the weights choice computes. Each reading runs in a child first, so that a
// text the reader refuses (which ends the process) fails the test instead
// of ending it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/txt_choice.h"
#include "model/flow.h"
#include "unit/child_run.h"

namespace choice {
namespace testing_import {

struct ReadBack {
  bool accepted = false;
  std::string message;  // what the reader printed when it refused the text
  std::string projectName;
  std::vector<std::string> names;
  // (a, b) -> r: "a is worth r times b", as the reader aggregated them.
  std::map<std::pair<std::string, std::string>, double> ratios;
};

inline ReadBack readBack(const std::string& text) {
  auto load = [&text](txtChoice& project) {
    project.loadStatements(project.splitProjectText(text));
    project.aggregateRatio(project.getRatios());
  };
  ReadBack back;
  const ChildResult child = runInChild([&] {
    txtChoice project("p.txt");
    load(project);
  });
  back.accepted = child.status == 99;
  if (!back.accepted) {
    back.message = child.out + child.err;
    return back;
  }
  txtChoice project("p.txt");
  captureStdout([&] { load(project); });
  back.projectName = project.getProjectname();
  back.names = project.getVnames();
  back.ratios = project.getAggratio();
  return back;
}

// The weights choice computes for the project text (name -> weight, within
// each component), or an empty map when the run stops before.
inline std::map<std::string, double> choiceWeights(const std::string& text) {
  char path[] = "/tmp/choice_import_testXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  { std::ofstream(path, std::ios::binary) << text; }
  auto solve = [&path]() {
    txtChoice project(path);
    std::shared_ptr<Flow> flow = project.loadFlow();
    flow->makeFlow();
    flow->solve(true);
    return flow->getNamedWeight();
  };
  std::map<std::string, double> weights;
  if (runInChild([&] { captureStdout(solve); }).status == 99)
    captureStdout([&] { weights = solve(); });
  std::remove(path);
  return weights;
}

}  // namespace testing_import
}  // namespace choice
