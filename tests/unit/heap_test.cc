// The heap preparation for large projects changes speed only: a whole run
// after it prints exactly what a run without it prints.
#include "app/heap.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "child_run.h"
#include "input/txt_choice.h"

namespace {

// A project of n alternatives and m random two-alternative statements, one
// chain through all alternatives first so that it is one component.
std::string randomProject(int n, int m, unsigned seed) {
  std::mt19937 rng(seed);
  std::string text = "#!\ninterface: {choice};\nname: {Heap};\nvertices: {";
  for (int v = 0; v < n; ++v) text += (v ? ",a" : "a") + std::to_string(v);
  text += "};\n";
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::uniform_int_distribution<int> ratio(1, 9);
  for (int k = 0; k < m; ++k) {
    const int a = k < n - 1 ? k : pick(rng);
    int b = k < n - 1 ? k + 1 : pick(rng);
    if (b == a) b = (a + 1) % n;
    text += "ratio: {a" + std::to_string(a) + ":a" + std::to_string(b) + "=" +
            std::to_string(ratio(rng)) + ":" + std::to_string(ratio(rng)) + "};\n";
  }
  return text;
}

void runProject(const std::string& path) {
  txtChoice project(path);
  std::shared_ptr<Flow> flow = project.loadFlow();
  project.showInput();
  flow->showEdgelist(true, 10);
  flow->makeFlow();
  flow->solve(true);
  flow->printWeight("  Weight\n  ------", true, true, 8, 12);
}

}  // namespace

TEST(PrepareHeap, RunPrintsTheSameAndTheHeapGrowsByThePad) {
  char dir[] = "/tmp/heap_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/p.txt";
  std::ofstream(path, std::ios::binary) << randomProject(3000, 30000, 7);

  const ChildResult plain = runInChild([&] { runProject(path); });
  constexpr std::size_t kPad = 256u << 20;
  const ChildResult prepared = runInChild([&] {
    const std::size_t before = mallinfo2().arena;
    const bool applied = choice::prepareHeap(kPad);
    const std::size_t grown = mallinfo2().arena - before;
    std::cerr << "applied " << applied << " grown " << (grown >= kPad) << "\n";
    runProject(path);
  });
  std::remove(path.c_str());
  rmdir(dir);

  ASSERT_EQ(plain.status, 99) << plain.out << plain.err;
  ASSERT_EQ(prepared.status, 99) << prepared.out << prepared.err;
  EXPECT_GT(plain.out.size(), 100000u);
  EXPECT_EQ(prepared.out, plain.out);
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(prepared.err, "applied 1 grown 1\n");
#else
  EXPECT_EQ(prepared.err, "applied 0 grown 0\n");
#endif
}
