// The form toolkit: text inputs (plain or masked), multi-line text, selects, multi-selects and
// yes/no confirmations, with validation under each field, grouped into pages that can be hidden.
//
//   std::string server;
//   Status s = Form(Group(Input("Server").Description("e.g. https://registry.example.com")
//                             .Value(&server).Validate(NotBlank("server"))))
//                  .Run(io);
//
// Bound values are written as the user edits, so conditions and placeholders computed from them
// see the current input. Leaving with esc or ctrl+c ends Run with ErrUserAborted().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/keys.hpp"

namespace skelda::tui::form {

inline constexpr char kErrUserAborted[] = "user aborted";
Error ErrUserAborted();

// The one look of every form.
struct Theme {
  std::string accent;       // focused border, title and chosen option
  std::string title;        // SGR of a focused field's title (added to the accent)
  std::string description;
  std::string error;
  std::string placeholder;  // also the not yet accepted part of a suggestion
  std::string cursor;
  std::string button_on;
  std::string button_off;
  std::string help;
};
const Theme& DefaultTheme();

// What a field did with a key.
enum class KeyResult {
  kIgnored,  // the form handles it (enter, tab, shift+tab move between fields)
  kHandled,
  kNext,  // the field is answered: go on as with enter
};

class FieldBase {
 public:
  virtual ~FieldBase() = default;
  virtual KeyResult OnKey(const term::Key& key) = 0;
  // Lines of the field; `focused` draws the cursor and the accent.
  virtual std::vector<std::string> Lines(bool focused, int width, const Theme& theme) const = 0;
  virtual void OnFocus() {}
  // Runs the field's validator on its current value; the message stays until it passes.
  bool Validate();
  const std::string& ErrorMessage() const { return error_; }
  // Keys this field adds to the help line.
  virtual std::string Help() const { return {}; }

 protected:
  virtual Status Check() const = 0;
  // After an edit: once the field has been checked, its message follows the new value.
  void Edited() {
    if (checked_) Validate();
  }
  std::vector<std::string> Header(bool focused, const Theme& theme, const std::string& title,
                                   const std::string& description) const;

 private:
  std::string error_;
  bool checked_ = false;
};

// A one-line text input.
class Input : public FieldBase {
 public:
  explicit Input(std::string title = {}) : title_(std::move(title)) {}
  Input& Title(std::string t) { title_ = std::move(t); return *this; }
  Input& Description(std::string d) { description_ = std::move(d); return *this; }
  Input& Placeholder(std::string p);
  // Computed each time the field is drawn.
  Input& PlaceholderFunc(std::function<std::string()> f) { placeholder_ = std::move(f); return *this; }
  // One suggestion, completed with tab while the typed text is the start of it.
  Input& Suggestion(std::string s);
  Input& SuggestionFunc(std::function<std::string()> f) { suggestion_ = std::move(f); return *this; }
  // Every character drawn as "*"; the text itself never reaches the screen.
  Input& Masked(bool on = true) { masked_ = on; return *this; }
  Input& CharLimit(int n) { char_limit_ = n; return *this; }
  // Starts from *v and writes every edit to it.
  Input& Value(std::string* v);
  Input& Validate(std::function<Status(const std::string&)> f) { validate_ = std::move(f); return *this; }

  const std::string& Text() const { return text_; }
  KeyResult OnKey(const term::Key& key) override;
  std::vector<std::string> Lines(bool focused, int width, const Theme& theme) const override;
  std::string Help() const override;
  bool Validate() { return FieldBase::Validate(); }

 protected:
  Status Check() const override { return validate_ ? validate_(text_) : Ok(); }

 private:
  std::string CurrentSuggestion() const;
  void Set(std::string text, std::size_t cursor);

  std::string title_, description_;
  std::function<std::string()> placeholder_, suggestion_;
  std::function<Status(const std::string&)> validate_;
  bool masked_ = false;
  int char_limit_ = 0;
  std::string text_;
  std::size_t cursor_ = 0;  // byte offset, on a character boundary
  std::string* bound_ = nullptr;
};

// Multi-line text: enter moves on, alt+enter or ctrl+j starts a new line.
class Text : public FieldBase {
 public:
  explicit Text(std::string title = {}) : title_(std::move(title)) {}
  Text& Title(std::string t) { title_ = std::move(t); return *this; }
  Text& Description(std::string d) { description_ = std::move(d); return *this; }
  Text& Placeholder(std::string p) { placeholder_ = std::move(p); return *this; }
  Text& Value(std::string* v);
  Text& Validate(std::function<Status(const std::string&)> f) { validate_ = std::move(f); return *this; }

  KeyResult OnKey(const term::Key& key) override;
  std::vector<std::string> Lines(bool focused, int width, const Theme& theme) const override;
  std::string Help() const override { return "alt+enter new line"; }
  bool Validate() { return FieldBase::Validate(); }

 protected:
  Status Check() const override { return validate_ ? validate_(text_) : Ok(); }

