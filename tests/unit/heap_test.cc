// The heap preparation for large projects changes speed only: a whole run
// after it prints exactly what a run without it prints.
#include "app/heap.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_run.h"
#include "input/txt_choice.h"

using namespace choice;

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

// Whether this build and machine can apply the preparation at all: the GNU C
// library, no sanitizer, a kernel that takes the huge page advice, and no
// data limit below the room a test asks for.
bool preparationPossible(std::size_t room) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const std::size_t size = 4u << 20;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  const bool advised = madvise(p, size, MADV_HUGEPAGE) == 0;
  munmap(p, size);
  rlimit data{};
  getrlimit(RLIMIT_DATA, &data);
  return advised && (data.rlim_cur == RLIM_INFINITY || data.rlim_cur > 4 * room);
#else
  (void)room;
  return false;
#endif
}

// The data segment's size in bytes (VmData of the process).
std::size_t dataSize() {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kb = 0;
  while (status >> key) {
    if (key == "VmData:") {
      status >> kb;
      break;
    }
    status.ignore(1 << 12, '\n');
  }
  return kb * 1024;
}

// Whether the kernel populates page tables on request (Linux 5.14 on).
bool populateSupported() {
#ifdef MADV_POPULATE_WRITE
  const std::size_t size = 1u << 20;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  const bool populated = madvise(p, size, MADV_POPULATE_WRITE) == 0;
  munmap(p, size);
  return populated;
#else
  return false;
#endif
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
  if (preparationPossible(kPad))
    EXPECT_EQ(prepared.err, "applied 1 grown 1\n");
  else
    EXPECT_EQ(prepared.err.substr(0, 10), "applied 0 ");
}

TEST(PrepareHeap, LaterGrowthFitsUnderATightDataLimit) {
  // A second preparation finds the first one's room free and changes
  // nothing; in particular it leaves no pad of a gigabyte behind that would
  // make every later growth of the heap ask for that much. Under a data
  // limit 64 MiB above what is in use, growing the heap by 48 MiB in small
  // pieces must still work.
  if (!preparationPossible(32u << 20)) GTEST_SKIP() << "no heap preparation in this build";
  const ChildResult r = runInChild([] {
    const bool first = choice::prepareHeap(32u << 20);
    const bool second = choice::prepareHeap(1u << 30);
    rlimit limit{};
    getrlimit(RLIMIT_DATA, &limit);
    limit.rlim_cur = dataSize() + (64u << 20);
    setrlimit(RLIMIT_DATA, &limit);
    std::vector<void*> blocks;
    for (int k = 0; k < 48 * 16; ++k) blocks.push_back(std::malloc(64 << 10));
    const bool all = std::find(blocks.begin(), blocks.end(), nullptr) == blocks.end();
    std::cout << first << second << all;
  });
  EXPECT_EQ(r.out, "101");
}

TEST(PrepareHeap, FaultsTheRoomInALittleAheadOfItsUse) {
  // A thread faults the prepared room in ahead of the heap's top: after
  // 24 MiB are written in small blocks, 4 to 12 MiB above the top are
  // resident (the huge page the top is in makes 2 MiB at most), not the
  // whole room, and every block still holds what was written to it.
  constexpr std::size_t kRoom = 256u << 20;
  if (!preparationPossible(kRoom) || !populateSupported())
    GTEST_SKIP() << "no heap preparation or no populating in this build";
  const ChildResult r = runInChild([] {
    if (!choice::prepareHeap(kRoom)) {
      std::cout << "not prepared";
      return;
    }
    constexpr std::size_t kBlock = 16u << 10;
    constexpr int kBlocks = 24 * 64;
    std::vector<unsigned char*> blocks;
    blocks.reserve(kBlocks);
    for (int k = 0; k < kBlocks; ++k) {
      blocks.push_back(static_cast<unsigned char*>(std::malloc(kBlock)));
      std::memset(blocks.back(), k & 0xff, kBlock);
    }
    // The resident bytes between the top of the heap and its end.
    const auto residentAboveTop = [] {
      const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
      const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
      const std::uintptr_t top = (end - mallinfo2().keepcost + page - 1) & ~(page - 1);
      std::vector<unsigned char> resident((end - top) / page);
      if (mincore(reinterpret_cast<void*>(top), end - top, resident.data()) != 0) return 0.0;
      const auto pages = std::count_if(resident.begin(), resident.end(),
                                       [](unsigned char flags) { return (flags & 1) != 0; });
      return static_cast<double>(pages) * static_cast<double>(page) / (1 << 20);
    };
    for (int wait = 0; wait < 300 && residentAboveTop() < 4.0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double ahead = residentAboveTop();
    bool intact = true;
    for (int k = 0; k < kBlocks; ++k)
      intact = intact && std::count(blocks[k], blocks[k] + kBlock, k & 0xff) == kBlock;
    std::cout << (ahead >= 4.0) << (ahead <= 12.0) << intact << " " << ahead;
  });
  if (r.out == "not prepared") GTEST_SKIP() << "the heap was not prepared";
  EXPECT_EQ(r.out.substr(0, 3), "111") << r.out << r.err;
}
