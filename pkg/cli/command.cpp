// Command and Flag: building the tree, flag values, argument rules.
#include "cli/command.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace skelda::cli {

namespace {

std::string FirstWord(const std::string& use) {
  auto end = use.find(' ');
  return end == std::string::npos ? use : use.substr(0, end);
}

// The pattern must hold exactly two %d; text beyond 127 characters is cut off.
std::string Fmt(const char* pattern, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

std::string Fmt(const char* pattern, int a, int b, int c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

// Go's boolean spellings: 1, t, T, TRUE, true, True and their false counterparts.
bool ParseBool(std::string_view s, bool* out) {
  // The comma expression stores the value and then returns true for "recognised"; *out stays
  // untouched when no spelling matches.
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"})
    if (s == t) return *out = true, true;
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"})
    if (s == f) return *out = false, true;
  return false;
}

// One comma-separated record; double quotes protect commas inside an item ("a,b",c).
Result<std::vector<std::string>> SplitList(std::string_view s) {
  std::vector<std::string> items;
  // Empty text is an empty list, not a list of one empty item.
  if (s.empty()) return items;
  std::string cur;
  bool quoted = false, was_quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "a""b" gives a"b. The extra ++i skips the
      // second of the pair.
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        cur += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"' && cur.empty() && !was_quoted) {
      // A quote opens a quoted item only as its first character; in a"b it is kept as plain text.
      quoted = was_quoted = true;
    } else if (c == ',') {
      items.push_back(std::move(cur));
      cur.clear();
      was_quoted = false;
    } else {
      // After the closing quote only a comma or the end may follow, so "a"b is refused.
      if (was_quoted) return Error("extraneous text after a quoted item");
      cur += c;
    }
  }
  if (quoted) return Error("unterminated quoted item");
  // The last item has no comma after it and is stored here; "a," therefore gives a and an empty
  // item.
  items.push_back(std::move(cur));
  return items;
}

// Items are joined without quoting, so one that contains a comma cannot be told apart in the
// result. It serves for the default shown in help.
std::string JoinList(const std::vector<std::string>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
  return s;
}

}  // namespace


Status ArgRule::Check(const Command& cmd, const std::vector<std::string>& args) const {
  const int n = static_cast<int>(args.size());
  switch (kind_) {
    case Kind::kAny: return Ok();
    case Kind::kNone:
      // Any argument counts as a mistyped subcommand, and only the first is named: unknown command
      // "foo" for "skelda project".
      if (n > 0) return Error("unknown command " + Quote(args[0]) + " for " + Quote(cmd.CommandPath()));
      return Ok();
    case Kind::kExactly:
      // Exactly(n) stores n as both bounds, so either one would do here.
      if (n != min_) return Error(Fmt("accepts %d arg(s), received %d", min_, n));
      return Ok();
    case Kind::kMaximum:
      if (n > max_) return Error(Fmt("accepts at most %d arg(s), received %d", max_, n));
      return Ok();
    case Kind::kMinimum:
      if (n < min_) return Error(Fmt("requires at least %d arg(s), only received %d", min_, n));
      return Ok();
    case Kind::kRange:
      if (n < min_ || n > max_)
        return Error(Fmt("accepts between %d and %d arg(s), received %d", min_, max_, n));
      return Ok();
  }
  return Ok();
}

bool Invocation::Changed(std::string_view long_flag) const { return cmd.Changed(long_flag); }

Status Flag::Set(std::string_view value) {
  auto invalid = [&](std::string_view why) {
    std::string shown = shorthand ? std::string("-") + shorthand + ", --" + name : "--" + name;
    return Error("invalid argument " + Quote(value) + " for " + Quote(shown) + " flag: " + std::string(why));
  };
  switch (type) {
    case FlagType::kString:
      *static_cast<std::string*>(target) = std::string(value);
      break;
    case FlagType::kBool: {
      bool b;
      if (!ParseBool(value, &b)) return invalid("not a boolean (true or false)");
      *static_cast<bool*>(target) = b;
      break;
    }
    case FlagType::kInt64: {
      std::string_view digits = value;
      if (digits.size() > 1 && digits[0] == '+') digits.remove_prefix(1);
      int64_t n = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      if (ec == std::errc::result_out_of_range) return invalid("value out of range");
      if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return invalid("not a whole number");
      *static_cast<int64_t*>(target) = n;
      break;
    }
    case FlagType::kStringSlice: {
      auto items = SplitList(value);
      if (!items.ok()) return invalid(items.error().Text());
      auto* v = static_cast<std::vector<std::string>*>(target);
      if (!changed) v->clear();  // the first use replaces the default, later ones add to it
      v->insert(v->end(), items->begin(), items->end());
      break;
    }
    case FlagType::kStringArray:
      static_cast<std::vector<std::string>*>(target)->emplace_back(value);
      break;
  }
  changed = true;
  ++times;
  return Ok();
}

