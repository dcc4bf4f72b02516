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
// keeps big arrays and freed memory in the heap for reuse, has helper
// threads allocate from the same heap, grows the heap by
// `bytes` (at most 1 GiB) at once, advises the kernel to use huge pages
// for that room, and has a thread fault the room in a little (8 MiB) ahead
// of the heap's use while the memory limit leaves room for that. Returns
// whether the room was set aside and marked; the first settings may stay in
// force when it was not. Does nothing with
// other C libraries, in sanitizer builds (whose allocators work differently)
// and when the heap already holds 16 MiB or more of free memory. Changes
// nothing that a program can observe but speed and address layout.
bool prepareHeap(std::size_t bytes);

}  // namespace choice
