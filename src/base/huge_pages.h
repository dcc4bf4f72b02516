// Asking the kernel to back a large block of memory with huge pages.
#pragma once

#include <cstddef>

namespace choice {

// Advises the kernel to back the whole 2 MiB pages inside [begin, begin +
// bytes) with transparent huge pages when they are first touched, so that a
// large array that is written all over takes a fault per 2 MiB instead of
// one per 4 KiB page and fewer cache misses for its page table. Call it
// before the block is touched (a vector's room after reserve, before it is
// filled). Changes nothing but speed; does nothing below 4 MiB or where
// the system has no such advice.
void adviseHugePages(void* begin, std::size_t bytes);

}  // namespace choice