std::string Flag::TypeName() const {
  switch (type) {
    case FlagType::kString: return "string";
    case FlagType::kBool: return "";
    case FlagType::kInt64: return "int";
    case FlagType::kStringSlice: return "strings";
    case FlagType::kStringArray: return "stringArray";
  }
  return "";
}

// name_ is taken from use_ and not from the moved-from parameter; this works because use_ is
// declared before name_.
Command::Command(std::string use) : use_(std::move(use)), name_(FirstWord(use_)) {}

Command& Command::Short(std::string text) { short_ = std::move(text); return *this; }
Command& Command::Long(std::string text) { long_ = std::move(text); return *this; }
Command& Command::Example(std::string text) { example_ = std::move(text); return *this; }
Command& Command::Aliases(std::vector<std::string> aliases) { aliases_ = std::move(aliases); return *this; }
Command& Command::Group(std::string id) { group_ = std::move(id); return *this; }
Command& Command::Args(ArgRule rule) { args_ = rule; return *this; }
Command& Command::Run(RunFn fn) { run_ = std::move(fn); return *this; }
Command& Command::PersistentPreRun(RunFn fn) { pre_run_ = std::move(fn); return *this; }
Command& Command::Version(RunFn fn, std::string usage) {
  version_ = std::move(fn);
  // The flag is bound to a member of this command, whose address stays fixed because commands
  // cannot be copied.
  return BoolFlag(&version_given_, "version", 0, false, std::move(usage));
}
Command& Command::Hidden(bool hidden) { hidden_ = hidden; return *this; }

Command& Command::Attach(void* value) {
  attached_ = value;
  return *this;
}

void* Command::Attached() const {
  for (const Command* c = this; c; c = c->parent_)
    if (c->attached_) return c->attached_;
  return nullptr;
}

Command& Command::ExitStatus(int status, std::string meaning) {
  exit_statuses_.push_back({status, std::move(meaning)});
  return *this;
}

Command& Command::FormatFailure(std::string words, bool own_check) {
  format_failure_ = std::move(words);
  own_format_check_ = own_check;
  return *this;
}

Command& Command::AddGroup(std::string id, std::string title) {
  groups_.emplace_back(std::move(id), std::move(title));
  return *this;
}

// Takes ownership of the child and sets its parent link, on which paths and inherited flags
// depend.
Command& Command::Add(std::unique_ptr<Command> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *this;
}

Command& Command::Add(std::unique_ptr<Command> child, std::string group_id) {
  child->group_ = std::move(group_id);
  return Add(std::move(child));
}

Command& Command::AddLazy(std::string name, std::vector<std::string> aliases,
                          std::function<std::unique_ptr<Command>()> build, std::string group_id) {
  auto stand_in = NewCommand(std::move(name));
  stand_in->aliases_ = std::move(aliases);
  stand_in->build_ = std::move(build);
  ++lazy_children_;
  return Add(std::move(stand_in), std::move(group_id));
}

Command* Command::Built(size_t index) const {
  auto& slot = children_[index];
  if (!slot->build_) return slot.get();
  // slot is a reference into children_, so the builder must not add children to this same command.
  auto built = slot->build_();
  if (built->name_ != slot->name_ || built->aliases_ != slot->aliases_) {
    // A stand-in that does not match what it stands for would find commands by the wrong words.
    std::fprintf(stderr, "internal error: the command \"%s\" was registered as \"%s\" or with other aliases\n",
                 built->name_.c_str(), slot->name_.c_str());
    std::abort();
  }
  built->parent_ = const_cast<Command*>(this);
  built->group_ = std::move(slot->group_);
  slot = std::move(built);
  --lazy_children_;
  return slot.get();
}

const std::vector<std::unique_ptr<Command>>& Command::Children() const {
  for (size_t i = 0; lazy_children_ > 0 && i < children_.size(); ++i) Built(i);
  return children_;
}

// Only records the flag; the typed callers write the default into the variable. Appending may move
// the flags in memory, so Flag pointers obtained earlier must not be used afterwards.
Command& Command::AddFlag(void* v, FlagType type, std::string name, char shorthand, std::string def_text,
                          std::string usage, bool persistent) {
  Flag f;
  f.name = std::move(name);
  f.shorthand = shorthand;
  f.type = type;
  f.usage = std::move(usage);
  f.default_text = std::move(def_text);
  f.target = v;
  f.persistent = persistent;
  flags_.push_back(std::move(f));
  return *this;
}

