// RatioStatements: putting the statements in order, on two cores when there
// are many.
#include "model/ratio_statements.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "base/text_order.h"

namespace choice {

namespace {

// Fewer statements are sorted on one core: starting a thread costs about as
// much as sorting a few thousand.
constexpr std::size_t kTwoCoresFrom = std::size_t{1} << 15;

// Sorts [first, middle) on a second thread and [middle, last) on this one;
// returns false, having sorted nothing, when no second core is there or no
// thread can be started (a limit on threads or on address space).
template <typename Iterator, typename Less>
bool sortHalvesOnTwoCores(Iterator first, Iterator middle, Iterator last, Less less) {
  if (std::thread::hardware_concurrency() < 2) return false;
  std::thread helper;
  try {
    helper = std::thread([first, middle, less] { std::sort(first, middle, less); });
  } catch (const std::system_error&) {
    return false;
  }
  std::sort(middle, last, less);
  helper.join();
  return true;
}

}  // namespace

RatioStatements RatioStatements::fromMultimap(
    const std::multimap<std::string, std::string>& statements) {
  RatioStatements result;
  for (const auto& [names, numbers] : statements) result.add(names, numbers);
  result.ordered_ = result.size();  // a multimap's order is theirs
  return result;
}

void RatioStatements::reserve(std::size_t statements, std::size_t characters) {
  starts_.reserve(starts_.size() + 2 * statements);
  text_.reserve(text_.size() + characters + 2 * statements);
}

void RatioStatements::add(std::string_view names, std::string_view numbers) {
  starts_.push_back(text_.size());
  text_ += names;
  text_ += '\0';
  starts_.push_back(text_.size());
  text_ += numbers;
  text_ += '\0';
}

void RatioStatements::truncate(std::size_t k) {
  if (k >= size()) return;
  text_.resize(starts_[2 * k]);
  starts_.resize(2 * k);
  ordered_ = std::min(ordered_, k);
}

void RatioStatements::putInOrder() { putInOrder(RatioStatements()); }

void RatioStatements::putInOrder(RatioStatements&& more) {
  // The statements of more count as added behind these: statement k is
  // this one's k-th below size(), more's (k - size())-th from there on. Both
  // texts are read where they are and copied once, in order, into one.
  const std::size_t mine = size();
  const std::size_t n = mine + more.size();
  const auto statement = [&](std::size_t k) { return k < mine ? (*this)[k] : more[k - mine]; };
  const auto names = [&](std::size_t k) { return statement(k).first; };
  const auto start = [&](std::size_t k) {
    return k < mine ? &starts_[2 * k] : &more.starts_[2 * (k - mine)];
  };
  const auto text = [&](std::size_t k) { return k < mine ? text_.data() : more.text_.data(); };

  // Sorted on records of the names' first sixteen bytes (TextPrefix), so
  // that most comparisons are of integers; the names themselves are read
  // only where the prefixes agree. Equal lists keep their order by their
  // index.
  struct Record {
    TextPrefix prefix;
    std::size_t index;
  };
  const auto less = [&](const Record& a, const Record& b) {
    int c = comparePrefixes(a.prefix, b.prefix);
    if (c == 0) c = compareTexts(a.prefix, names(a.index), b.prefix, names(b.index));
    return c != 0 ? c < 0 : a.index < b.index;
  };
  const std::size_t head = ordered_;  // statements already in order
  if (head == n) return;
  const auto record = [&](std::size_t k) { return Record{TextPrefix(names(k)), k}; };
  // Statements added behind the others in order: nothing to move but
  // more's statements, which are copied behind these.
  bool inOrder = true;
  if (std::size_t k = head > 0 ? head - 1 : 0; k + 1 < n) {
    Record previous = record(k);
    for (++k; inOrder && k < n; ++k) {
      Record next = record(k);
      inOrder = !less(next, previous);
      previous = next;
    }
  }
  if (inOrder) {
    const std::size_t offset = text_.size();
    text_ += more.text_;
    starts_.reserve(2 * n);
    for (const std::size_t at : more.starts_) starts_.push_back(offset + at);
    ordered_ = n;
    return;
  }
  // The room for the ordered text is taken before the records, so that
  // where the heap has a hole of about the text's size (a project file read
  // and released), the text rather than the records goes there.
  RatioStatements ordered;
  ordered.reserve(n, text_.size() + more.text_.size() - 2 * n);  // the texts less their zero bytes
  std::vector<Record> records;
  records.reserve(n);
  for (std::size_t k = 0; k < n; ++k) records.push_back(record(k));

  // The statements added since the last ordering are sorted and merged with
  // those in order while the text is copied. All of them new: two halves
  // sorted on two cores and merged; on one core, one sorted whole.
  std::size_t half = head;
  if (head > 0) {
    std::sort(records.begin() + static_cast<std::ptrdiff_t>(head), records.end(), less);
  } else if (n >= kTwoCoresFrom &&
             sortHalvesOnTwoCores(records.begin(), records.begin() + n / 2, records.end(), less)) {
    half = n / 2;
  } else {
    std::sort(records.begin(), records.end(), less);
    half = n;
  }

  // The statements are copied in order, that is from all over the texts:
  // where a statement starts is fetched early and then, some records later,
  // the statement itself, on either half, so that the copies do not wait on
  // memory.
  constexpr std::size_t kAhead = 16;
  const auto fetch = [&](std::size_t k, std::size_t end) {
    if (k + 2 * kAhead < end) __builtin_prefetch(start(records[k + 2 * kAhead].index));
    if (k + kAhead < end) {
      const std::size_t index = records[k + kAhead].index;
      __builtin_prefetch(text(index) + *start(index));
    }
  };
  std::size_t i = 0;
  std::size_t j = half;
  while (i < half || j < n) {
    fetch(i, half);
    fetch(j, n);
    const bool left = j == n || (i < half && !less(records[j], records[i]));
    const value_type next = statement(records[left ? i++ : j++].index);
    ordered.add(next.first, next.second);
  }
  text_.swap(ordered.text_);
  starts_.swap(ordered.starts_);
  ordered_ = n;
}

std::multimap<std::string, std::string> RatioStatements::toMultimap() const {
  std::multimap<std::string, std::string> map;
  for (const auto& [names, numbers] : *this)
    map.emplace_hint(map.end(), std::string(names), std::string(numbers));
  return map;
}

}  // namespace choice
