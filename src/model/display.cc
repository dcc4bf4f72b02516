// Printed forms of an edge list and of sequences.
#include "model/display.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/helper_thread.h"
#include "base/stop.h"
#include "base/stream_format.h"
#include "base/two_core_thresholds.h"
#include "model/edgelist.h"

namespace choice {

namespace {

// The elements of c from `from` to before `to`, each formatted by put and
// with sep before every one but the first of c, handed to write in pieces of
// about kChunk bytes. put(x, p) writes x at p and returns the end.
template <typename T, typename Put, typename Write>
void formatPieces(const std::vector<T>& c, std::size_t from, std::size_t to, const char* sep,
                  Put put, Write write) {
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t seplen = std::strlen(sep);
  // Room (kLongestGeneral holds an int too) for the whole stretch when it is
  // short, for one chunk otherwise; not filled beforehand, as every byte
  // handed on is written first.
  const std::size_t room =
      std::min(kChunk, (to - from) * (kLongestGeneral + seplen)) + kLongestGeneral + seplen;
  const std::unique_ptr<char[]> buffer(new char[room]);
  char* const begin = buffer.get();
  char* p = begin;
  for (std::size_t i = from; i < to; ++i) {
    if (i > 0) {
      std::memcpy(p, sep, seplen);
      p += seplen;
    }
    p = put(c[i], p);
    if (static_cast<std::size_t>(p - begin) >= kChunk) {
      if (!write(begin, p)) return;
      p = begin;
    }
  }
  write(begin, p);
}

// From this many elements on, a helper formats the second half of a list
// into a text of its own while this thread writes the first.
constexpr std::size_t kTwoCoresFrom = kTwoCores.list_print;

// Writes the elements of c with sep after every one but the last, each
// formatted by put, to standard output in large pieces.
template <typename T, typename Put>
void bulkPrint(const std::vector<T>& c, const char* sep, Put put) {
  const auto toOutput = [](const char* begin, const char* end) {
    libraryOut().write(begin, end - begin);
    return true;
  };
  const std::size_t n = c.size();
  if (n >= kTwoCoresFrom) {
    const std::size_t half = n / 2;
    std::string later;
    std::atomic<bool> giveUp{false};
    bool failed = false;  // no room for the helper's text: this thread does it
    JoinedHelper helper(startHelper([&] {
                          try {
                            later.reserve((n - half) * 12);
                            formatPieces(c, half, n, sep, put,
                                         [&](const char* begin, const char* end) {
                                           later.append(begin, end);
                                           return !giveUp.load(std::memory_order_relaxed);
                                         });
                          } catch (...) {
                            failed = true;
                          }
                        }),
                        giveUp);
    if (helper.running()) {
      formatPieces(c, 0, half, sep, put, toOutput);
      helper.join();
      if (failed) {
        std::string().swap(later);
        formatPieces(c, half, n, sep, put, toOutput);
      } else {
        libraryOut().write(later.data(), static_cast<std::streamsize>(later.size()));
      }
      return;
    }
  }
  formatPieces(c, 0, n, sep, put, toOutput);
}

}  // namespace

void cprint(const std::vector<int>& c, const char* sep) {
  if (!defaultFormat(libraryOut())) return cprint<std::vector<int>>(c, sep);
  libraryOut() << "{";
  bulkPrint(c, sep, [](int x, char* p) { return std::to_chars(p, p + 16, x).ptr; });
  libraryOut() << "}";
}

void cprint(const std::vector<double>& c, const char* sep) {
  if (!defaultFormat(libraryOut())) return cprint<std::vector<double>>(c, sep);
  libraryOut() << "{";
  bulkPrint(c, sep, [](double x, char* p) { return putGeneral(x, p); });
  libraryOut() << "}";
}

std::string sjoin(const std::vector<std::string>& c, char sep) {
  std::size_t size = c.empty() ? 0 : c.size() - 1;
  for (const std::string& s : c) size += s.size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (i > 0) out += sep;
    out += c[i];
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const std::vector<double>& v) {
  return out << "[" << sjoin(v, ',') << "]\n";
}

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& v) {
  return out << "[" << sjoin(v, ',') << "]\n";
}

namespace {

// The heads with their count, the tails and the flows, one labelled line
// each; no line end after the flows.
void printArcArrays(const std::vector<int>& heads, const std::vector<int>& tails,
                    const std::vector<double>& flows, int w) {
  libraryOut() << std::setw(w) << "    idxin: ";
  cprint(heads, ",");
  libraryOut() << " (size: " << heads.size() << ")\n";
  libraryOut() << std::setw(w) << "   idxout: ";
  cprint(tails, ",");
  libraryOut() << "\n" << std::setw(w) << "       df: ";
  cprint(flows, ",");
}

}  // namespace

void Edgelist::showEdgelist(bool source, int w) {
  makePositive();
  const std::vector<double>& values = source ? df_source_ : df_;
  libraryOut() << std::setw(w + 6) << "  Showing edgelist: (" << name_ << "): \n";
  if (!nodes_.empty()) {
    libraryOut() << std::setw(w) << "    names: "
                 << "{" << sjoin(nodes_, ',') << "}"
                 << " (size: " << nodes_.size() << ")\n";
  }
  if (nnum_ != 0) {
    printArcArrays(idxin_, idxout_, values, w);
  } else {
    libraryOut() << std::setw(w) << "    edges: {}";
  }
  libraryOut() << "\n\n";
}

void Edgelist::showEdges(bool source, int w) {
  const std::vector<double> values = source ? df_source_ : df_;
  libraryOut() << std::setw(w + 6) << "  Showing edges: (" << name_ << ")\n";
  printArcArrays(idxin_, idxout_, values, w);
  libraryOut() << "\n";
}

}  // namespace choice
