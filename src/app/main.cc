// choice: ranks alternatives from pairwise ratio comparisons.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "app/heap.h"
#include "app/run_options.h"
#include "app/standard_output.h"
#include "input/txt_choice.h"
#include "model/memory_budget.h"

// An allocation that fails ends the run with a message and exit status 0,
// never with an abort: here, or in the terminate handler where it happens
// inside a function that may not throw.
int main(int argc, char** argv) try {
  choice::installOutOfMemoryTerminate();
  // `choice -f p.txt | head` ends with status 0 once head has its lines.
  choice::endQuietlyOnClosedPipe();
  const choice::RunOptions options = choice::runOptions(argc, argv);
  const std::string& file = options.file;
  const bool sort = options.sort;

  // A project allocates ten to thirty times its size, mostly in small
  // pieces; from 256 KB on, the heap is prepared for that before
  // reading starts (the room set aside takes memory only where touched).
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size >= choice::kLargeProjectBytes) choice::prepareHeap(64 * size);

  // The project model (its statements, its arcs) is released once its
  // input is shown, before the flow is solved.
  std::shared_ptr<choice::Flow> flow;
  {
    choice::txtChoice project(file);
    flow = project.loadFlow();

    std::cout << "\n ------------------------- "
              << "\n      CHOICE MODEL:\n    project name:  " << flow->getName()
              << "\n -------------------------\n\n";
    project.showInput();
  }
  std::cout << "\n";
  flow->showEdgelist(true, 10);

  flow->makeFlow();
  flow->solve(true);
  flow->printWeight("  Weight\n  ------", sort, true, 8, 12);

  std::cout << "  aggregation: " << flow->getAggmethod() << "\n";
  std::cout << "  call: ";
  for (int i = 0; i < argc; ++i) std::cout << argv[i] << " ";
  std::cout << "\n\n";

  // Everything is written. On a large project the flow holds millions of
  // small allocations, and releasing them one by one would
  // take a noticeable share of the run for nothing anyone sees; the process
  // ends here instead and the operating system takes the memory back whole.
  std::cout.flush();
  std::exit(0);
} catch (const std::bad_alloc&) {
  choice::stopOutOfMemory(std::cout);
} catch (const std::length_error&) {
  choice::stopOutOfMemory(std::cout);
}
