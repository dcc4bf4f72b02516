// RatioStatements: the ratio statements of a project, each its list of names
// and its list of numbers, both ':'-separated, held in one text and ordered
// as a multimap keyed by the list of names would hold them: ascending lists,
// equal lists in the order given.
//
//   add("b:a", "2:1"); add("a:c", "3:1"); add("b:a", "4:1"); putInOrder();
//   for (const auto& [names, numbers] : statements) ...
//     a:c 3:1, b:a 2:1, b:a 4:1
//
// A million statements are two arrays and a text, where a multimap would be
// two million strings in a million tree nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace choice {

class RatioStatements {
 public:
  // A statement: its names and its numbers. Both stay valid until the next
  // add or putInOrder, and each is followed by a zero byte in memory, so
  // numbers.data() can be read as a C string (it ends at the first zero
  // byte, as a std::string's c_str() would).
  using value_type = std::pair<std::string_view, std::string_view>;

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;  // yields values, not references
    using value_type = RatioStatements::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    const_iterator() = default;
    const_iterator(const RatioStatements* owner, std::size_t k) : owner_(owner), k_(k) {}
    value_type operator*() const { return (*owner_)[k_]; }
    const_iterator& operator++() {
      ++k_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++k_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return k_ == other.k_; }
    bool operator!=(const const_iterator& other) const { return k_ != other.k_; }

   private:
    const RatioStatements* owner_ = nullptr;
    std::size_t k_ = 0;
  };

  RatioStatements() = default;
  // The statements of a multimap, in its order. A function rather than a
  // constructor, so that a braced list handed to a function that takes
  // either a multimap or RatioStatements means the multimap.
  static RatioStatements fromMultimap(const std::multimap<std::string, std::string>& statements);

  // Room for this many more statements of about this many characters.
  void reserve(std::size_t statements, std::size_t characters);
  // Adds a statement behind the others; it takes its place in the order at
  // the next putInOrder.
  void add(std::string_view names, std::string_view numbers);
  // Puts every statement in order: by the list of names, statements of equal
  // lists in the order they were added (so behind those that were in order
  // before). On two cores when the statements are many and a second thread
  // can be started. Statements added behind the others in order cost only
  // their own check; others are sorted and merged with those in order, one
  // pass over all.
  void putInOrder();
  // Adds the statements of more behind these and puts all in order, as
  // adding them one by one and then putInOrder() would, copying each once.
  void putInOrder(RatioStatements&& more);
  // Removes the statements from the k-th on (none when k >= size()).
  void truncate(std::size_t k);

  std::size_t size() const { return starts_.size() / 2; }
  bool empty() const { return starts_.empty(); }
  value_type operator[](std::size_t k) const {
    const std::size_t names = starts_[2 * k];
    const std::size_t numbers = starts_[2 * k + 1];
    const std::size_t end = 2 * k + 2 < starts_.size() ? starts_[2 * k + 2] : text_.size();
    return {std::string_view(text_).substr(names, numbers - 1 - names),
            std::string_view(text_).substr(numbers, end - 1 - numbers)};
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The statements as a multimap, in their order.
  std::multimap<std::string, std::string> toMultimap() const;

 private:
  // names, a zero byte, numbers, a zero byte, for every statement in turn
  std::string text_;
  // per statement: where its names and where its numbers begin in text_
  std::vector<std::size_t> starts_;
  // the statements before this one are in order
  std::size_t ordered_ = 0;
};

}  // namespace choice
