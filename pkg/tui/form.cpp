// The form toolkit: field editing, drawing, validation and page navigation.
#include "tui/form.hpp"

#include <algorithm>

#include "tui/ansi.hpp"
#include "tui/program.hpp"
#include "tui/width.hpp"

namespace skelda::tui::form {

namespace {

using term::Key;
using term::KeyType;
using term::Paint;

// Serves both as the height of the option window and as the step of page up and page down.
constexpr int kMaxVisibleOptions = 8;

// UTF-8 continuation bytes have the form 10xxxxxx. The cursor is a byte offset, so the helpers
// below use this test to keep it from landing inside a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// Steps back one byte, then over continuation bytes to the start of the character: from offset 2
// after a two-byte "é" it returns 0. At the start of the text it stays at 0.
std::size_t PrevBoundary(const std::string& s, std::size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && IsContinuation(s[i])) --i;
  return i;
}
std::size_t NextBoundary(const std::string& s, std::size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && IsContinuation(s[i])) ++i;
  return i;
}
// Counts the bytes that begin a character, so combining marks count separately and wide characters
// count once; this is not a column width.
int CodePoints(std::string_view s) {
  int n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

std::size_t LineStart(const std::string& s, std::size_t i) {
  while (i > 0 && s[i - 1] != '\n') --i;
  return i;
}

// Line editing shared by the text fields. Returns false for keys it does not edit with.
bool Edit(std::string& text, std::size_t& cursor, const Key& key, int char_limit) {
  const std::string name = key.Name();
  if (key.IsRune()) {
    // A full field still reports the key as handled, so the character is swallowed and not offered
    // to the form. A limit of 0 means no limit.
    if (char_limit > 0 && CodePoints(text) >= char_limit) return true;
    text.insert(cursor, key.text);
    cursor += key.text.size();
  } else if (name == "backspace" || name == "ctrl+h") {
    // At the start of the text p equals cursor and nothing is erased, yet the key still counts as
    // handled.
    std::size_t p = PrevBoundary(text, cursor);
    text.erase(p, cursor - p);
    cursor = p;
  } else if (name == "delete" || name == "ctrl+d") {
    text.erase(cursor, NextBoundary(text, cursor) - cursor);
  } else if (name == "left" || name == "ctrl+b") {
    cursor = PrevBoundary(text, cursor);
  } else if (name == "right" || name == "ctrl+f") {
    cursor = NextBoundary(text, cursor);
  } else if (name == "home" || name == "ctrl+a") {
    cursor = LineStart(text, cursor);
  } else if (name == "end" || name == "ctrl+e") {
    // Home and end stop at the newlines around the cursor, while ctrl+u and ctrl+k below reach to
    // the start and end of the whole text.
    std::size_t e = text.find('\n', cursor);
    cursor = e == std::string::npos ? text.size() : e;
  } else if (name == "ctrl+u") {
    text.erase(0, cursor);
    cursor = 0;
  } else if (name == "ctrl+k") {
    text.erase(cursor);
  } else if (name == "ctrl+w") {
    // Spaces next to the cursor go first, then the word before them: "one two " with the cursor at
    // the end becomes "one ". Only the space character separates words here.
    std::size_t p = cursor;
    while (p > 0 && text[p - 1] == ' ') --p;
    while (p > 0 && text[p - 1] != ' ') --p;
    text.erase(p, cursor - p);
    cursor = p;
  } else {
    return false;
  }
  return true;
}

// What the user sees of a text: escaped, or masked with one "*" per character.
std::string Shown(std::string_view s, bool masked) {
  if (masked) return std::string(static_cast<std::size_t>(CodePoints(s)), '*');
  return term::EscapeControl(s);
}

// One line of editable text with the cursor drawn at byte `cursor`. `rest` (a suggestion's
// remainder) follows in the placeholder style.
std::string CursorLine(const std::string& text, std::size_t cursor, bool masked, const std::string& rest,
                       bool focused, int width, const Theme& theme) {
  // The text is split before it is escaped or masked, because cursor is an offset into the raw
  // text and both steps can change byte lengths.
  std::string before = Shown(std::string_view(text).substr(0, cursor), masked);
  std::string after = Shown(std::string_view(text).substr(cursor), masked);
  if (!focused) return before + after;
  std::string under;
  std::string faint_rest = rest;
  // The cursor is drawn over the next character of the text, else over the first character of the
  // suggestion, else over a blank, so it has a cell to show in even at the end of the text.
  if (!after.empty()) {
    std::size_t n = NextBoundary(after, 0);
    under = Paint(theme.cursor, after.substr(0, n));
    after = after.substr(n);
  } else if (!faint_rest.empty()) {
    std::size_t n = NextBoundary(faint_rest, 0);
    under = Paint(theme.cursor, faint_rest.substr(0, n));
    faint_rest = faint_rest.substr(n);
  } else {
    under = Paint(theme.cursor, " ");
  }
  // Scroll so the cursor stays visible.
  const int room = std::max(4, width - 8);
  bool cut = false;
  // Whole characters are dropped from the left until the part before the cursor fits. With a width
  // of 80 that part gets 72 columns, and it gets at least 4 however narrow the view is.
  while (term::DisplayWidth(before) > room) {
    before.erase(0, NextBoundary(before, 0));
    cut = true;
  }
  std::string out = cut ? "…" : "";
  out.append(before).append(under).append(after).append(Paint(theme.placeholder, faint_rest));
  return out;
}

// Empty parts are skipped, so callers can pass an optional hint as "" without leaving a doubled
// separator.
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += " • ";
    out += p;
  }
  return out;
}

}  // namespace

