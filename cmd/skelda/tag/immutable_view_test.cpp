// Tests of the immutable rule views' pieces: selector texts, table rows, picker items, flag checks.
#include <gtest/gtest.h>

#include "cmd/skelda/tag/immutable_create_view.hpp"
#include "cmd/skelda/tag/immutable_list_view.hpp"
#include "cmd/skelda/tag/immutable.hpp"

namespace skelda::cmd::tag {
namespace {

namespace models = sdk::models;

// Pins down the exact texts and messages of the immutable rule views without a server or a
// terminal. Rule builds a rule from decoration and pattern pairs; the row and picker tests pass
// such rules to the view functions and compare whole strings. The create test needs no rule and
// checks form values directly.
models::ImmutableRule Rule(int64_t id, std::vector<std::pair<std::string, std::string>> repos,
                           std::vector<std::pair<std::string, std::string>> tags) {
  models::ImmutableRule r;
  r.ID = id;
  // All repository selectors go under one key. The key is created inside the loop, so a rule
  // without repositories has an empty map rather than an empty list.
  for (auto& [d, p] : repos) r.ScopeSelectors["repository"].push_back({.Decoration = d, .Pattern = p});
  for (auto& [d, p] : tags) r.TagSelectors.push_back({.Decoration = d, .Pattern = p});
  return r;
}

TEST(ImmutableRows, SelectorsJoinedWithBlanks) {
  // Rule 22 shows that a comma inside a pattern is kept and that blanks separate the selectors.
  // Rule 3 has no selectors and still gets its row.
  const auto rows = ListImmuRulesRows({
      Rule(1, {{"repoMatches", "**"}}, {{"matches", "v*"}}),
      Rule(22, {{"repoMatches", "a,b*"}, {"repoExcludes", "c"}}, {{"excludes", "latest"}, {"matches", "1.*"}}),
      Rule(3, {}, {}),
  });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"1", "repoMatches **", "matches v*"}));
  EXPECT_EQ(rows[1], (tui::tablelist::Row{"22", "repoMatches a,b* repoExcludes c", "excludes latest matches 1.*"}));
  EXPECT_EQ(rows[2], (tui::tablelist::Row{"3", "", ""}));
}

TEST(ImmutablePicker, LabelsUseTheLastSelectorsAndEveryPairLeadsToItsRule) {
  const auto items = ImmutableRuleItems({
      Rule(1, {{"repoMatches", "**"}, {"repoExcludes", "x"}}, {{"matches", "v*"}}),
      Rule(2, {{"repoMatches", "**"}}, {{"matches", "v*"}}),  // the same pair as rule 1: the later wins
      Rule(3, {{"repoMatches", "a"}}, {}),
  });
  EXPECT_EQ(items.labels,
            (std::vector<std::string>{"for the repoExcludes x, tags matches v*",
                                      "for the repoMatches **, tags matches v*", "for the repoMatches a, tags "}));
  EXPECT_EQ(items.ids.at("for the repoExcludes x, tags matches v*"), 1);
  EXPECT_EQ(items.ids.at("for the repoMatches **, tags matches v*"), 2);
  EXPECT_EQ(items.ids.at("for the repoMatches a, tags "), 3);
  // Four entries are written: two by rule 1, one by rule 2 and one by rule 3. Rule 2 overwrites
  // one of rule 1's, which leaves three keys.
  EXPECT_EQ(items.ids.size(), 3u);
}

TEST(ImmutableCreate, FlagsMustBeWhatTheFormOffers) {
  const CreateView good{{"repoExcludes", "a"}, {"matches", "v*"}};
  EXPECT_TRUE(ValidateCreate(good).ok());
  // Each case breaks one field and keeps the other three valid, so the message can come only from
  // that field's check. In the third case repoMatches is a valid repository decoration but not a
  // tag decoration.
  const std::pair<CreateView, const char*> bad[] = {
      {{{"matching", "a"}, {"matches", "v*"}}, "--repo-decoration must be repoMatches or repoExcludes"},
      {{{"repoMatches", ""}, {"matches", "v*"}}, "--repo-list cannot be empty"},
      {{{"repoMatches", "a"}, {"repoMatches", "v*"}}, "--tag-decoration must be matches or excludes"},
      {{{"repoMatches", "a"}, {"excludes", ""}}, "--tag-list cannot be empty"},
  };
  for (const auto& [view, message] : bad) {
    auto s = ValidateCreate(view);
    ASSERT_FALSE(s.ok()) << message;
    // Only the start is compared, so more text may follow the message.
    EXPECT_TRUE(s.error().Text().starts_with(message)) << s.error().Text();
  }
}

}  // namespace
}  // namespace skelda::cmd::tag
