// choice: ranks alternatives from pairwise ratio comparisons.
#include <iostream>
#include <memory>
#include <string>

#include "app/parse.h"
#include "input/txt_choice.h"

int main(int argc, char** argv) {
  const cxxopts::ParseResult options = parse(argc, argv);
  const std::string file = options["f"].as<std::string>();
  const bool sort = options["sort"].as<bool>();

  txtChoice project(file);
  std::shared_ptr<Flow> flow = project.loadFlow();

  std::cout << "\n ------------------------- "
            << "\n      CHOICE MODEL:\n    project name:  " << flow->getName()
            << "\n -------------------------\n\n";
  project.showInput();
  std::cout << "\n";
  flow->showEdgelist(true, 10);

  flow->makeFlow();
  flow->solve(true);
  flow->printWeight("  Weight\n  ------", sort, true, 8, 12);

  std::cout << "  aggregation: " << flow->getAggmethod() << "\n";
  std::cout << "  call: ";
  for (int i = 0; i < argc; ++i) std::cout << argv[i] << " ";
  std::cout << "\n\n";

  flow.reset();
  return 0;
}
