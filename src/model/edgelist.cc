// Edge list storage, appenders, replacers and checks.
#include "model/edgelist.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "base/stop.h"

namespace choice {

namespace {

// Appends v to list; into an empty list v moves whole instead of being
// copied (bulk loads and the replacers fill empty lists with long ones).
template <typename T>
void append(std::vector<T>& list, std::vector<T>&& v) {
  if (list.empty())
    list = std::move(v);
  else
    list.insert(list.end(), v.begin(), v.end());
}

}  // namespace

Edgelist::Edgelist(std::string name) : name_(std::move(name)) {}

std::string Edgelist::getName() { return name_; }

void Edgelist::setName(std::string name) { name_ = std::move(name); }

void Edgelist::idxin(std::vector<int> v) {
  append(idxin_, std::move(v));
  enum_ = idxin_.size();
}

void Edgelist::idxout(std::vector<int> v) { append(idxout_, std::move(v)); }

void Edgelist::idxin(int k) { idxin_.push_back(k); }

void Edgelist::idxout(int k) { idxout_.push_back(k); }

void Edgelist::df(std::vector<double> v) {
  append(df_, std::move(v));
  df_source_ = df_;
}

void Edgelist::df(double x) { df_.push_back(x); }

void Edgelist::addNodes(std::vector<std::string> names) {
  // Each call numbers its own names from 0; a second call therefore repeats
  // indices in idxnodes_ and leaves nnum_ at its own count.
  // Room is made geometrically: a project lists its vertices over many
  // statements, and growing to the exact size each time would copy the list
  // once per statement.
  auto makeRoom = [](auto& v, std::size_t more) {
    if (v.capacity() < v.size() + more) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
  };
  makeRoom(nodes_, names.size());
  makeRoom(idxnodes_, names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    nodes_.push_back(std::move(names[k]));
    idxnodes_.push_back(static_cast<int>(k));
  }
  nnum_ = names.size();
}

void Edgelist::reload_idxin(std::vector<int> v) {
  if (v.empty()) v = idxin_;
  idxin_.clear();
  idxin(std::move(v));
}

void Edgelist::reload_idxout(std::vector<int> v) {
  if (v.empty()) v = idxout_;
  idxout_.clear();
  idxout(std::move(v));
}

void Edgelist::reload_df(std::vector<double> v) {
  if (v.empty()) v = df_;
  df_.clear();
  df(std::move(v));
}

bool Edgelist::flowHasNegativeValue() const {
  for (double x : df_)
    if (x < 0) return true;
  return false;
}

bool Edgelist::isLoaded(std::string key) { return loaded_[key]; }

void Edgelist::addToInfo(const std::string& key, const std::string& text) {
  info_.insert({key, text});
  loaded_[key] = true;
}

void Edgelist::setXrange(std::pair<double, double> r) {
  loaded_["xrange"] = false;
  if (r.first == r.second) return;
  xrange_ = r;
  char text[128];
  std::snprintf(text, sizeof text, "xrange: [%g,%g]", r.first, r.second);
  addToInfo("xrange", text);
}

void Edgelist::makePositive() {
  for (std::size_t i = 0; i < df_.size(); ++i) {
    if (df_[i] < 0) {
      std::swap(idxin_[i], idxout_[i]);
      df_[i] = -df_[i];
    }
  }
}

void Edgelist::checkName() {
  if (!name_.empty()) return;
  choice::flushBeforeError();
  libraryErr() << "\n  Error! Edgelist name is undefined .... exiting\n\n";
  choice::stopRun();
}

void Edgelist::checkNodes() {
  if (!nodes_.empty()) return;
  libraryOut() << "  Input error! Edgelist::checkNodes()  Nodes are not loaded.\n\n";
  choice::stopRun();
}

void Edgelist::checkSize() {
  if (idxin_.size() == idxout_.size() && idxout_.size() == df_.size()) return;
  libraryOut() << "\nError! Wrong edge size. \n";
  showEdges(false, 10);
  choice::stopRun();
}

void Edgelist::checkLoops() {
  const std::size_t n = std::min(idxin_.size(), idxout_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (idxin_[i] == idxout_[i]) {
      libraryOut() << "  Loops are not allowed.\n"
                   << "  " << idxout_[i] << " -> " << idxin_[i] << "\n";
      choice::stopRun();
    }
  }
}

void Edgelist::checkIdxs() {
  // Compared as unsigned 64-bit numbers, so a negative index fails too and
  // prints as its unsigned value.
  auto report = [this](const char* label, int v, std::size_t pos) {
    libraryOut() << " \nInput error. Index to big! Should be less then " << nnum_ << "\n"
                 << label << static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                 << " at position " << pos << ".\n\n";
    choice::stopRun();
  };
  for (std::size_t i = 0; i < idxin_.size(); ++i)
    if (static_cast<std::uint64_t>(static_cast<std::int64_t>(idxin_[i])) >= nnum_)
      report("   idx_in = ", idxin_[i], i);
  for (std::size_t i = 0; i < idxout_.size(); ++i)
    if (static_cast<std::uint64_t>(static_cast<std::int64_t>(idxout_[i])) >= nnum_)
      report("   idx_out = ", idxout_[i], i);
}

void Edgelist::checkEdgelist() {
  checkName();
  checkNodes();
  checkSize();
  checkLoops();
}

}  // namespace choice