 private:
  void Set(std::string text, std::size_t cursor);
  std::string title_, description_, placeholder_;
  std::function<Status(const std::string&)> validate_;
  std::string text_;
  std::size_t cursor_ = 0;
  std::string* bound_ = nullptr;
};

// A yes/no question answered with left/right (or y/n) and enter.
class Confirm : public FieldBase {
 public:
  explicit Confirm(std::string title = {}) : title_(std::move(title)) {}
  Confirm& Title(std::string t) { title_ = std::move(t); return *this; }
  Confirm& Description(std::string d) { description_ = std::move(d); return *this; }
  Confirm& Affirmative(std::string s) { yes_ = std::move(s); return *this; }
  Confirm& Negative(std::string s) { no_ = std::move(s); return *this; }
  Confirm& Value(bool* v);
  Confirm& Validate(std::function<Status(bool)> f) { validate_ = std::move(f); return *this; }

  bool Answer() const { return value_; }
  KeyResult OnKey(const term::Key& key) override;
  std::vector<std::string> Lines(bool focused, int width, const Theme& theme) const override;
  std::string Help() const override { return "←/→ toggle • y/n answer"; }
  void OnFocus() override { Set(value_); }

 protected:
  Status Check() const override { return validate_ ? validate_(value_) : Ok(); }

 private:
  void Set(bool v);
  std::string title_, description_, yes_ = "Yes", no_ = "No";
  std::function<Status(bool)> validate_;
  bool value_ = false;
  bool* bound_ = nullptr;
};

template <typename T>
struct Option {
  std::string key;  // what the user sees
  T value;
  bool selected = false;  // multi-select: chosen at the start
  Option(std::string k, T v) : key(std::move(k)), value(std::move(v)) {}
  Option& Selected(bool s) { selected = s; return *this; }
};

// Options whose keys are their values.
std::vector<Option<std::string>> NewOptions(const std::vector<std::string>& values);

namespace detail {
// Drawing shared by the option lists; `marks` are "[•] " style prefixes (empty for a select).
std::vector<std::string> OptionLines(const std::vector<std::string>& keys,
                                     const std::vector<std::string>& marks, int cursor, bool focused,
                                     const Theme& theme);
// Cursor keys of an option list; returns true when the key moved the cursor.
bool MoveCursor(const term::Key& key, int count, int* cursor);
}  // namespace detail

// One option of a list, chosen with up/down and enter.
template <typename T>
class Select : public FieldBase {
 public:
  explicit Select(std::string title = {}) : title_(std::move(title)) {}
  Select& Title(std::string t) { title_ = std::move(t); return *this; }
  Select& Description(std::string d) { description_ = std::move(d); return *this; }
  Select& Options(std::vector<Option<T>> o) { options_ = std::move(o); Sync(); return *this; }
  // Starts on the option equal to *v (else the first) and writes the option under the cursor.
  Select& Value(T* v) { bound_ = v; Sync(); return *this; }
  Select& Validate(std::function<Status(const T&)> f) { validate_ = std::move(f); return *this; }

  int Cursor() const { return cursor_; }
  void OnFocus() override { Write(); }
  KeyResult OnKey(const term::Key& key) override {
    if (!detail::MoveCursor(key, static_cast<int>(options_.size()), &cursor_)) return KeyResult::kIgnored;
    Write();
    Edited();
    return KeyResult::kHandled;
  }
  std::vector<std::string> Lines(bool focused, int, const Theme& theme) const override {
    auto lines = Header(focused, theme, title_, description_);
    std::vector<std::string> keys;
    for (const auto& o : options_) keys.push_back(o.key);
    auto opts = detail::OptionLines(keys, {}, cursor_, focused, theme);
    lines.insert(lines.end(), opts.begin(), opts.end());
    return lines;
  }
  std::string Help() const override { return "↑/↓ choose"; }

 protected:
  Status Check() const override {
    if (!validate_) return Ok();
    if (bound_) return validate_(*bound_);
    return validate_(options_.empty() ? T{} : options_[static_cast<std::size_t>(cursor_)].value);
  }

 private:
  void Sync() {
    cursor_ = 0;
    if (!bound_) return;
    for (std::size_t i = 0; i < options_.size(); ++i)
      if (options_[i].value == *bound_) { cursor_ = static_cast<int>(i); break; }
  }
  void Write() {
    if (bound_ && !options_.empty()) *bound_ = options_[static_cast<std::size_t>(cursor_)].value;
  }
  std::string title_, description_;
  std::vector<Option<T>> options_;
  std::function<Status(const T&)> validate_;
  int cursor_ = 0;
  T* bound_ = nullptr;
};

// Any number of options, toggled with space or x.
template <typename T>
class MultiSelect : public FieldBase {
 public:
  explicit MultiSelect(std::string title = {}) : title_(std::move(title)) {}
  MultiSelect& Title(std::string t) { title_ = std::move(t); return *this; }
  MultiSelect& Description(std::string d) { description_ = std::move(d); return *this; }
  MultiSelect& Options(std::vector<Option<T>> o) { options_ = std::move(o); Sync(); return *this; }
  // Options whose values are in *v start chosen; the chosen values are written back in option order.
  MultiSelect& Value(std::vector<T>* v) { bound_ = v; Sync(); return *this; }
  MultiSelect& Validate(std::function<Status(const std::vector<T>&)> f) { validate_ = std::move(f); return *this; }