Error ErrUserAborted() { return Error(kErrUserAborted, ErrorKind::kAborted); }

const Theme& DefaultTheme() {
  // Colours from the middle of the 256-colour palette and plain attributes (bold, faint, reverse)
  // read on dark and light backgrounds alike.
  static const Theme theme = [] {
    Theme t;
    t.accent = term::Fg256(170);
    t.title = std::string(term::kBold);
    t.description = std::string(term::kFaint);
    t.error = term::Fg256(160);
    t.placeholder = term::Fg256(244);
    t.cursor = std::string(term::kReverse);
    // Reverse video turns the accent colour into the button's background. As StripColor keeps
    // reverse, the chosen button still stands out when colour is taken away.
    t.button_on = term::Fg256(170) + std::string(term::kReverse) + std::string(term::kBold);
    t.button_off = std::string(term::kFaint);
    t.help = term::Fg256(244);
    return t;
  }();
  return theme;
}

// The message is kept in the field for Form::View to draw under it, and a check that passes clears
// the earlier one.
bool FieldBase::Validate() {
  Status s = Check();
  checked_ = true;
  error_ = s.ok() ? std::string() : s.error().Text();
  return s.ok();
}

// Empty titles and descriptions add no line at all, so a field without them starts directly with
// its own content.
std::vector<std::string> FieldBase::Header(bool focused, const Theme& theme, const std::string& title,
                                           const std::string& description) const {
  std::vector<std::string> lines;
  if (!title.empty())
    lines.push_back(Paint(focused ? theme.accent + theme.title : theme.title, term::EscapeControl(title)));
  if (!description.empty()) lines.push_back(Paint(theme.description, term::EscapeControl(description)));
  return lines;
}

// Input

Input& Input::Placeholder(std::string p) {
  // The member holds a function, so a fixed string is wrapped in one that returns a copy of it at
  // each call.
  placeholder_ = [p = std::move(p)] { return p; };
  return *this;
}
Input& Input::Suggestion(std::string s) {
  suggestion_ = [s = std::move(s)] { return s; };
  return *this;
}
// The bound string gives the starting text, with the cursor at its end. The pointer is kept and
// written through on later edits, so the string must stay alive as long as the field is in use.
Input& Input::Value(std::string* v) {
  bound_ = v;
  if (v) Set(*v, v->size());
  return *this;
}

// Every change of text or cursor in OnKey ends here, which keeps the cursor within the text and
// the bound string equal to it.
void Input::Set(std::string text, std::size_t cursor) {
  text_ = std::move(text);
  cursor_ = std::min(cursor, text_.size());
  if (bound_) *bound_ = text_;
}

