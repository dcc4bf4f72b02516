// NameIndex: open addressing over the positions of a list of names.
#include "base/name_index.h"

#include <cstring>
#include <random>

namespace choice {

namespace {

// A hash of the name's bytes under a key drawn once per process. With a
// fixed hash (std::hash) a project file could list thousands of names that
// all fall on one slot and turn every lookup into a scan of them; with an
// unknown key nobody can choose such names in advance. Positions found do
// not depend on the key, only the time to find them does.
std::uint64_t processKey() {
  static const std::uint64_t key = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ 0x9E3779B97F4A7C15ull;
  }();
  return key;
}

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::size_t keyedHash(std::string_view name) {
  std::uint64_t h = processKey() ^ name.size();
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, 8);
    h = mix(h ^ word);
  }
  // The last one to seven bytes, read without a copy of variable length:
  // from four on as two four-byte words that may overlap, below four as
  // the first, middle and last byte. For a given count either covers every
  // byte, so different tails of one length give different words.
  const std::size_t rest = name.size() - i;
  const char* const p = name.data() + i;
  std::uint64_t tail = 0;
  if (rest >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + rest - 4, 4);
    tail = first | (static_cast<std::uint64_t>(last) << 32);
  } else if (rest > 0) {
    const auto byte = [p](std::size_t k) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(p[k]));
    };
    tail = byte(0) | (byte(rest / 2) << 8) | (byte(rest - 1) << 16);
  }
  return static_cast<std::size_t>(mix(h ^ tail ^ (static_cast<std::uint64_t>(rest) << 56)));
}

NameIndex::NameIndex(const std::vector<std::string>& names) : names_(names) {
  std::size_t capacity = 16;
  while (capacity < 2 * names.size()) capacity <<= 1;
  slots_.resize(capacity);
  mask_ = capacity - 1;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::size_t h = keyedHash(names[k]);
    std::size_t i = h & mask_;
    // Later occurrences of a name find the first one and are not entered.
    while (slots_[i].position >= 0 &&
           !(slots_[i].hash == static_cast<std::uint32_t>(h) &&
             names_[static_cast<std::size_t>(slots_[i].position)] == names[k]))
      i = (i + 1) & mask_;
    if (slots_[i].position < 0)
      slots_[i] = {static_cast<std::int32_t>(k), static_cast<std::uint32_t>(h)};
  }
}

int NameIndex::find(std::string_view name) const {
  const std::size_t h = keyedHash(name);
  for (std::size_t i = h & mask_; slots_[i].position >= 0; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.hash == static_cast<std::uint32_t>(h) &&
        names_[static_cast<std::size_t>(slot.position)] == name)
      return slot.position;
  }
  return -1;
}

}  // namespace choice
