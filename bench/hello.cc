// Start-up baseline for the benchmarks: a program built like choice that
// only prints one line.
#include <iostream>

int main() {
  std::cout << "hello\n";
  return 0;
}