std::string Input::CurrentSuggestion() const {
  if (!suggestion_) return {};
  std::string s = suggestion_();
  // A suggestion counts only while the text is a true prefix of it: "ma" matches "main", but
  // "main" itself and "mx" do not. An empty text matches any suggestion that is not empty.
  if (s.size() <= text_.size() || s.compare(0, text_.size(), text_) != 0) return {};
  return s;
}

KeyResult Input::OnKey(const term::Key& key) {
  // Tab is taken only when there is something to accept. Otherwise it is left to the form, which
  // moves to the next field; once a fixed suggestion is accepted, a second tab therefore moves on.
  if (key.type == KeyType::kTab && !key.alt) {
    std::string s = CurrentSuggestion();
    if (s.empty()) return KeyResult::kIgnored;
    Set(s, s.size());
    Edited();
    return KeyResult::kHandled;
  }
  // Editing works on copies, so a key that turns out not to be an editing key leaves the field as
  // it was.
  std::string text = text_;
  std::size_t cursor = cursor_;
  // The keys that break a line in a Text field are refused before Edit sees them, since this field
  // holds a single line.
  if (key.Name() == "ctrl+j" || key.Name() == "alt+enter") return KeyResult::kIgnored;
  if (!Edit(text, cursor, key, char_limit_)) return KeyResult::kIgnored;
  Set(std::move(text), cursor);
  Edited();
  return KeyResult::kHandled;
}

std::vector<std::string> Input::Lines(bool focused, int width, const Theme& theme) const {
  auto lines = Header(focused, theme, title_, description_);
  std::string prompt = focused ? Paint(theme.accent, "> ") : "> ";
  if (text_.empty()) {
    std::string ph = placeholder_ ? term::EscapeControl(placeholder_()) : std::string();
    if (focused) {
      std::string sug = CurrentSuggestion();
      // With no placeholder, the suggestion takes its place, as the whole of it is still to be
      // typed.
      if (!sug.empty() && ph.empty()) ph = term::EscapeControl(sug);
      // When there is nothing to show, n is 0 and the cursor is drawn over a blank.
      std::size_t n = ph.empty() ? 0 : NextBoundary(ph, 0);
      prompt += Paint(theme.cursor, n ? ph.substr(0, n) : " ") + Paint(theme.placeholder, ph.substr(n));
    } else {
      prompt += Paint(theme.placeholder, ph);
    }
    lines.push_back(prompt);
    return lines;
  }
  std::string rest;
  // The remainder is shown only with the cursor at the end, where it continues the text: after
  // "ma" a suggestion of "main" adds "in".
  if (focused && cursor_ == text_.size()) {
    std::string sug = CurrentSuggestion();
    if (!sug.empty()) rest = term::EscapeControl(sug.substr(text_.size()));
  }
  lines.push_back(prompt + CursorLine(text_, cursor_, masked_, rest, focused, width, theme));
  return lines;
}

std::string Input::Help() const { return CurrentSuggestion().empty() ? "" : "tab accept suggestion"; }

// Text

Text& Text::Value(std::string* v) {
  bound_ = v;
  if (v) Set(*v, v->size());
  return *this;
}

// Clamps the cursor and copies the text to the bound string, as Input::Set does.
void Text::Set(std::string text, std::size_t cursor) {
  text_ = std::move(text);
  cursor_ = std::min(cursor, text_.size());
  if (bound_) *bound_ = text_;
}

KeyResult Text::OnKey(const term::Key& key) {
  std::string text = text_;
  std::size_t cursor = cursor_;
  const std::string name = key.Name();
  // Line breaks are handled before Edit, which knows nothing of them. Plain enter does not add
  // one, so the form can use it to move on.
  if (name == "ctrl+j" || name == "alt+enter") {
    text.insert(cursor, 1, '\n');
    ++cursor;
  } else if (name == "up" || name == "down") {
    // Same column (in characters) on the line above or below.
    const std::size_t start = LineStart(text, cursor);
    // Counted in characters because lines with multi-byte text have different byte offsets for the
    // same column.
    const int col = CodePoints(std::string_view(text).substr(start, cursor - start));
    std::size_t target;
    if (name == "up") {
      // On the first line, as on the last one for "down", the key is swallowed and the cursor
      // stays.
      if (start == 0) return KeyResult::kHandled;
      // Offset start - 1 is the newline that ends the line above, so LineStart from there finds
      // that line's beginning.
      target = LineStart(text, start - 1);
    } else {
      std::size_t nl = text.find('\n', cursor);
      if (nl == std::string::npos) return KeyResult::kHandled;
      target = nl + 1;
    }
    // A shorter line stops the walk at its end. In "abcdef\nxy", going down from offset 5 gives
    // column 5 and a target of 7, which stops at 9, after the "y".
    for (int i = 0; i < col && target < text.size() && text[target] != '\n'; ++i)
      target = NextBoundary(text, target);
    cursor = target;
  } else if (!Edit(text, cursor, key, 0)) {
    return KeyResult::kIgnored;
  }
  Set(std::move(text), cursor);
  Edited();
  return KeyResult::kHandled;
}

