// Path splitting, the q filter and sorting of listed records.
#include "devserver/http.hpp"

#include <gtest/gtest.h>

namespace skelda::devserver {
namespace {

// Checks path splitting, the q filter, sorting and the router's read-only lookup on values built
// in memory, without starting a server. The filter and sort tests pass their own field getters, as
// callers of those functions must. Expected results are written out by hand, so a change to the q
// syntax or the ordering rules has to be made here too.
TEST(SplitPath, DecodesEachSegmentOnceAndDropsTrailingSlash) {
  EXPECT_EQ(SplitPath("/projects/p/repositories/team%2Fapp"),
            (std::vector<std::string>{"projects", "p", "repositories", "team/app"}));
  EXPECT_EQ(SplitPath("/projects/p/metadatas/"), (std::vector<std::string>{"projects", "p", "metadatas"}));
  // Decoded once only: %252F stays an escape; '+' is not a blank in a path.
  EXPECT_EQ(SplitPath("/a%252Fb/c+d/%zz/%4"), (std::vector<std::string>{"a%2Fb", "c+d", "%zz", "%4"}));
  EXPECT_EQ(SplitPath("/"), (std::vector<std::string>{}));
}

TEST(QueryFilter, MatchesEachTermKind) {
  Json rec{{"name", "team-app"}, {"count", 15}, {"public", true}};
  auto get = [](const Json& r, const std::string& k) -> std::optional<Json> {
    if (r.contains(k)) return r.at(k);
    return std::nullopt;
  };
  struct Case {
    const char* q;
    bool matches;
  } cases[] = {
      {"", true},
      {"name=team-app", true},
      {"name=team", false},
      {"name=~am-a", true},
      {"name=~zzz", false},
      {"count=[10~20]", true},
      {"count=[16~]", false},
      {"count=[~9]", false},  // numeric, not text, comparison: "15" > "9"
      {"name={x team-app y}", true},
      {"name={x y}", false},
      {"public=true,name=~team", true},
      {"public=true,name=~zzz", false},
      {"missing=1", false},
  };
  // The streamed query text tells which case failed. ASSERT ends the test when parsing fails, so f
  // is not dereferenced while empty.
  for (const auto& c : cases) {
    auto f = QueryFilter::Parse(c.q);
    ASSERT_TRUE(f.has_value()) << c.q;
    EXPECT_EQ(f->Matches(rec, get), c.matches) << c.q;
  }
  // Malformed terms give no filter at all: the first lacks '=', the second lacks the '~' between
  // its bounds.
  EXPECT_FALSE(QueryFilter::Parse("novalue").has_value());
  EXPECT_FALSE(QueryFilter::Parse("count=[1-2]").has_value());
}

TEST(SortRecords, SortsByKeysAscendingOrDescending) {
  std::vector<Json> recs{{{"n", "b"}, {"id", 2}}, {{"n", "a"}, {"id", 10}}, {{"n", "b"}, {"id", 1}}};
  auto get = [](const Json& r, const std::string& k) -> std::optional<Json> { return r.at(k); };
  auto ids = [&] {
    std::vector<int> out;
    for (const auto& r : recs) out.push_back(r["id"].get<int>());
    return out;
  };
  SortRecords(recs, "id", get);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 10}));  // numbers compare as numbers
  // Descending n puts both "b" records first, and id then orders them 1, 2 before the "a" record
  // with 10. Each sort starts from the order the previous one left.
  SortRecords(recs, "-n,id", get);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 10}));
  SortRecords(recs, "n,-id", get);
  EXPECT_EQ(ids(), (std::vector<int>{10, 2, 1}));
}

}  // namespace
}  // namespace skelda::devserver

namespace skelda::devserver {
namespace {

// Only a route registered read-only lets its requests share the store.
TEST(Router, ReadOnlyRoutes) {
  Router r;
  // The handlers are empty because ReadOnly looks routes up without calling them.
  r.Add("GET", "/projects", Access::kUser, [](Ctx&) {}, /*read_only=*/true);
  r.Add("POST", "/projects", Access::kUser, [](Ctx&) {});
  r.Add("GET", "/projects/{name}", Access::kUser, [](Ctx&) {});
  EXPECT_TRUE(r.ReadOnly("GET", "/projects"));
  EXPECT_FALSE(r.ReadOnly("POST", "/projects"));
  // HEAD is not read-only here, although the GET route on the same path is.
  EXPECT_FALSE(r.ReadOnly("HEAD", "/projects"));
  // Fits only the placeholder route, which was added with the default read_only of false.
  EXPECT_FALSE(r.ReadOnly("GET", "/projects/library"));
  EXPECT_FALSE(r.ReadOnly("GET", "/nothing"));
}

}  // namespace
}  // namespace skelda::devserver
