// What a run takes from its command line, without the option parser's
// header: that header builds its pattern tables at start-up in every file
// that includes it, which is a noticeable share of a small run.
#pragma once

#include <string>

namespace choice {

struct RunOptions {
  std::string file;  // the project file (-f)
  bool sort = true;  // sort the weights by value (--sort)
};

// The command line checked by parse(); returns only for an accepted one.
RunOptions runOptions(int argc, char** argv);

}  // namespace choice