Command& Command::StringFlag(std::string* v, std::string name, char shorthand, std::string def,
                             std::string usage) {
  std::string shown = def.empty() ? "" : Quote(def);
  *v = std::move(def);
  return AddFlag(v, FlagType::kString, std::move(name), shorthand, std::move(shown), std::move(usage), false);
}
Command& Command::BoolFlag(bool* v, std::string name, char shorthand, bool def, std::string usage) {
  *v = def;
  return AddFlag(v, FlagType::kBool, std::move(name), shorthand, def ? "true" : "", std::move(usage), false);
}
Command& Command::Int64Flag(int64_t* v, std::string name, char shorthand, int64_t def, std::string usage) {
  *v = def;
  return AddFlag(v, FlagType::kInt64, std::move(name), shorthand, def ? std::to_string(def) : "",
                 std::move(usage), false);
}
Command& Command::StringSliceFlag(std::vector<std::string>* v, std::string name, char shorthand,
                                  std::vector<std::string> def, std::string usage) {
  std::string shown = def.empty() ? "" : "[" + JoinList(def) + "]";
  *v = std::move(def);
  return AddFlag(v, FlagType::kStringSlice, std::move(name), shorthand, std::move(shown), std::move(usage),
                 false);
}
Command& Command::StringArrayFlag(std::vector<std::string>* v, std::string name, char shorthand,
                                  std::string usage) {
  v->clear();
  return AddFlag(v, FlagType::kStringArray, std::move(name), shorthand, "", std::move(usage), false);
}
Command& Command::PersistentStringFlag(std::string* v, std::string name, char shorthand, std::string def,
                                       std::string usage) {
  StringFlag(v, std::move(name), shorthand, std::move(def), std::move(usage));
  flags_.back().persistent = true;
  return *this;
}
Command& Command::PersistentBoolFlag(bool* v, std::string name, char shorthand, bool def, std::string usage) {
  BoolFlag(v, std::move(name), shorthand, def, std::move(usage));
  flags_.back().persistent = true;
  return *this;
}
Command& Command::PersistentInt64Flag(int64_t* v, std::string name, char shorthand, int64_t def,
                                      std::string usage) {
  Int64Flag(v, std::move(name), shorthand, def, std::move(usage));
  flags_.back().persistent = true;
  return *this;
}
Command& Command::PersistentStringSliceFlag(std::vector<std::string>* v, std::string name, char shorthand,
                                            std::vector<std::string> def, std::string usage) {
  StringSliceFlag(v, std::move(name), shorthand, std::move(def), std::move(usage));
  flags_.back().persistent = true;
  return *this;
}

// Looks at this command's own flags only, so the flag has to be declared first; an unknown name
// changes nothing.
Command& Command::FlagCompletions(std::string_view name, std::vector<std::string> values) {
  for (auto& f : flags_)
    if (f.name == name) f.completions = std::move(values);
  return *this;
}

Command& Command::FlagCompleter(std::string_view name, ArgCompleteFn fn) {
  for (auto& f : flags_)
    if (f.name == name) f.complete = fn;
  return *this;
}

Command& Command::ArgCompletions(ArgCompleteFn fn) {
  arg_complete_ = std::move(fn);
  return *this;
}

Flag* Command::FindFlag(std::string_view long_flag) {
  for (auto& f : flags_)
    if (f.name == long_flag) return &f;
  // Walking upwards makes the nearest ancestor win when two declare the same persistent name.
  for (Command* c = parent_; c; c = c->parent_)
    for (auto& f : c->flags_)
      if (f.persistent && f.name == long_flag) return &f;
  return nullptr;
}

const Flag* Command::FindFlag(std::string_view long_flag) const {
  return const_cast<Command*>(this)->FindFlag(long_flag);
}

// Flags without a shorthand hold 0, so ch must be a real character.
Flag* Command::FindShorthand(char ch) {
  for (auto& f : flags_)
    if (f.shorthand == ch) return &f;
  for (Command* c = parent_; c; c = c->parent_)
    for (auto& f : c->flags_)
      if (f.persistent && f.shorthand == ch) return &f;
  return nullptr;
}

bool Command::Changed(std::string_view long_flag) const {
  // The cast only reaches the non-const lookup; nothing is modified. An unknown flag counts as not
  // changed.
  const Flag* f = const_cast<Command*>(this)->FindFlag(long_flag);
  return f && f->changed;
}

std::string Command::CommandPath() const {
  // Recursion puts the root's name first, giving "skelda project list".
  return parent_ ? parent_->CommandPath() + " " + name_ : name_;
}

std::string Command::UseLine() const {
  std::string line = parent_ ? parent_->CommandPath() + " " + use_ : use_;
  // A usage text that already places [flags] itself is left as it is.
  if (line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

Command* Command::FindChild(std::string_view word) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    const auto& c = children_[i];
    if (c->name_ == word) return Built(i);
    for (auto& a : c->aliases_)
      if (a == word) return Built(i);
  }
  return nullptr;
}

// The pointers lead into flags_ and hold until another flag is added to this command.
std::vector<const Flag*> Command::LocalFlags() const {
  std::vector<const Flag*> out;
  for (auto& f : flags_) out.push_back(&f);
  return out;
}

std::vector<const Flag*> Command::InheritedFlags() const {
  std::vector<const Flag*> out;
  // Nearer ancestors come first in the result.
  for (Command* c = parent_; c; c = c->parent_)
    for (auto& f : c->flags_)
      // a flag shadowed by a nearer one of the same name is not valid here
      if (f.persistent && const_cast<Command*>(this)->FindFlag(f.name) == &f) out.push_back(&f);
  return out;
}

}  // namespace skelda::cli
