// Heap settings for a run on a large project: the allocator is asked for
// memory in large pieces that the kernel may back with huge pages, so that a
// run touching hundreds of megabytes does not take a page fault every 4 KiB.
#pragma once

#include <cstddef>

namespace choice {

// Below this many bytes of project text the settings are left alone: small
// runs are over before they would pay off.
constexpr std::size_t kLargeProjectBytes = 256u << 10;

// Prepares the heap for a run expected to allocate about `bytes` bytes:
// keeps big arrays and freed memory in the heap for reuse, grows the heap by
// at least `bytes` at a time and advises the kernel to use huge pages for it.
// Returns whether the settings were applied (only with the GNU C library and
// outside sanitizer builds, whose allocators work differently). Changes
// nothing that a program can observe but speed and address layout.
bool prepareHeap(std::size_t bytes);

}  // namespace choice
