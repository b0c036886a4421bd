// The selection view: model, keys, drawing and the run on the alternate screen.
#include "tui/selection.hpp"

#include <algorithm>

#include "tui/ansi.hpp"
#include "tui/program.hpp"
#include "tui/width.hpp"
#include "tui/styles.hpp"

namespace skelda::tui::selection {

namespace {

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

constexpr char kActiveDot[] = "•";
constexpr char kInactiveDot[] = "◦";

std::string HelpEntry(const Binding& b) { return std::string(b.keys) + " " + b.desc; }

bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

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

std::string ItemDelegate::Render(int index, const Item& item, bool selected) const {
  const std::string line = std::to_string(index + 1) + ". " + term::EscapeControl(item.text);
  return selected ? kSelectedItemStyle.Render("> " + line) : kItemStyle.Render(line);
}

int ListModel::PerPage() const { return std::max(1, height - kChromeLines); }
int ListModel::TotalPages() const {
  const int n = static_cast<int>(items.size());
  return std::max(1, (n + PerPage() - 1) / PerPage());
}
int ListModel::ItemsOnPage(int p) const {
  const int n = static_cast<int>(items.size());
  return std::clamp(n - p * PerPage(), 0, PerPage());
}

void ListModel::CursorUp() {
  if (cursor > 0) {
    --cursor;
  } else if (page > 0) {
    --page;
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
  return HelpEntry(kUp) + sep + HelpEntry(kDown) + sep + HelpEntry(kQuit) + sep + HelpEntry(kMore);
}

std::string ListModel::FullHelp() const {
  // Columns of bindings, as pairs of lines.
  const Binding columns[][2] = {{kUp, kDown}, {kPrev, kNext}, {kStart, kEnd}, {kQuit, kClose}};
  std::string lines[2];
  for (const auto& col : columns) {
    int key_w = std::max(term::DisplayWidth(col[0].keys), term::DisplayWidth(col[1].keys));
    int desc_w = std::max(term::DisplayWidth(col[0].desc), term::DisplayWidth(col[1].desc));
    for (int r = 0; r < 2; ++r) {
      if (!lines[r].empty()) lines[r] += "    ";
      lines[r] += term::PadRight(col[r].keys, key_w) + " " + term::PadRight(col[r].desc, desc_w);
    }
  }
  return lines[0] + "\n" + lines[1];
}

std::string ListModel::View() const {
  std::string out = kTitleStyle.Render(term::EscapeControl(title)) + "\n\n";
  const int on_page = ItemsOnPage(page);
  if (items.empty()) {
    out += kItemStyle.Render("No items.") + "\n";
  }
  for (int i = 0; i < on_page; ++i) {
    const int index = page * PerPage() + i;
    out += delegate.Render(index, items[static_cast<std::size_t>(index)], i == cursor) + "\n";
  }
  // Short pages are filled, so the indicator and help stay in place.
  for (int i = std::max(on_page, items.empty() ? 1 : 0); i < PerPage(); ++i) out += "\n";
  std::string dots;
  if (TotalPages() > 1)
    for (int p = 0; p < TotalPages(); ++p) dots += p == page ? kActiveDot : kInactiveDot;
  out += kPaginationStyle.Render(dots) + "\n";
  out += kHelpStyle.Render(show_full_help ? FullHelp() : ShortHelp());

  // Lines are cut to the list's width.
  std::string cut;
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
  m.List.items = std::move(items);
  m.List.title = "Select an " + construct;
  m.construct = construct;
  return m;
}

Cmd Init(Model&) { return Cmd::kNone; }

Cmd Update(Model& m, const Msg& msg) {
  if (const auto* size = std::get_if<WindowSizeMsg>(&msg)) {
    m.List.width = size->width;  // the height stays as it is
    return Cmd::kNone;
  }
  const term::Key& key = std::get<term::Key>(msg);
  const std::string name = key.Name();
  ListModel& l = m.List;
  if (name == "enter") {
    const auto index = static_cast<std::size_t>(l.Index());
    if (index < l.items.size()) m.Choice = l.items[index].text;
    m.quit = true;
    return Cmd::kQuit;
  }
  if (OneOf(name, {"q", "esc", "ctrl+c"})) {
    m.Aborted = true;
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
  return Cmd::kNone;
}

std::string View(const Model& m) {
  if (!m.Choice.empty()) return {};
  std::string out(1, '\n');
  out += m.List.View();
  return out;
}

Result<Model> Run(IOStreams& io, Model model) {
  SKELDA_TRY(io.NeedTerminal("a choice of " + model.construct, "pass it on the command line"));
  Init(model);
  ViewProgram program(model);
  SKELDA_TRY(term::Run(io, program, term::RunOptions{true}));
  return model;
}

}  // namespace skelda::tui::selection
