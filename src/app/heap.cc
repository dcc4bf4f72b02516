#include "app/heap.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "base/memory_limit.h"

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

// Faults in the room [begin, end) a little ahead of the heap's use, a huge
// page at a time, so that the kernel clears the pages on this thread while
// the program goes on with its work. Clearing memory touched for the first
// time took a sixth to a quarter of the main thread's samples in runs on
// many small allocations (on a virtual machine whose host backs memory
// only when it is touched). How far the heap is in use is found by a
// probe: a block larger than free blocks usually are comes from the top of
// the heap (asking for it also merges the small free blocks, as the
// program's own large requests do). Populating writes no byte (a page in
// use is left as it is), so racing with the program's own use of the room
// is harmless. Ends when the room is faulted in, when the top of the heap
// has left it, or when populating fails (kernels before 5.14 lack it).
#ifdef MADV_POPULATE_WRITE
void faultInAhead(std::uintptr_t begin, std::uintptr_t end) {
  constexpr std::uintptr_t kHugePage = 2u << 20;
  // Resident beyond the top of the heap: this, the probe and a part of a
  // huge page at most.
  constexpr std::uintptr_t kAhead = 8u << 20;
  constexpr std::size_t kProbe = 256u << 10;
  // Probes twice a millisecond while the heap grows, less often (down to
  // every 16 ms) while it does not.
  constexpr auto kPause = std::chrono::microseconds(500);
  constexpr auto kLongestPause = std::chrono::microseconds(16000);
  auto pause = kPause;
  std::uintptr_t used = begin;
  std::uintptr_t done = begin;
  while (done < end) {
    void* probe = std::malloc(kProbe);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    if (at >= end) return;
    if (at >= begin && at + kProbe > used) {
      used = at + kProbe;
      pause = kPause;
    }
    if (done >= std::min(end, used + kAhead)) {
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, kLongestPause);
      continue;
    }
    const std::uintptr_t step =
        std::min(((done + kHugePage) & ~(kHugePage - 1)) - done, end - done);
    if (madvise(reinterpret_cast<void*>(done), step, MADV_POPULATE_WRITE) != 0) return;
    done += step;
  }
}
#endif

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
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (breakBefore + page - 1) & ~(page - 1);
  bool marked = false;
  if (end >= breakBefore + static_cast<std::uintptr_t>(pad) && from + probeSize >= breakBefore &&
      from < end) {
    marked = madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0;
  }
  std::free(probe);
#ifdef MADV_POPULATE_WRITE
  // The room is faulted in ahead (after the probe has joined it) where the
  // memory limit leaves room for it twice over: near the limit, the pages
  // faulted in ahead could end the run.
  if (marked && processMemoryLimit().bytes / 2 >= end - begin) {
    const std::uintptr_t last = end & ~(page - 1);
    try {
      std::thread([begin, last] { faultInAhead(begin, last); }).detach();
    } catch (...) {
      // No thread to spare: the program faults the room in itself.
    }
  }
#endif
  return marked;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace choice