  std::vector<T> Chosen() const {
    std::vector<T> out;
    for (const auto& o : options_)
      if (o.selected) out.push_back(o.value);
    return out;
  }
  void OnFocus() override { Write(); }
  KeyResult OnKey(const term::Key& key) override {
    const std::string name = key.Name();
    if ((name == "space" || name == "x") && !options_.empty()) {
      auto& o = options_[static_cast<std::size_t>(cursor_)];
      o.selected = !o.selected;
    } else if (!detail::MoveCursor(key, static_cast<int>(options_.size()), &cursor_)) {
      return KeyResult::kIgnored;
    }
    Write();
    Edited();
    return KeyResult::kHandled;
  }
  std::vector<std::string> Lines(bool focused, int, const Theme& theme) const override {
    auto lines = Header(focused, theme, title_, description_);
    std::vector<std::string> keys, marks;
    for (const auto& o : options_) {
      keys.push_back(o.key);
      marks.push_back(o.selected ? "[•] " : "[ ] ");
    }
    auto opts = detail::OptionLines(keys, marks, cursor_, focused, theme);
    lines.insert(lines.end(), opts.begin(), opts.end());
    return lines;
  }
  std::string Help() const override { return "↑/↓ move • x toggle"; }

 protected:
  Status Check() const override { return validate_ ? validate_(Chosen()) : Ok(); }

 private:
  void Sync() {
    if (!bound_) return;
    for (auto& o : options_)
      for (const auto& v : *bound_)
        if (o.value == v) o.selected = true;
  }
  void Write() {
    if (bound_) *bound_ = Chosen();
  }
  std::string title_, description_;
  std::vector<Option<T>> options_;
  std::function<Status(const std::vector<T>&)> validate_;
  int cursor_ = 0;
  std::vector<T>* bound_ = nullptr;
};

// A page of fields, shown together.
class Group {
 public:
  Group() = default;
  template <typename... Fields>
    requires(sizeof...(Fields) > 0 && (std::is_base_of_v<FieldBase, std::decay_t<Fields>> && ...))
  explicit Group(Fields&&... fields) {
    (Field(std::forward<Fields>(fields)), ...);
  }
  template <typename F>
    requires std::is_base_of_v<FieldBase, std::decay_t<F>>
  Group& Field(F&& field) {
    fields_.push_back(std::make_shared<std::decay_t<F>>(std::forward<F>(field)));
    return *this;
  }
  Group& Title(std::string t) { title_ = std::move(t); return *this; }
  Group& Description(std::string d) { description_ = std::move(d); return *this; }
  // The page is skipped while `hide` is true (checked when the form reaches it).
  Group& WithHideFunc(std::function<bool()> hide) { hide_ = std::move(hide); return *this; }

  bool Hidden() const { return hide_ && hide_(); }
  const std::vector<std::shared_ptr<FieldBase>>& Fields() const { return fields_; }
  const std::string& GroupTitle() const { return title_; }
  const std::string& GroupDescription() const { return description_; }

 private:
  std::vector<std::shared_ptr<FieldBase>> fields_;
  std::string title_, description_;
  std::function<bool()> hide_;
};

class Form {
 public:
  Form() = default;
  template <typename... Groups>
    requires(sizeof...(Groups) > 0 && (std::is_same_v<std::decay_t<Groups>, form::Group> && ...))
  explicit Form(Groups&&... groups) {
    (groups_.push_back(std::forward<Groups>(groups)), ...);
  }
  Form& Group(form::Group g) {
    groups_.push_back(std::move(g));
    return *this;
  }
  // What the no-terminal error names: what was to be asked and how to pass it instead.
  Form& NoTerminal(std::string what, std::string pass) {
    what_ = std::move(what);
    pass_ = std::move(pass);
    return *this;
  }

  // The field the form starts on (a field of the first page; by default its first field), e.g.
  // the first one the command line left empty.
  Form& StartAt(int field) {
    start_field_ = field;
    return *this;
  }

  // Shows the form below the cursor until it is submitted or left. Without a terminal it fails at
  // once (IOStreams::NeedTerminal) and draws nothing.
  Status Run(IOStreams& io);

  // The form without a terminal, for tests and the event loop: start, feed keys, draw.
  void Start();
  void HandleKey(const term::Key& key);
  std::string View(int width = 80) const;
  bool Done() const { return done_; }
  bool Aborted() const { return aborted_; }
  int CurrentGroup() const { return group_; }
  int CurrentField() const { return field_; }

 private:
  FieldBase& Focused() const;
  void Focus(int group, int field);
  void Next();
  void Prev();
  int NextVisible(int from, int step) const;

  std::vector<form::Group> groups_;
  std::string what_ = "the form's values", pass_ = "pass them as flags";
  int group_ = -1;
  int field_ = 0;
  int start_field_ = 0;
  bool done_ = false;
  bool aborted_ = false;
};

}  // namespace skelda::tui::form
