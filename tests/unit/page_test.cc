// The live pages' shell: the data element's escaping and the policy's hash.
#include "explain/page.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "base/sha256.h"

namespace choice {
namespace {

TEST(ScriptSafeJson, NoNameCanEndTheElement) {
  // Each case: a name, and what must not appear in the escaped data.
  const struct {
    std::string name;
    const char* absent;
  } cases[] = {
      {"</script><script>alert(1)</script>", "</script"},
      {"<!-- comment", "<!--"},
      {"a & b", "&"},
      {"x > y", ">"},
      {"line\u2028separator", "\u2028"},
      {"paragraph\u2029separator", "\u2029"},
  };
  for (const auto& c : cases) {
    const std::string json = nlohmann::json({{"name", c.name}}).dump();
    const std::string safe = scriptSafeJson(json);
    EXPECT_EQ(safe.find(c.absent), std::string::npos) << safe;
    // Parsed back, the escaped text is the same value.
    EXPECT_EQ(nlohmann::json::parse(safe).at("name").get<std::string>(), c.name) << safe;
  }
  // Other text, other UTF-8 included, passes unchanged.
  EXPECT_EQ(scriptSafeJson(R"({"a":"caf\u00e9 \u20ac"})"), R"({"a":"caf\u00e9 \u20ac"})");
  EXPECT_EQ(scriptSafeJson("\"Qualit\xC3\xA4t \xE2\x80\xA6\""), "\"Qualit\xC3\xA4t \xE2\x80\xA6\"");
}

TEST(LivePage, ThePolicyNamesTheScriptByItsHash) {
  PageParts parts;
  parts.title = "<b>T</b> & co";
  parts.style = "body{}";
  parts.body = "<main></main>\n";
  parts.data = R"({"x":"</script>"})";
  parts.script = "console.log(1);";
  const std::string page = livePage(parts);
  EXPECT_NE(page.find("script-src '" + cspScriptHash(parts.script) + "'"), std::string::npos);
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;b&gt;T&lt;/b&gt; &amp; co</title>"), std::string::npos);
  EXPECT_NE(page.find("<script>console.log(1);</script>"), std::string::npos);
  // The data's own closing tag is escaped: the only ends are the page's two.
  std::size_t ends = 0;
  for (std::size_t at = page.find("</script>"); at != std::string::npos;
       at = page.find("</script>", at + 1))
    ++ends;
  EXPECT_EQ(ends, 2u);
}

TEST(PageDate, FixedByTheEnvironment) {
  setenv("CHOICE_PAGE_DATE", "2000-01-01 00:00 UTC", 1);
  EXPECT_EQ(pageDate(), "2000-01-01 00:00 UTC");
  unsetenv("CHOICE_PAGE_DATE");
  const std::string now = pageDate();
  EXPECT_EQ(now.size(), std::string("2027-01-03 01:00 UTC").size()) << now;
  EXPECT_EQ(now.substr(now.size() - 4), " UTC");
}

}  // namespace
}  // namespace choice
