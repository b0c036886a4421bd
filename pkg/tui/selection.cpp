// The selection view: model, keys, drawing and the run on the alternate screen.
#include "tui/selection.hpp"

#include <algorithm>

#include "tui/ansi.hpp"
#include "tui/program.hpp"
#include "tui/width.hpp"
#include "tui/styles.hpp"

namespace skelda::tui::selection {

namespace {

// Keeps a paged, filterable list in a Model and turns each key or window size into a change of it
// through Update, which the terminal event loop reaches by way of ViewProgram. A position takes
// three forms: the cursor within the page, a place among the shown items, and an index into items;
// ItemAt maps the second to the third. Choosing or aborting sets quit, which ends the loop, and
// Run hands back the final model.
constexpr int kChromeLines = 4;  // title, blank line, page indicator, help line

struct Binding {
  const char* keys;
  const char* desc;
};
constexpr Binding kUp{"↑/k", "up"};
constexpr Binding kDown{"↓/j", "down"};
constexpr Binding kPrev{"←/h/pgup", "prev page"};
constexpr Binding kNext{"→/l/pgdn", "next page"};
constexpr Binding kStart{"g/home", "go to start"};
constexpr Binding kEnd{"G/end", "go to end"};
constexpr Binding kQuit{"q", "quit"};
constexpr Binding kMore{"?", "more"};
constexpr Binding kClose{"?", "close help"};
constexpr Binding kFilter{"/", "filter"};
constexpr Binding kChoose{"enter", "choose"};
constexpr Binding kClear{"esc", "clear filter"};

std::string HelpEntry(const Binding& b) { return std::string(b.keys) + " " + b.desc; }

bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Adapts the model to the event loop. It holds a reference, so the Model must outlive it, and it
// drops the Cmd that Update returns: the loop stops because Done reads m.quit.
class ViewProgram : public term::Program {
 public:
  explicit ViewProgram(Model& m) : m_(m) {}
  void OnResize(term::Size size) override { Update(m_, WindowSizeMsg{size.width, size.height}); }
  void OnKey(const term::Key& key) override { Update(m_, key); }
  std::string View() const override { return selection::View(m_); }
  bool Done() const override { return m_.quit; }

