// Process exit for input errors.
#include "model/stop.h"

#include <cstdlib>
#include <iostream>

namespace choice {

void stopRun() {
  std::cout.flush();
  std::cerr.flush();
  std::exit(0);
}

void flushBeforeError() { std::cout.flush(); }

}  // namespace choice
