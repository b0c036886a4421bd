// Selection model: keys, paging, drawing, and the result patterns' mapping of final models.
#include "tui/selection.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tui/choice.hpp"
#include "tui/ansi.hpp"

namespace skelda::tui::selection {
namespace {

// Plays the user against the selection model: byte strings become keys through ParseKeys, Update
// applies them to a Model, and the checks read the model's fields or the text View draws. K passes
// true to ParseKeys so that a lone ESC counts as a finished key, and keeps just the first key of
// its bytes. Press sends several keys and drops the returned commands, so a case that checks a
// command calls Update itself. The last cases cover the layer around the model: running without a
// terminal, and turning a final model into a choice or an error.
term::Key K(std::string_view bytes) { return term::ParseKeys(bytes, true).keys.at(0); }

// Names count from 1 while page, cursor and Index() count from 0, so item-13 sits at index 12.
Model ListOf(int n) {
  std::vector<Item> items;
  for (int i = 1; i <= n; ++i) items.push_back(Item{"item-" + std::to_string(i)});
  return NewModel(std::move(items), "Project");
}

// Give each key as its own string: K keeps one key per string, so "jj" would press j once.
void Press(Model& m, std::initializer_list<std::string_view> keys) {
  for (auto k : keys) Update(m, K(k));
}

// Drawn text without the escape sequences.
std::string Plain(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Skips from ESC to the letter that ends a colour or cursor sequence. '[' lies between 'A' and
    // 'z' too, so it is excluded, or the skip would stop right after ESC.
    if (s[i] == '\x1b') {
      while (i < s.size() && !(s[i] >= 'A' && s[i] <= 'z' && s[i] != '[')) ++i;
      // The index rests on the closing letter here; the loop's own ++i steps over it.
      continue;
    }
    out += s[i];
  }
  return out;
}

TEST(SelectionModel, NewModelDefaults) {
  Model m = ListOf(3);
  EXPECT_EQ(m.list.title, "Select an Project");
  EXPECT_EQ(m.list.width, 20);
  EXPECT_EQ(m.list.height, 14);
  EXPECT_EQ(m.list.PerPage(), 10);
  EXPECT_EQ(m.list.Index(), 0);
  EXPECT_EQ(NewModel({}, "Repository").list.title, "Select an Repository");
}

TEST(SelectionModel, CursorAndPagingKeys) {
  // 25 items, 10 per page: pages of 10, 10 and 5.
  struct Case {
    std::vector<std::string_view> keys;
    int page, cursor;
  } cases[] = {
      {{}, 0, 0},
      {{"j", "\x1b[B"}, 0, 2},
      {{"k"}, 0, 0},                              // no move above the first item
      {{"\x1b[A"}, 0, 0},
      {{"j", "j", "j", "j", "j", "j", "j", "j", "j", "j"}, 1, 0},  // down off a page's end
      {{"l", "k"}, 0, 9},                         // up off a page's start
      {{"\x1b[6~"}, 1, 0}, {{"f"}, 1, 0}, {{"d"}, 1, 0}, {{"\x1b[C"}, 1, 0},
      {{"l", "l", "l"}, 2, 0},                    // no page after the last
      {{"l", "h"}, 0, 0}, {{"l", "b"}, 0, 0}, {{"l", "u"}, 0, 0}, {{"l", "\x1b[5~"}, 0, 0},
      {{"l", "\x1b[D"}, 0, 0},
      {{"G"}, 2, 4}, {{"\x1b[F"}, 2, 4}, {{"G", "j"}, 2, 4},  // no move below the last item
      {{"G", "g"}, 0, 0}, {{"G", "\x1b[H"}, 0, 0},
      {{"j", "j", "j", "j", "j", "j", "j", "j", "l", "l"}, 2, 4},  // cursor kept within a short page
  };
  for (const auto& c : cases) {
    Model m = ListOf(25);
    for (auto k : c.keys) EXPECT_EQ(Update(m, K(k)), Cmd::kNone);
    EXPECT_EQ(m.list.page, c.page) << testing::PrintToString(c.keys);
    EXPECT_EQ(m.list.cursor, c.cursor) << testing::PrintToString(c.keys);
    EXPECT_FALSE(m.quit);
  }
}

TEST(SelectionModel, EnterOnThirdItemOfSecondPageChoosesItem13) {
  Model m = ListOf(25);
  Press(m, {"l", "j", "j"});
  EXPECT_EQ(Update(m, K("\r")), Cmd::kQuit);
  EXPECT_EQ(m.choice, "item-13");
  EXPECT_FALSE(m.aborted);
  EXPECT_EQ(View(m), "");  // nothing of the list stays once chosen
}

TEST(SelectionModel, EnterOnEmptyListEndsWithoutChoiceOrAbort) {
  Model m = NewModel({}, "Project");
  Press(m, {"j", "G", "l"});
  EXPECT_EQ(Update(m, K("\r")), Cmd::kQuit);
  EXPECT_TRUE(m.quit);
  EXPECT_EQ(m.choice, "");
  EXPECT_FALSE(m.aborted);
}

TEST(SelectionModel, QuitKeysAbort) {
  for (std::string_view k : {"q", "\x1b", "\x03"}) {
    Model m = ListOf(3);
    Press(m, {"j"});
    EXPECT_EQ(Update(m, K(k)), Cmd::kQuit);
    EXPECT_TRUE(m.aborted);
    EXPECT_EQ(m.choice, "");
  }
  // Other letters and alt+q do nothing.
  Model m = ListOf(3);
  Press(m, {"x", "Q", "\x1bq", "\t"});
  EXPECT_FALSE(m.quit);
}

TEST(SelectionModel, WindowSizeSetsWidthOnly) {
  Model m = ListOf(3);
  Update(m, WindowSizeMsg{120, 50});
  EXPECT_EQ(m.list.width, 120);
  EXPECT_EQ(m.list.height, 14);
}

TEST(SelectionView, DrawsNumberedItemsWithCursorMark) {
  Model m = ListOf(12);
  // At the initial width of 20 the help line checked below would be cut.
  Update(m, WindowSizeMsg{80, 24});
  Press(m, {"j"});
  const std::string view = View(m);
  const std::string plain = Plain(view);
  // rfind with position 0 can match only at the start, so this is a starts-with check.
  EXPECT_EQ(plain.rfind("\n  Select an Project\n\n", 0), 0u) << plain;
  EXPECT_NE(plain.find("\n    1. item-1\n"), std::string::npos);
  EXPECT_NE(plain.find("\n  > 2. item-2\n"), std::string::npos);  // number at column 5 either way
  EXPECT_NE(plain.find("\n    10. item-10\n"), std::string::npos);
  EXPECT_EQ(plain.find("item-11"), std::string::npos);  // on the next page
  // Looks at the raw view: the colour begins after the two columns of padding, so the indent
  // itself stays uncoloured.
  EXPECT_NE(view.find("  " + term::Fg256(170) + "> 2. item-2"), std::string::npos);
  EXPECT_NE(plain.find("↑/k up • ↓/j down • q quit • ? more"), std::string::npos);

  Press(m, {"?"});
  const std::string full = Plain(View(m));
  EXPECT_NE(full.find("next page"), std::string::npos);
  EXPECT_NE(full.find("close help"), std::string::npos);
  // The second ? closes the full help and brings the short line back.
  Press(m, {"?"});
  EXPECT_NE(Plain(View(m)).find("? more"), std::string::npos);
}

TEST(SelectionView, EscapesControlCharactersAndCutsToWidth) {
  Model m = NewModel({Item{"evil\x1b]0;title\x07name"}, Item{std::string(50, 'x')}}, "Project");
  const std::string view = View(m);  // width 20 until a window size arrives
  // Searches for ESC with ']' and not for ESC alone, since the view's own styling contains ESC.
  EXPECT_EQ(view.find("\x1b]"), std::string::npos);
  EXPECT_EQ(view.find('\x07'), std::string::npos);
  for (std::size_t start = 0; start < view.size();) {
    auto nl = view.find('\n', start);
    // On the last line nl is npos; the huge length that results is clamped by substr to the end of
    // the text.
    EXPECT_LE(term::VisibleWidth(view.substr(start, nl - start)), 20);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

TEST(SelectionView, PageIndicatorShowsPageOfPagesOnlyForMoreThanOne) {
  auto indicator = [](const Model& m) {
    // The line above the help line.
    const std::string plain = Plain(View(m));
    const auto help = plain.find("↑/k up");
    // The inner rfind finds the newline that ends the indicator line. Searching again from one
    // character before it finds the newline in front of that line, and + 1 moves to the line's
    // first character.
    const auto start = plain.rfind('\n', plain.rfind('\n', help) - 1) + 1;
    return plain.substr(start, plain.rfind('\n', help) - start);
  };
  Model m = ListOf(3000);
  Update(m, WindowSizeMsg{80, 24});
  // 3000 items at 10 per page make 300 pages. The indicator counts from 1, so page 0 is shown as
  // 1.
  EXPECT_EQ(indicator(m), "    1/300");
  Press(m, {"l", "l"});
  EXPECT_EQ(indicator(m), "    3/300");
  Press(m, {"G"});
  EXPECT_EQ(indicator(m), "    300/300");
  // Ten items fill one page exactly, the longest list without an indicator. The line itself
  // remains as bare padding. The width is still 20 here, but "↑/k up" fits, so the lambda finds
  // its anchor.
  Model one = ListOf(10);
  EXPECT_EQ(indicator(one), "    ");  // one page: no indicator
}

TEST(SelectionFilter, SlashFiltersCaseInsensitivelyAndEnterChoosesTheHighlightedMatch) {
  Model m = NewModel({Item{"team-a"}, Item{"Library"}, Item{"qa-TEAM-b"}, Item{"ÉQUIPE"}, Item{"other"}}, "Project");
  Update(m, WindowSizeMsg{80, 24});
  Press(m, {"/"});
  EXPECT_TRUE(m.list.filtering);
  Press(m, {"T", "e", "a", "m"});  // letters that are keys outside the filter (q, j, k) are text here
  EXPECT_EQ(m.list.filter, "Team");
  EXPECT_EQ(m.list.Shown(), 2);
  std::string plain = Plain(View(m));
  EXPECT_NE(plain.find("  Filter: Team"), std::string::npos) << plain;
  EXPECT_NE(plain.find("> 1. team-a"), std::string::npos) << plain;
  EXPECT_NE(plain.find("    3. qa-TEAM-b"), std::string::npos) << plain;  // numbered as in the whole list
  EXPECT_EQ(plain.find("Library"), std::string::npos);
  Press(m, {"\x1b[B"});
  EXPECT_EQ(Update(m, K("\r")), Cmd::kQuit);
  EXPECT_EQ(m.choice, "qa-TEAM-b");
  EXPECT_FALSE(m.aborted);

  Model u = NewModel({Item{"team-a"}, Item{"ÉQUIPE"}}, "Project");
  Press(u, {"/", "é", "q"});
  ASSERT_EQ(u.list.Shown(), 1);
  Press(u, {"\x7f", "\x7f", "x"});  // backspace takes the whole character
  EXPECT_EQ(u.list.filter, "x");
}

TEST(SelectionFilter, EscClearsTheFilterThenLeaves) {
  Model m = ListOf(25);
  Press(m, {"/", "2"});
  EXPECT_EQ(m.list.Shown(), 8);  // item-2, item-12, item-20 .. item-25
  Press(m, {"\x1b"});
  EXPECT_FALSE(m.quit);
  EXPECT_FALSE(m.list.filtering);
  EXPECT_EQ(m.list.filter, "");
  EXPECT_EQ(m.list.Shown(), 25);
  EXPECT_EQ(m.list.Index(), 0);
  EXPECT_EQ(Update(m, K("\x1b")), Cmd::kQuit);
  EXPECT_TRUE(m.aborted);
  EXPECT_EQ(m.choice, "");
}

TEST(SelectionFilter, NoMatchKeepsTheListOpenAndPagingCountsMatches) {
  Model m = ListOf(25);
  Update(m, WindowSizeMsg{80, 24});
  Press(m, {"/", "z"});
  EXPECT_EQ(m.list.Shown(), 0);
  EXPECT_NE(Plain(View(m)).find("No items match the filter."), std::string::npos);
  EXPECT_EQ(Update(m, K("\r")), Cmd::kNone);  // nothing to choose: the list stays
  EXPECT_FALSE(m.quit);
  Press(m, {"\x7f", "1"});  // item-1, item-10 .. item-19, item-21: two pages
  EXPECT_EQ(m.list.Shown(), 12);
  EXPECT_EQ(m.list.TotalPages(), 2);
  Press(m, {"\x1b[C"});
  EXPECT_NE(Plain(View(m)).find("> 19. item-19"), std::string::npos);
  EXPECT_NE(Plain(View(m)).find("2/2"), std::string::npos);
  Update(m, K("\r"));
  EXPECT_EQ(m.choice, "item-19");
  // ctrl+c leaves at once, filter or not.
  Model c = ListOf(3);
  Press(c, {"/", "i"});
  EXPECT_EQ(Update(c, K("\x03")), Cmd::kQuit);
  EXPECT_TRUE(c.aborted);
}

TEST(SelectionRun, WithoutTerminalFailsAtOnce) {
  // Three Enter keys are waiting: if Run read its input, it would choose an item and not fail.
  std::istringstream in("\r\r\r");
  std::ostringstream out, err;
  IOStreams io{&in, &out, &err};
  auto r = selection::Run(io, ListOf(3));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().Text().find("without a terminal"), std::string::npos);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(in.tellg(), 0);  // nothing read

  // The same failure seen through the result pattern, which puts its own prefix before the cause.
  auto returned = RunReturnedResult(io, {"a"}, "Project", "no project selected");
  ASSERT_FALSE(returned.ok());
  EXPECT_EQ(returned.error().Text().rfind("error running selection program: cannot ask for", 0), 0u);
}

TEST(ReturnedResult, MapsFinalModels) {
  Model chosen = ListOf(2);
  Press(chosen, {"j", "\r"});
  Model aborted = ListOf(2);
  Press(aborted, {"q"});
  Model empty = NewModel({}, "Project");
  Press(empty, {"\r"});
  // No key was pressed, so this model has neither quit nor chosen, and it must not pass for an
  // empty selection.
  Model running = ListOf(2);

  EXPECT_EQ(*ReturnedChoice(chosen, "no project selected"), "item-2");
  // The message argument is used when the program quit without a choice; passing "x" here shows
  // that it does not replace the abort text.
  EXPECT_EQ(ReturnedChoice(aborted, "x").error().Text(), "user aborted selection");
  EXPECT_TRUE(ReturnedChoice(aborted, "x").error().Is(ErrorKind::kAborted));
  EXPECT_EQ(ReturnedChoice(empty, "no project selected").error().Text(), "no project selected");
  EXPECT_EQ(ReturnedChoice(running, "x").error().Text(), "unexpected program result");
  auto failed = ReturnedChoice(Result<Model>(Error("boom")), "x");
  EXPECT_EQ(failed.error().Text(), "error running selection program: boom");
  // The original error stays reachable as the cause, besides being part of the combined text.
  ASSERT_NE(failed.error().Cause(), nullptr);
  EXPECT_EQ(failed.error().Cause()->Text(), "boom");
}

}  // namespace
}  // namespace skelda::tui::selection
