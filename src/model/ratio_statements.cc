// RatioStatements: putting the statements in order, on two cores when there
// are many.
#include "model/ratio_statements.h"

#include <algorithm>
#include <cstring>

#include "base/helper_thread.h"
#include "base/huge_pages.h"
#include "base/text_order.h"

namespace choice {

namespace {

// Fewer statements are sorted on one core: starting a thread costs about as
// much as sorting a few thousand.
constexpr std::size_t kTwoCoresFrom = std::size_t{1} << 15;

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
  // memory.
  constexpr std::size_t kAhead = 16;
  const auto fetch = [&](std::size_t k, std::size_t end) {
    if (k + 2 * kAhead < end) __builtin_prefetch(start(records[k + 2 * kAhead].index));
    if (k + kAhead < end) {
      const std::size_t index = records[k + kAhead].index;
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
  // Merges the records [i, iEnd) and [j, jEnd) into the ordered statements
  // from the k-th on, which begins at offset.
  const auto merge = [&](std::size_t i, std::size_t iEnd, std::size_t j, std::size_t jEnd,
                         std::size_t k, std::size_t offset) {
    const auto put = [&](std::string_view part) {
      outStarts[k++] = offset;
      std::memcpy(out + offset, part.data(), part.size());
      offset += part.size() + 1;  // and the zero byte resize wrote
    };
    k *= 2;
    while (i < iEnd || j < jEnd) {
      fetch(i, iEnd);
      fetch(j, jEnd);
      const bool left = j == jEnd || (i < iEnd && !less(records[j], records[i]));
      const value_type next = statement(records[left ? i++ : j++].index);
      put(next.first);
      put(next.second);
    }
  };
  // Many statements are merged on two cores: this one writes the first half
  // of the ordered statements, the helper the second half, whose first
  // records in either run are found by bisection, and whose offset is the
  // size of the text less that of its statements.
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
  const auto secondHalf = [&] {
    std::size_t bytes = 0;
    for (std::size_t k = i0; k < half; ++k) {
      const value_type s = statement(records[k].index);
      bytes += s.first.size() + s.second.size() + 2;
    }
    for (std::size_t k = j0; k < n; ++k) {
      const value_type s = statement(records[k].index);
      bytes += s.first.size() + s.second.size() + 2;
    }
    merge(i0, half, j0, n, m, total - bytes);
  };
  if (n < kTwoCoresFrom || !onTwoCores(secondHalf, [&] { merge(0, i0, half, j0, 0, 0); }))
    merge(0, half, half, n, 0, 0);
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
