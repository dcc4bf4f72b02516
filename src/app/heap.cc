#include "app/heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define CHOICE_TUNE_HEAP 1
#endif

namespace choice {

#ifdef CHOICE_TUNE_HEAP
namespace {
constexpr int kUsualTopPad = 128 * 1024;  // the allocator's default
}  // namespace
#endif

bool prepareHeap(std::size_t bytes) {
#ifdef CHOICE_TUNE_HEAP
  // Arrays up to 32 MiB come from the heap rather than from a mapping of
  // their own, which would be faulted in afresh each time a vector grows;
  // the top of the heap is never handed back during the run.
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0) return false;
  if (mallopt(M_TRIM_THRESHOLD, INT32_MAX) == 0) return false;
  const int pad = static_cast<int>(bytes < INT32_MAX / 2 ? bytes : INT32_MAX / 2);
  if (mallopt(M_TOP_PAD, pad) == 0) return false;

  // An allocation larger than all free memory of the heap makes it grow by
  // the pad now; released again, it leaves a top of about `bytes` untouched
  // bytes, which are marked for huge pages. Growth beyond it comes without
  // the mark: it still works, in small pages. A heap that already holds
  // much free memory is left as it is.
  const std::size_t probeSize = mallinfo2().fordblks + (1 << 20);
  if (probeSize >= (16u << 20)) return false;
  const std::size_t arena = mallinfo2().arena;
  void* probe = std::malloc(probeSize);
  // Later growth in the usual steps again: where memory is tight (strict
  // overcommit), a pad this large could refuse growth that would fit.
  mallopt(M_TOP_PAD, kUsualTopPad);
  if (probe == nullptr) return false;
  const auto from = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (from + page - 1) & ~(page - 1);
  if (end <= begin || mallinfo2().arena < arena + static_cast<std::size_t>(pad)) return false;
  return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace choice
