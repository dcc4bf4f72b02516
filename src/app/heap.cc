#include "app/heap.h"

#include <cstdint>
#include <cstdlib>

// The allocator settings are those of the GNU C library (mallinfo2 from
// 2.33 on); sanitizer runtimes bring allocators of their own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define CHOICE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CHOICE_SANITIZED 1
#endif
#if defined(__GLIBC__) && !defined(CHOICE_SANITIZED)
#if __GLIBC_PREREQ(2, 33)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define CHOICE_TUNE_HEAP 1
#endif
#endif

namespace choice {

#ifdef CHOICE_TUNE_HEAP
namespace {

constexpr int kUsualTopPad = 128 * 1024;  // the allocator's default

std::uintptr_t programBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace
#endif

bool prepareHeap(std::size_t bytes) {
#ifdef CHOICE_TUNE_HEAP
  // A heap that already holds much free memory is left as it is.
  const std::size_t probeSize = mallinfo2().fordblks + (1 << 20);
  if (probeSize >= (16u << 20)) return false;

  // Arrays up to 32 MiB come from the heap rather than from a mapping of
  // their own, which would be faulted in afresh each time a vector grows;
  // the top of the heap is never handed back during the run.
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0) return false;
  if (mallopt(M_TRIM_THRESHOLD, INT32_MAX) == 0) return false;
  // Helper threads allocate from this heap too, rather than from one of
  // their own, whose memory, never handed back, would stay out of reach
  // for the rest of the run once they are done. They allocate little at a
  // time (growing arrays), so the shared lock costs nothing measurable.
  if (mallopt(M_ARENA_MAX, 1) == 0) return false;

  // An allocation larger than all free memory of the heap makes it grow by
  // the pad now; released again, it leaves a top of about `bytes` untouched
  // bytes, which are marked for huge pages. Growth beyond it comes without
  // the mark: it still works, in small pages.
  const int pad = static_cast<int>(bytes < INT32_MAX / 2 ? bytes : INT32_MAX / 2);
  const std::uintptr_t breakBefore = programBreak();
  if (mallopt(M_TOP_PAD, pad) == 0) return false;
  void* probe = std::malloc(probeSize);
  // Later growth in the usual steps again: where memory is tight (strict
  // overcommit, data limits), a pad this large could refuse growth that
  // would fit.
  mallopt(M_TOP_PAD, kUsualTopPad);
  if (probe == nullptr) return false;

  // Only when the probe came from the program break and moved it by the
  // pad is the new top exactly [breakBefore, end); when the break cannot
  // move, the allocator maps memory elsewhere and nothing is marked. The
  // probe is released last: its room then joins the marked top.
  const auto from = reinterpret_cast<std::uintptr_t>(probe);
  const std::uintptr_t end = programBreak();
  bool marked = false;
  if (end >= breakBefore + static_cast<std::uintptr_t>(pad) && from + probeSize >= breakBefore &&
      from < end) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (breakBefore + page - 1) & ~(page - 1);
    marked = madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0;
  }
  std::free(probe);
  return marked;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace choice