std::vector<std::string> Text::Lines(bool focused, int width, const Theme& theme) const {
  auto lines = Header(focused, theme, title_, description_);
  if (text_.empty()) {
    std::string ph = term::EscapeControl(placeholder_);
    std::size_t n = ph.empty() ? 0 : NextBoundary(ph, 0);
    if (focused)
      lines.push_back(Paint(theme.cursor, n ? ph.substr(0, n) : " ") + Paint(theme.placeholder, ph.substr(n)));
    else
      lines.push_back(Paint(theme.placeholder, ph));
    return lines;
  }
  std::size_t start = 0;
  // Runs once more after the last newline, so text that ends in one gets an empty final line where
  // the cursor can be drawn.
  for (;;) {
    std::size_t nl = text_.find('\n', start);
    std::size_t end = nl == std::string::npos ? text_.size() : nl;
    std::string line = text_.substr(start, end - start);
    // Both ends are included: a cursor on the newline belongs to the line before it. The next line
    // starts one byte later, so exactly one line holds the cursor.
    const bool here = focused && cursor_ >= start && cursor_ <= end;
    lines.push_back(here ? CursorLine(line, cursor_ - start, false, {}, true, width, theme)
                         : term::EscapeControl(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Confirm

Confirm& Confirm::Value(bool* v) {
  bound_ = v;
  if (v) value_ = *v;
  return *this;
}

void Confirm::Set(bool v) {
  value_ = v;
  if (bound_) *bound_ = v;
}

KeyResult Confirm::OnKey(const term::Key& key) {
  const std::string name = key.Name();
  // Left means yes because Lines draws the yes button first.
  if (name == "left" || name == "h") {
    Set(true);
  } else if (name == "right" || name == "l") {
    Set(false);
  } else if (name == "y" || name == "Y") {
    Set(true);
    // A letter answers and moves on in one key: kNext makes the form call Next, which validates
    // the field. The arrow keys only change the answer.
    return KeyResult::kNext;
  } else if (name == "n" || name == "N") {
    Set(false);
    return KeyResult::kNext;
  } else {
    return KeyResult::kIgnored;
  }
  Edited();
  return KeyResult::kHandled;
}

std::vector<std::string> Confirm::Lines(bool focused, int, const Theme& theme) const {
  auto lines = Header(focused, theme, title_, description_);
  auto button = [&](const std::string& label, bool on) {
    return Paint(on ? theme.button_on : theme.button_off, "  " + term::EscapeControl(label) + "  ");
  };
  // The second button gets the negated value, so one of the two is always drawn as chosen.
  lines.push_back(button(yes_, value_) + "  " + button(no_, !value_));
  return lines;
}

// Options

std::vector<Option<std::string>> NewOptions(const std::vector<std::string>& values) {
  std::vector<Option<std::string>> out;
  out.reserve(values.size());
  for (const auto& v : values) out.emplace_back(v, v);
  return out;
}

namespace detail {

std::vector<std::string> OptionLines(const std::vector<std::string>& keys,
                                     const std::vector<std::string>& marks, int cursor, bool focused,
                                     const Theme& theme) {
  std::vector<std::string> lines;
  if (keys.empty()) {
    lines.push_back(Paint(theme.placeholder, "(no options)"));
    return lines;
  }
  const int n = static_cast<int>(keys.size());
  int first = 0;
  // Keeps the cursor about in the middle of the window, held within the list. Of 20 options,
  // cursor 10 shows 6 to 13, cursor 2 shows 0 to 7 and cursor 19 shows 12 to 19.
  if (n > kMaxVisibleOptions) first = std::clamp(cursor - kMaxVisibleOptions / 2, 0, n - kMaxVisibleOptions);
  const int last = std::min(n, first + kMaxVisibleOptions);
  if (first > 0) lines.push_back(Paint(theme.placeholder, "  ↑"));
  for (int i = first; i < last; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    // The marks are either absent altogether or given one per key, as they are read with the same
    // index.
    std::string text = (marks.empty() ? "" : marks[idx]) + term::EscapeControl(keys[idx]);
    if (i == cursor)
      lines.push_back(Paint(theme.accent, (focused ? "> " : "  ") + text));
    else
      lines.push_back("  " + text);
  }
  if (last < n) lines.push_back(Paint(theme.placeholder, "  ↓"));
  return lines;
}

bool MoveCursor(const term::Key& key, int count, int* cursor) {
  const std::string name = key.Name();
  // The move is made on a copy and then clamped, so the cursor stops at the ends and does not
  // wrap: with 5 options, page down from 2 gives 10, then 4. An empty list gives 0.
  int c = *cursor;
  if (name == "up" || name == "k" || name == "ctrl+p") --c;
  else if (name == "down" || name == "j" || name == "ctrl+n") ++c;
  else if (name == "home" || name == "g") c = 0;
  else if (name == "end" || name == "G") c = count - 1;
  else if (name == "pgup") c -= kMaxVisibleOptions;
  else if (name == "pgdown") c += kMaxVisibleOptions;
  else return false;
  *cursor = std::clamp(c, 0, std::max(0, count - 1));
  return true;
}

}  // namespace detail

// Form

FieldBase& Form::Focused() const {
  // Needs a valid page and field, so Start must have found a page before this is called; HandleKey
  // and View return early while group_ is negative.
  return *groups_[static_cast<std::size_t>(group_)].Fields()[static_cast<std::size_t>(field_)];
}

// The search starts beside from, not at it, so -1 with step 1 begins at page 0. Hidden is asked
// anew at each call, so a page may come and go with the answers given. Returns -1 when no page is
// left in that direction.
int Form::NextVisible(int from, int step) const {
  for (int g = from + step; g >= 0 && g < static_cast<int>(groups_.size()); g += step) {
    const auto& group = groups_[static_cast<std::size_t>(g)];
    if (!group.Fields().empty() && !group.Hidden()) return g;
  }
  return -1;
}

// The position is set before OnFocus runs, because Focused looks the field up through it.
void Form::Focus(int group, int field) {
  group_ = group;
  field_ = field;
  Focused().OnFocus();
}

void Form::Start() {
  done_ = aborted_ = false;
  const int g = NextVisible(-1, 1);
  // With no page to show the form is finished at once, and Run returns without drawing anything.
  if (g < 0) {
    done_ = true;
    return;
  }
  const int fields = static_cast<int>(groups_[static_cast<std::size_t>(g)].Fields().size());
  // The requested start field applies to the first visible page only, and an index out of range
  // falls back to field 0.
  Focus(g, start_field_ > 0 && start_field_ < fields ? start_field_ : 0);
}

void Form::Next() {
  // A field that fails keeps the focus, and its message appears in the next drawing.
  if (!Focused().Validate()) return;
  const auto& fields = groups_[static_cast<std::size_t>(group_)].Fields();
  if (field_ + 1 < static_cast<int>(fields.size())) {
    Focus(group_, field_ + 1);
    return;
  }
  // Leaving the page: every field on it must pass.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Fields may have been passed over, for instance by a start field further down, so the whole
    // page is checked again. The first failure takes the focus and later fields are not checked.
    if (!fields[i]->Validate()) {
      Focus(group_, static_cast<int>(i));
      return;
    }
  }
  // Looked up only after the page has passed, so the answers on it are settled when Hidden
  // decides.
  const int g = NextVisible(group_, 1);
  if (g < 0) {
    done_ = true;
    return;
  }
  Focus(g, 0);
}

// Going back does not validate, so the user can leave a field that fails. From a page's first
// field it goes to the last field of the visible page before it; on the first page nothing
// happens.
void Form::Prev() {
  if (field_ > 0) {
    Focus(group_, field_ - 1);
    return;
  }
  const int g = NextVisible(group_, -1);
  if (g >= 0) Focus(g, static_cast<int>(groups_[static_cast<std::size_t>(g)].Fields().size()) - 1);
}

void Form::HandleKey(const term::Key& key) {
  if (done_ || group_ < 0) return;
  const std::string name = key.Name();
  // Tested before the field sees the key, so no field can keep the user from leaving.
  if (name == "esc" || name == "ctrl+c") {
    aborted_ = done_ = true;
    return;
  }
  // The field gets the first say, which is how tab can accept a suggestion. Only keys it ignores
  // are used for moving between fields.
  switch (Focused().OnKey(key)) {
    case KeyResult::kHandled: return;
    case KeyResult::kNext: Next(); return;
    case KeyResult::kIgnored: break;
  }
  if (name == "enter" || name == "tab") Next();
  else if (name == "shift+tab") Prev();
}

std::string Form::View(int width) const {
  if (group_ < 0) return {};
  const Theme& theme = DefaultTheme();
  const auto& group = groups_[static_cast<std::size_t>(group_)];
  std::vector<std::string> lines;
  if (!group.GroupTitle().empty())
    lines.push_back(Paint(theme.accent + theme.title, term::EscapeControl(group.GroupTitle())));
  if (!group.GroupDescription().empty())
    lines.push_back(Paint(theme.description, term::EscapeControl(group.GroupDescription())));
  if (!lines.empty()) lines.emplace_back();
  const auto& fields = group.Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) lines.emplace_back();
    // Once the form is done no field is drawn as focused and the help line is left out, so the
    // last picture has neither cursor nor bar.
    const bool focused = !done_ && static_cast<int>(i) == field_;
    const std::string bar = focused ? Paint(theme.accent, "┃ ") : "  ";
    // Two columns are taken off for the bar or the blanks that stand in front of each line.
    for (const auto& l : fields[i]->Lines(focused, width - 2, theme)) lines.push_back(bar + l);
    if (!fields[i]->ErrorMessage().empty())
      lines.push_back(bar + Paint(theme.error, "* " + term::EscapeControl(fields[i]->ErrorMessage())));
  }
  if (!done_) {
    const bool last = field_ + 1 == static_cast<int>(fields.size()) && NextVisible(group_, 1) < 0;
    // Counts visible pages only: with three pages and the second hidden, the third is shown as
    // 2/2. A single page gets no counter.
    int pages = 0, page = 0;
    for (int g = NextVisible(-1, 1); g >= 0; g = NextVisible(g, 1)) {
      ++pages;
      if (g == group_) page = pages;
    }
    lines.emplace_back();
    lines.push_back(Paint(theme.help, Joined({pages > 1 ? std::to_string(page) + "/" + std::to_string(pages) : "",
                                              Focused().Help(), last ? "enter submit" : "enter next",
                                              "shift+tab back", "esc quit"})));
  }
  std::string out;
  // Newlines go between lines only, so the view does not end with one.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

namespace {

// Adapts a Form to the terminal loop: keys go to HandleKey, drawing to View with the last known
// width. It holds only a reference, so the form must outlive it.
class FormProgram : public term::Program {
 public:
  explicit FormProgram(Form& f) : form_(f) {}
  void OnResize(term::Size size) override { width_ = size.width; }
  void OnKey(const term::Key& key) override { form_.HandleKey(key); }
  std::string View() const override { return form_.View(width_); }
  bool Done() const override { return form_.Done(); }

 private:
  Form& form_;
  int width_ = 80;
};

}  // namespace

Status Form::Run(IOStreams& io) {
  SKELDA_TRY(io.NeedTerminal(what_, pass_));
  // Clears the flags of an earlier run and sets the focus, so it must come before the test of
  // done_ and before the loop asks for a view.
  Start();
  if (done_) return Ok();
  FormProgram program(*this);
  SKELDA_TRY(term::Run(io, program, term::RunOptions{false}));
  // Leaving sets done_ as well, since that ends the loop; aborted_ is what tells it apart from a
  // submitted form.
  if (aborted_) return ErrUserAborted();
  return Ok();
}

}  // namespace skelda::tui::form
