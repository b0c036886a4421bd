// The selection view: a paged single-choice list on the alternate screen, with a filter typed
// after "/", and the two ways a select view hands its result back (over a channel, or returned
// with an error).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/keys.hpp"

namespace skelda::tui::selection {

struct Item {
  std::string text;
  const std::string& FilterValue() const { return text; }  // what the filter matches
};

// Draws one item per line: "%d. %s", with "> " and the selected style under the cursor.
struct ItemDelegate {
  int Height() const { return 1; }
  int Spacing() const { return 0; }
  std::string Render(int index, const Item& item, bool selected) const;
};

// The list under the view: items, the filter, paging and the cursor within the page.
// Paging and the cursor count the shown items: every item, or those the filter keeps.
struct ListModel {
  std::vector<Item> items;
  std::string title;
  int width = 20;
  int height = 14;
  int page = 0;
  int cursor = 0;  // within the page
  bool show_full_help = false;
  ItemDelegate delegate;
  bool filtering = false;  // "/" was typed: keys edit the filter until Esc
  std::string filter;
  std::vector<std::size_t> matches;  // indexes into items of the shown items while filtering

  int PerPage() const;
  int TotalPages() const;
  int ItemsOnPage(int p) const;
  int Shown() const;                    // number of shown items
  std::size_t ItemAt(int shown) const;  // index into items of a shown item
  // Index into items of the item under the cursor; -1 when nothing is shown.
  int Index() const;

  // Keeps the items whose FilterValue holds `text`, ignoring case; the cursor goes to the first.
  void SetFilter(std::string text);
  void StartFilter();
  void ClearFilter();  // every item shown again, the cursor on the first

  void CursorUp();
  void CursorDown();
  void PrevPage();
  void NextPage();
  void GoToStart();
  void GoToEnd();
  std::string ShortHelp() const;
  std::string FullHelp() const;
  std::string View() const;
};

struct Model {
  ListModel list;
  std::string choice;    // empty until the user chooses
  bool aborted = false;  // the user left without choosing
  bool quit = false;     // the loop is over
  std::string construct;
};

struct WindowSizeMsg {
  int width = 0;
  int height = 0;
};
using Msg = std::variant<term::Key, WindowSizeMsg>;
enum class Cmd { kNone, kQuit };

inline constexpr char kErrUserAborted[] = "user aborted selection";
inline constexpr char kUnexpectedResult[] = "unexpected program result";
inline constexpr char kErrorRunningProgram[] = "Error running program:";
Error ErrUserAborted();

// Title "Select an <construct>", cursor on the first item of the first page.
Model NewModel(std::vector<Item> items, const std::string& construct);
Cmd Update(Model& m, const Msg& msg);
std::string View(const Model& m);

// Runs the view on the alternate screen and returns the final model. Without a terminal it fails
// at once (IOStreams::NeedTerminal) and draws nothing.
Result<Model> Run(IOStreams& io, Model model);

}  // namespace skelda::tui::selection