 private:
  Model& m_;
};

}  // namespace

Error ErrUserAborted() { return Error(kErrUserAborted, ErrorKind::kAborted); }

// The number comes from the index into items, not the place on screen, so the fifth item still
// reads "5." when a filter leaves it alone in the list.
std::string ItemDelegate::Render(int index, const Item& item, bool selected) const {
  const std::string line = std::to_string(index + 1) + ". " + term::EscapeControl(item.text);
  return selected ? kSelectedItemStyle.Render("> " + line) : kItemStyle.Render(line);
}

// The default height of 14 leaves 10 items a page; the floor of 1 also keeps the division in
// TotalPages from dividing by zero.
int ListModel::PerPage() const { return std::max(1, height - kChromeLines); }
// Rounds up: 21 shown items at 10 a page give 30 / 10 = 3 pages. An empty list still counts as one
// page.
int ListModel::TotalPages() const { return std::max(1, (Shown() + PerPage() - 1) / PerPage()); }
// With 21 items at 10 a page, page 0 holds 10 and page 2 holds 21 - 20 = 1; a page past the end
// gives 0 rather than a negative count.
int ListModel::ItemsOnPage(int p) const { return std::clamp(Shown() - p * PerPage(), 0, PerPage()); }
int ListModel::Shown() const { return static_cast<int>(filtering ? matches.size() : items.size()); }
// No range check here: callers pass a place below Shown().
std::size_t ListModel::ItemAt(int shown) const {
  const auto i = static_cast<std::size_t>(shown);
  return filtering ? matches[i] : i;
}
int ListModel::Index() const {
  const int shown = page * PerPage() + cursor;
  return shown < Shown() ? static_cast<int>(ItemAt(shown)) : -1;
}

// Rebuilds matches from all items on each edit, in list order. An empty filter is found in every
// text, so it keeps everything.
void ListModel::SetFilter(std::string text) {
  filter = std::move(text);
  const std::string folded = term::FoldCase(filter);
  matches.clear();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (term::FoldCase(items[i].FilterValue()).find(folded) != std::string::npos) matches.push_back(i);
  GoToStart();
}
// Shown() counts matches once filtering is set, so they are filled at once; otherwise the list
// would look empty until the first letter.
void ListModel::StartFilter() {
  filtering = true;
  SetFilter(filter);
}
void ListModel::ClearFilter() {
  filtering = false;
  filter.clear();
  matches.clear();
  GoToStart();
}

void ListModel::CursorUp() {
  if (cursor > 0) {
    --cursor;
  } else if (page > 0) {
    --page;
    // Lands on the last row of the page before, so moving up runs through the list without a jump.
    cursor = ItemsOnPage(page) - 1;
  }
}
void ListModel::CursorDown() {
  if (cursor + 1 < ItemsOnPage(page)) {
    ++cursor;
  } else if (page + 1 < TotalPages()) {
    ++page;
    cursor = 0;
  }
}
void ListModel::PrevPage() {
  if (page > 0) --page;
  cursor = std::min(cursor, std::max(0, ItemsOnPage(page) - 1));
}
void ListModel::NextPage() {
  if (page + 1 < TotalPages()) ++page;
  // The last page may be shorter: from row 7 of a full page to a page with one item, the cursor
  // drops to 0. The inner max covers an empty list, where the count less one is -1.
  cursor = std::min(cursor, std::max(0, ItemsOnPage(page) - 1));
}
void ListModel::GoToStart() {
  page = 0;
  cursor = 0;
}
void ListModel::GoToEnd() {
  page = TotalPages() - 1;
  cursor = std::max(0, ItemsOnPage(page) - 1);
}

std::string ListModel::ShortHelp() const {
  const std::string sep = " • ";
  // While filtering, "q" and "?" are text for the filter, so their entries give way to enter and
  // esc.
  if (filtering) return HelpEntry(kUp) + sep + HelpEntry(kDown) + sep + HelpEntry(kChoose) + sep + HelpEntry(kClear);
  return HelpEntry(kUp) + sep + HelpEntry(kDown) + sep + HelpEntry(kQuit) + sep + HelpEntry(kMore);
}

std::string ListModel::FullHelp() const {
  // Columns of bindings, three lines high; an empty binding leaves its place blank.
  constexpr Binding kNone{"", ""};
  const Binding columns[][3] = {
      {kUp, kDown, kFilter}, {kPrev, kNext, kNone}, {kStart, kEnd, kNone}, {kQuit, kClose, kNone}};
  // Output runs by row but widths depend on the column, so each column is measured first and then
  // appended to all three rows.
  std::string lines[3];
  for (const auto& col : columns) {
    int key_w = 0, desc_w = 0;
    for (const auto& b : col) {
      // Arrows take several bytes each, so padding by string length would misalign the columns.
      key_w = std::max(key_w, term::DisplayWidth(b.keys));
      desc_w = std::max(desc_w, term::DisplayWidth(b.desc));
    }
    for (int r = 0; r < 3; ++r) {
      if (!lines[r].empty()) lines[r] += "    ";
      lines[r] += term::PadRight(col[r].keys, key_w) + " " + term::PadRight(col[r].desc, desc_w);
    }
  }
  return lines[0] + "\n" + lines[1] + "\n" + lines[2];
}

std::string ListModel::View() const {
  std::string out = kTitleStyle.Render(term::EscapeControl(title)) + "\n";
  // The line under the title holds the filter while one is typed.
  if (filtering) out += kTitleStyle.Render("Filter: " + term::EscapeControl(filter) + term::Paint(term::kReverse, " "));
  out += "\n";
  const int on_page = ItemsOnPage(page);
  // This message takes one row, which the filling loop below allows for by starting at 1.
  if (Shown() == 0) out += kItemStyle.Render(items.empty() ? "No items." : "No items match the filter.") + "\n";
  for (int i = 0; i < on_page; ++i) {
    const std::size_t index = ItemAt(page * PerPage() + i);
    out += delegate.Render(static_cast<int>(index), items[index], i == cursor) + "\n";
  }
  // Short pages are filled, so the indicator and help stay in place.
  for (int i = std::max(on_page, Shown() == 0 ? 1 : 0); i < PerPage(); ++i) out += "\n";
  // "page/pages": dots would not fit a long list.
  std::string pages;
  // A single page leaves the text empty, but its line is still written, so the help does not move.
  if (TotalPages() > 1) pages = std::to_string(page + 1) + "/" + std::to_string(TotalPages());
  out += kPaginationStyle.Render(pages) + "\n";
  out += kHelpStyle.Render(show_full_help ? FullHelp() : ShortHelp());

  // Lines are cut to the list's width.
  std::string cut;
  // Cutting comes after styling because CutVisible leaves escape sequences out of the width. The
  // view points into out, which must not change during the loop.
  std::string_view v = out;
  for (;;) {
    auto nl = v.find('\n');
    cut += term::CutVisible(v.substr(0, nl), width);
    if (nl == std::string_view::npos) break;
    cut += '\n';
    v.remove_prefix(nl + 1);
  }
  return cut;
}

Model NewModel(std::vector<Item> items, const std::string& construct) {
  Model m;
  m.list.items = std::move(items);
  m.list.title = "Select an " + construct;
  m.construct = construct;
  return m;
}

namespace {

// The shown item under the cursor is chosen; nothing happens when nothing is shown while filtering.
Cmd Choose(Model& m) {
  ListModel& l = m.list;
  const int index = l.Index();
  if (index < 0 && l.filtering) return Cmd::kNone;
  if (index >= 0) m.choice = l.items[static_cast<std::size_t>(index)].text;
  m.quit = true;
  return Cmd::kQuit;
}

// Keys while the filter is typed: text edits it, the arrows move, Enter chooses, Esc clears it.
Cmd UpdateFilter(Model& m, const term::Key& key) {
  ListModel& l = m.list;
  const std::string name = key.Name();
  if (name == "enter") return Choose(m);
  if (name == "ctrl+c") {
    m.aborted = true;
    m.quit = true;
    return Cmd::kQuit;
  }
  if (name == "esc") {
    l.ClearFilter();
  } else if (key.IsRune()) {
    l.SetFilter(l.filter + key.text);
  } else if (name == "backspace") {
    std::string text = l.filter;
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();  // the whole last character
    l.SetFilter(std::move(text));
  } else if (name == "ctrl+u") {
    l.SetFilter("");
  } else if (name == "up") {
    l.CursorUp();
  } else if (name == "down") {
    l.CursorDown();
  } else if (OneOf(name, {"left", "pgup"})) {
    l.PrevPage();
  } else if (OneOf(name, {"right", "pgdown"})) {
    l.NextPage();
  } else if (name == "home") {
    l.GoToStart();
  } else if (name == "end") {
    l.GoToEnd();
  }
  return Cmd::kNone;
}

}  // namespace

Cmd Update(Model& m, const Msg& msg) {
  if (const auto* size = std::get_if<WindowSizeMsg>(&msg)) {
    m.list.width = size->width;  // the height stays as it is
    return Cmd::kNone;
  }
  const term::Key& key = std::get<term::Key>(msg);
  ListModel& l = m.list;
  if (l.filtering) return UpdateFilter(m, key);
  const std::string name = key.Name();
  if (name == "enter") return Choose(m);
  if (OneOf(name, {"q", "esc", "ctrl+c"})) {
    m.aborted = true;
    m.quit = true;
    return Cmd::kQuit;
  }
  if (OneOf(name, {"up", "k"})) l.CursorUp();
  else if (OneOf(name, {"down", "j"})) l.CursorDown();
  else if (OneOf(name, {"left", "h", "pgup", "b", "u"})) l.PrevPage();
  else if (OneOf(name, {"right", "l", "pgdown", "f", "d"})) l.NextPage();
  else if (OneOf(name, {"home", "g"})) l.GoToStart();
  else if (OneOf(name, {"end", "G"})) l.GoToEnd();
  else if (name == "?") l.show_full_help = !l.show_full_help;
  else if (name == "/")
    l.StartFilter();
  return Cmd::kNone;
}

std::string View(const Model& m) {
  if (!m.choice.empty()) return {};
  std::string out(1, '\n');
  out += m.list.View();
  return out;
}

Result<Model> Run(IOStreams& io, Model model) {
  SKELDA_TRY(io.NeedTerminal("a choice of " + model.construct, "pass it on the command line"));
  ViewProgram program(model);
  SKELDA_TRY(term::Run(io, program, term::RunOptions{true}));
  return model;
}

}  // namespace skelda::tui::selection
