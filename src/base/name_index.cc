// NameIndex: open addressing over the positions of a list of names.
#include "base/name_index.h"

#include <functional>

namespace choice {

NameIndex::NameIndex(const std::vector<std::string>& names) : names_(names) {
  std::size_t capacity = 16;
  while (capacity < 2 * names.size()) capacity <<= 1;
  slots_.resize(capacity);
  mask_ = capacity - 1;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::size_t h = std::hash<std::string_view>{}(names[k]);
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
  const std::size_t h = std::hash<std::string_view>{}(name);
  for (std::size_t i = h & mask_; slots_[i].position >= 0; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.hash == static_cast<std::uint32_t>(h) &&
        names_[static_cast<std::size_t>(slot.position)] == name)
      return slot.position;
  }
  return -1;
}

}  // namespace choice
