// RatioStatements: putting the statements in order, on two cores when there
// are many.
#include "model/ratio_statements.h"

#include <algorithm>
#include <cstring>

#include "base/helper_thread.h"
#include "base/huge_pages.h"
#include "base/text_order.h"
#include "base/two_core_thresholds.h"

namespace choice {

namespace {

// Fewer statements are sorted on one core.
constexpr std::size_t kTwoCoresFrom = kTwoCores.statement_order;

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
             onTwoCores([&] { std::sort(records.begin(), records.begin() + n / 2, less); },
                        [&] { std::sort(records.begin() + n / 2, records.end(), less); })) {
    half = n / 2;
  } else {
    std::sort(records.begin(), records.end(), less);
    half = n;
  }

  // The statements are copied in order, that is from all over the texts:
  // where a statement starts is fetched early and then, some records later,
  // the statement itself, on either run, so that the copies do not wait on
  // memory. k is the record taken next, step +1 for a walk forward and -1
  // for one backward; the records ahead are fetched where they lie in
  // [begin, end).
  constexpr std::ptrdiff_t kAhead = 16;
  const auto fetch = [&](std::size_t k, std::size_t begin, std::size_t end, std::ptrdiff_t step) {
    const auto within = [&](std::ptrdiff_t ahead, std::size_t& at) {
      at = k + static_cast<std::size_t>(step * ahead);
      return step > 0 ? at < end : k >= begin + static_cast<std::size_t>(ahead);
    };
    std::size_t at = 0;
    if (within(2 * kAhead, at)) __builtin_prefetch(start(records[at].index));
    if (within(kAhead, at)) {
      const std::size_t index = records[at].index;
      __builtin_prefetch(text(index) + *start(index));
    }
  };
  // The ordered text has its final size at once, so that two threads can
  // each write a stretch of it.
  const std::size_t total = text_.size() + more.text_.size();
  ordered.text_.reserve(total);
  adviseHugePages(ordered.text_.data(), total);
  ordered.text_.resize(total);
  ordered.starts_.resize(2 * n);
  char* const out = &ordered.text_[0];
  std::size_t* const outStarts = ordered.starts_.data();
  // Copies a statement, names, zero byte and numbers, which lie one after
  // the other, as the k-th of the ordered statements at offset (the zero
  // byte behind is the one resize wrote).
  const auto put = [&](const value_type& next, std::size_t k, std::size_t offset) {
    const std::size_t size = next.first.size() + 1 + next.second.size();
    outStarts[2 * k] = offset;
    outStarts[2 * k + 1] = offset + next.first.size() + 1;
    std::memcpy(out + offset, next.first.data(), size);
  };
  const auto bytes = [](const value_type& s) { return s.first.size() + s.second.size() + 2; };
  // Merges the records [i, iEnd) and [j, jEnd) into the ordered statements
  // from the first on.
  const auto merge = [&](std::size_t i, std::size_t iEnd, std::size_t j, std::size_t jEnd) {
    std::size_t offset = 0;
    for (std::size_t k = 0; i < iEnd || j < jEnd; ++k) {
      fetch(i, 0, iEnd, 1);
      fetch(j, 0, jEnd, 1);
      const bool left = j == jEnd || (i < iEnd && !less(records[j], records[i]));
      const value_type next = statement(records[left ? i++ : j++].index);
      put(next, k, offset);
      offset += bytes(next);
    }
  };
  // The same from the last record of either run down to the first ones
  // (iBegin and jBegin), into the ordered statements from the last one
  // down, the last ending at the end of the text.
  const auto mergeBack = [&](std::size_t iBegin, std::size_t i, std::size_t jBegin, std::size_t j) {
    std::size_t offset = total;
    for (std::size_t k = n; i > iBegin || j > jBegin;) {
      if (i > iBegin) fetch(i - 1, iBegin, 0, -1);
      if (j > jBegin) fetch(j - 1, jBegin, 0, -1);
      const bool left = j == jBegin || (i > iBegin && less(records[j - 1], records[i - 1]));
      const value_type next = statement(records[left ? --i : --j].index);
      offset -= bytes(next);
      put(next, --k, offset);
    }
  };
  // Many statements are merged on two cores: this one writes the first half
  // of the ordered statements from the front, the helper the second half
  // from the back. Where the halves meet in either run is found by
  // bisection.
  const std::size_t m = n / 2;
  std::size_t lo = m > n - half ? m - (n - half) : 0;
  std::size_t hi = std::min(half, m);
  while (lo < hi) {  // the first i for which records[i] does not come before the m - i-th right
    const std::size_t i = lo + (hi - lo) / 2;
    if (less(records[i], records[half + (m - i) - 1]))
      lo = i + 1;
    else
      hi = i;
  }
  const std::size_t i0 = lo;
  const std::size_t j0 = half + (m - lo);
  if (n < kTwoCoresFrom ||
      !onTwoCores([&] { mergeBack(i0, half, j0, n); }, [&] { merge(0, i0, half, j0); }))
    merge(0, half, half, n);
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
