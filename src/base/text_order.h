// Sorting many short texts by comparing integers: the first sixteen bytes of
// a text, read big-endian and padded with zero bytes, order like the texts
// wherever two of them differ.
//
//   "v10"  -> 76 31 30 00 ...     "v1:v2" -> 76 31 3a 76 32 00 ...
//   "v10" < "v1:v2" ('0' < ':'), and so are their prefixes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace choice {

// The first sixteen bytes of a text, big-endian, padded with zero bytes.
struct TextPrefix {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  explicit TextPrefix(std::string_view text) {
    std::uint64_t part[2] = {0, 0};
    for (std::size_t b = 0; b < 16; ++b)
      part[b / 8] =
          (part[b / 8] << 8) | (b < text.size() ? static_cast<unsigned char>(text[b]) : 0u);
    high = part[0];
    low = part[1];
  }
};

// Compares two prefixes (negative, 0, positive). Where they differ, their
// texts differ the same way; where they agree, the texts may still differ.
inline int comparePrefixes(const TextPrefix& a, const TextPrefix& b) {
  if (a.high != b.high) return a.high < b.high ? -1 : 1;
  if (a.low != b.low) return a.low < b.low ? -1 : 1;
  return 0;
}

// Compares a and b as a.compare(b) does (negative, 0, positive), given their
// prefixes: by the prefixes where they differ; where they agree and both
// texts fit in them, the shorter text is the smaller (the rest of the longer
// one is zero bytes) and equal lengths mean equal texts; otherwise by the
// whole texts.
inline int compareTexts(const TextPrefix& pa, std::string_view a, const TextPrefix& pb,
                        std::string_view b) {
  if (const int c = comparePrefixes(pa, pb); c != 0) return c;
  if (a.size() <= 16 && b.size() <= 16)
    return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace choice
