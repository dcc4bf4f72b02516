// Edgelist: named vertices and valued arcs (tail -> head, flow value), with
// the checks that stop a run on an inconsistent list, the merging and scaling
// of arcs, joining, and the printed forms.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace choice {

class Edgelist : public std::enable_shared_from_this<Edgelist> {
 public:
  explicit Edgelist(std::string name);

  // Lists are joined and held through pointers to this base.
  virtual ~Edgelist() = default;

  // Runs the name, node, size and loop checks in this order; each prints its
  // message and ends the run when it fails.
  virtual void checkEdgelist();
  virtual std::string getName();

  // Appenders. The vector form of idxin sets enum_; the vector form of df
  // refreshes df_source_. The single appenders change neither.
  void idxin(std::vector<int> v);
  void idxout(std::vector<int> v);
  void idxin(int k);
  void idxout(int k);
  void df(std::vector<double> v);
  void df(double x);
  // Appends names, numbering them 0, 1, ... within this call; nnum_ becomes
  // the count of this call.
  void addNodes(std::vector<std::string> names);

  // Replacers: an empty argument stands for the current contents.
  void reload_idxin(std::vector<int> v = {});
  void reload_idxout(std::vector<int> v = {});
  void reload_df(std::vector<double> v = {});

  void setName(std::string name);
  std::string getFilename() const { return filename_; }
  void setFilename(std::string name) { filename_ = std::move(name); }
  std::string getAggmethod() const { return aggmethod_; }
  void setAggmethod(std::string method) { aggmethod_ = std::move(method); }
  double getFlownorm() const { return flownorm_; }
  void setFlownorm(double x) { flownorm_ = x; }
  // The factor by which normalize() has multiplied the flows: the product of
  // norm / max|flow| over the calls that scaled them, 1 when none did.
  double getFlowScale() const { return flowscale_; }
  std::pair<double, double> getXrange() const { return xrange_; }
  std::uint64_t getNnum() const { return nnum_; }
  std::uint64_t getEnum() const { return enum_; }
  std::vector<int>& getidxin() { return idxin_; }
  std::vector<int>& getidxout() { return idxout_; }
  std::vector<double>& getdf() { return df_; }
  std::vector<int>& getidxnodes() { return idxnodes_; }
  std::vector<double>& getdf_source() { return df_source_; }
  std::vector<std::string> getVnames() const { return nodes_; }
  void setNodes(std::vector<std::string> names) { nodes_ = std::move(names); }
  void setVnames(std::vector<std::string> names) { nodes_ = std::move(names); }
  const std::map<std::string, std::string>& getInfo() const { return info_; }
  // The caller guarantees i < enum_.
  int head(const int& i) const { return idxin_[i]; }
  int tail(const int& i) const { return idxout_[i]; }

  bool flowHasNegativeValue() const;
  // Reads a progress flag; an absent key is inserted as false.
  bool isLoaded(std::string key);
  void setLoaded(const std::string& key, bool value) { loaded_[key] = value; }
  // Records text under key unless the key already has one; sets the flag.
  void addToInfo(const std::string& key, const std::string& text);
  void setXrange(std::pair<double, double> r);
  // Reverses every arc with a negative flow and negates the flow.
  void makePositive();

  void checkName();
  void checkNodes();
  void checkSize();
  void checkLoops();
  void checkIdxs();

  // Merging and scaling (edgelist_reshape.cc).
  void aggregate();
  void normalize(double norm);
  void multiply(double x);
  void logFlow();

  // Joining (edgelist_join.cc).
  void join(std::shared_ptr<Edgelist> other);
  void join(std::unique_ptr<Edgelist> other);

  // Printed forms (display.cc). showEdgelist first turns negative arcs round.
  void showEdgelist(bool source, int w);
  void showEdges(bool source, int w);

 protected:
  std::string name_;
  std::vector<std::string> nodes_;
  std::vector<int> idxnodes_;
  std::vector<double> df_source_;
  std::string filename_;
  std::vector<std::string> aggmethods_{"sum", "average", "undef"};
  double flownorm_ = -1.0;
  double flowscale_ = 1.0;
  double logbase_ = 2.0;
  std::string aggmethod_ = "undef";
  std::vector<int> idxin_;
  std::vector<int> idxout_;
  std::vector<double> df_;
  std::uint64_t enum_ = 0;
  std::uint64_t nnum_ = 0;
  std::pair<double, double> xrange_{0.0, 0.0};
  std::map<std::string, std::string> info_;
  std::map<std::string, bool> loaded_;
};

}  // namespace choice
