// Flow object: loading, input test and the attribute store.
#include "model/flow.h"

#include <gtest/gtest.h>

#include <functional>

#include "unit/child_run.h"

using namespace choice;

namespace {

TEST(Flow, LoadEdgesAppendsAndChecks) {
  Flow f("F");
  // The heads come before the tails in this call, so arc 0 runs from vertex 1 to vertex 0 and arc
  // 1 from 2 to 1.
  f.loadEdges({"a", "b", "c"}, {0, 1}, {1, 2}, {1.0, 2.0});
  EXPECT_TRUE(f.isFlowLoaded("edges"));
  EXPECT_EQ(f.getName(), "F");
  EXPECT_EQ(f.getEnum(), 2u);
  auto other = std::make_shared<Flow>("G");
  other->loadEdges({"x"}, {2}, {0}, {3.0});
  // The indices of the added arc are taken over unshifted: its ends 2 and 0 now mean "c" and "a",
  // while "x" is appended as vertex 3.
  f.loadEdges(other);
  // Loading twice concatenates both arc lists.
  EXPECT_EQ(f.getidxin(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(f.getidxout(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(f.getdf_source(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(f.getEnum(), 3u);
  EXPECT_EQ(f.getVnames(), (std::vector<std::string>{"a", "b", "c", "x"}));
}

TEST(Flow, ReloadEdgesResynchronisesWithoutSettingJoin) {
  Flow f("F");
  f.loadEdges({"a", "b"}, {0}, {1}, {1.0});
  // The getters hand out the flow's own arrays, so a push here changes the flow. All three arrays
  // must grow together, and the arc count and the source flows follow once reloadEdges has run.
  f.getidxin().push_back(1);
  f.getidxout().push_back(0);
  f.getdf().push_back(4.0);
  f.reloadEdges();
  EXPECT_EQ(f.getEnum(), 2u);
  EXPECT_EQ(f.getdf_source(), (std::vector<double>{1, 4}));
  EXPECT_FALSE(f.isFlowLoaded("join"));
}

TEST(Flow, LoadEdgesStopsOnABadList) {
  ChildResult r = runInChild([] {
    Flow f("F");
    f.loadEdges({"a", "b"}, {0, 1}, {1}, {1.0, 1.0});
  });
  // The check ends the process itself with status 0. A function that runs to its end gives 99
  // instead, as the last case of TestInputMessages shows.
  EXPECT_EQ(r.status, 0);
  // Searching backwards from position 0 can match at the start alone, so this tests a prefix and
  // leaves later output open.
  EXPECT_EQ(r.out.rfind("\nError! Wrong edge size. \n", 0), 0u) << r.out;
}

TEST(Flow, TestInputMessages) {
  struct {
    const char* what;
    std::function<void()> run;
    std::string out;
  } cases[] = {
      {"no name", [] { Flow("").testInput(); }, "\nInput error!  name is nor settled.\n\n"},
      {"no vertices", [] { Flow("F").testInput(); }, "  Load error "},
      {"no arcs",
       [] {
         Flow f("F");
         f.loadEdges({"a"}, {}, {}, {});
         f.testInput();
       },
       "  Load error "},
  };
  for (const auto& c : cases) {
    ChildResult r = runInChild(c.run);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
  ChildResult ok = runInChild([] {
    Flow f("F");
    f.loadEdges({"a", "b"}, {0}, {1}, {1.0});
    f.testInput();
  });
  EXPECT_EQ(ok.status, 99);
}

TEST(Flow, AttributesKeepEveryValueInOrderOfAddition) {
  Flow f("F");
  f.addAttr("k", "second-key-first");
  f.addAttr("a", "1");
  f.addAttr("k", "2");
  std::multimap<std::string, std::string> attr = f.getAttr();
  ASSERT_EQ(attr.size(), 3u);
  auto range = attr.equal_range("k");
  std::vector<std::string> values;
  for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
  // A multimap keeps equal keys in the order of insertion, so the values of "k" come back as
  // added, although "a" was added between them.
  EXPECT_EQ(values, (std::vector<std::string>{"second-key-first", "2"}));
  EXPECT_EQ(attr.begin()->first, "a");
}

}  // namespace
