// The command model: nested commands with texts, help groups, argument rules and typed flags,
// and Execute, which parses a command line against the tree and runs the chosen command.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/iostreams.hpp"
#include "core/quote.hpp"
#include "core/result.hpp"

namespace skelda::cli {

class Command;

// How many positional arguments a command accepts, and the error text when it gets others.
class ArgRule {
 public:
  static ArgRule Any() { return {Kind::kAny, 0, 0}; }
  static ArgRule None() { return {Kind::kNone, 0, 0}; }
  static ArgRule Exactly(int n) { return {Kind::kExactly, n, n}; }
  static ArgRule MaximumN(int n) { return {Kind::kMaximum, 0, n}; }
  static ArgRule MinimumN(int n) { return {Kind::kMinimum, n, 0}; }
  static ArgRule Range(int min, int max) { return {Kind::kRange, min, max}; }

  // Success, or the rule's message for `args` given to `cmd`.
  Status Check(const Command& cmd, const std::vector<std::string>& args) const;

 private:
  enum class Kind { kAny, kNone, kExactly, kMaximum, kMinimum, kRange };
  ArgRule(Kind kind, int min, int max) : kind_(kind), min_(min), max_(max) {}
  Kind kind_;
  int min_;
  int max_;
};

// What a command body (or pre-run step) is handed.
struct Invocation {
  Command& cmd;
  std::vector<std::string> args;  // positional arguments, flags removed
  IOStreams& io;
  // Whether the flag (long name, without dashes) was given on the command line.
  bool Changed(std::string_view long_flag) const;
};

using RunFn = std::function<Status(Invocation&)>;

// One exit status a command documents, with what it means.
struct ExitStatusDoc {
  int status = 0;
  std::string meaning;
};

// Candidates for the positional argument under the cursor of `cmd`: `args` are the positional
// arguments before it, `prefix` what has been typed of it (`cmd.Attached()` is what the tree's
// owner handed down). Called by shell completion only; it must not prompt, print or fail (no
// candidates instead).
using ArgCompleteFn = std::function<std::vector<std::string>(const Command& cmd, const std::vector<std::string>& args,
                                                             std::string_view prefix)>;

enum class FlagType { kString, kBool, kInt64, kStringSlice, kStringArray };

// One declared flag, bound to a variable the declaring builder owns.
struct Flag {
  std::string name;     // long name without dashes
  char shorthand = 0;   // 0 when it has none
  FlagType type = FlagType::kString;
  std::string usage;
  std::string default_text;  // the default as shown in help; empty when zero
  void* target = nullptr;    // std::string*, bool*, int64_t* or std::vector<std::string>* (both lists)
  bool persistent = false;
  bool changed = false;
  int times = 0;  // how often the command line gave it (-v -v)
  std::vector<std::string> completions;  // values offered by shell completion
  ArgCompleteFn complete;                // more values, found when completing (e.g. stored names)

  // Parse `value` into the bound variable and mark the flag as changed.
  Status Set(std::string_view value);
  std::string TypeName() const;  // "string", "int", "strings"; empty for booleans
};

class Command {
 public:
  // `use` is the one-line usage, e.g. "list [NAME]"; its first word is the command's name.
  explicit Command(std::string use);
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  Command& Short(std::string text);
  Command& Long(std::string text);
  Command& Example(std::string text);
  Command& Aliases(std::vector<std::string> aliases);
  Command& Group(std::string id);
  Command& Args(ArgRule rule);
  Command& Run(RunFn fn);
  // Runs before the body of this command and of every descendant (the nearest one wins).
  Command& PersistentPreRun(RunFn fn);
  Command& Hidden(bool hidden = true);
  // Documents one exit status of this command (help's "Exit Status:" and the man page); a
  // command that documents none has the usual 0 (success) and 1 (failure).
  Command& ExitStatus(int status, std::string meaning);
  // The command's own words for an output format it cannot print in ("{}" stands for the format):
  // the pre-run check and the printing step wrap their message in them. `own_check` leaves the
  // check to the command itself (it makes no request and checks as it prints).
  Command& FormatFailure(std::string words, bool own_check = false);
  // Declares `--version` on this command: given, `fn` runs in place of the command (no pre-run
  // step, no argument rule), as `--help` shows help in its place.
  Command& Version(RunFn fn, std::string usage);

  // Attaches a value the tree's owner hands to every command body (not owned; it must outlive
  // the tree): Attached finds the nearest one up from a command.
  Command& Attach(void* value);
  void* Attached() const;

  // Help groups of the subcommands, listed in help in the order they are added.
  Command& AddGroup(std::string id, std::string title);
  Command& Add(std::unique_ptr<Command> child);
  Command& Add(std::unique_ptr<Command> child, std::string group_id);
  // A child built only when it is needed: the command line naming it builds it alone, while
  // anything that lists the children (help, completion, suggestions) builds them all. Every
  // command costs its start-up time to build, so a run builds only the branch it uses. `name`
  // and `aliases` must be those of the command `build` makes (checked when it is built).
  Command& AddLazy(std::string name, std::vector<std::string> aliases, std::function<std::unique_ptr<Command>()> build,
                   std::string group_id);

  // Local flags: valid on this command only. Each sets *v to the default at once.
  Command& StringFlag(std::string* v, std::string name, char shorthand, std::string def, std::string usage);
  Command& BoolFlag(bool* v, std::string name, char shorthand, bool def, std::string usage);
  Command& Int64Flag(int64_t* v, std::string name, char shorthand, int64_t def, std::string usage);
  // A comma-separated list; given more than once, the lists are joined.
  Command& StringSliceFlag(std::vector<std::string>* v, std::string name, char shorthand,
                           std::vector<std::string> def, std::string usage);
  // A flag given once per value ("-H 'A: 1' -H 'B: 2'"): each use adds its whole value, commas
  // and all.
  Command& StringArrayFlag(std::vector<std::string>* v, std::string name, char shorthand, std::string usage);
  // Persistent flags: valid on this command and on every descendant.
  Command& PersistentStringFlag(std::string* v, std::string name, char shorthand, std::string def,
                                std::string usage);
  Command& PersistentBoolFlag(bool* v, std::string name, char shorthand, bool def, std::string usage);
  Command& PersistentInt64Flag(int64_t* v, std::string name, char shorthand, int64_t def,
                               std::string usage);
  Command& PersistentStringSliceFlag(std::vector<std::string>* v, std::string name, char shorthand,
                                     std::vector<std::string> def, std::string usage);
  // Values that shell completion offers for a flag of this command (e.g. "json", "yaml").
  Command& FlagCompletions(std::string_view name, std::vector<std::string> values);
  // A completer of a flag's value (called with no arguments and the typed prefix).
  Command& FlagCompleter(std::string_view name, ArgCompleteFn fn);
  // Values that shell completion offers for the positional arguments (e.g. names on the server).
  Command& ArgCompletions(ArgCompleteFn fn);

  // Whether a flag valid on this command (own or inherited) was given on the command line.
  bool Changed(std::string_view long_flag) const;
  // A flag valid on this command: its own first, then the persistent flags of its ancestors.
  Flag* FindFlag(std::string_view long_flag);
  const Flag* FindFlag(std::string_view long_flag) const;
  Flag* FindShorthand(char c);

  const std::string& Name() const { return name_; }
  const std::string& Use() const { return use_; }
  const std::string& ShortText() const { return short_; }
  const std::string& LongText() const { return long_; }
  const std::string& ExampleText() const { return example_; }
  const std::vector<ExitStatusDoc>& ExitStatuses() const { return exit_statuses_; }
  const std::vector<std::string>& AliasList() const { return aliases_; }
  const std::string& GroupId() const { return group_; }
  bool IsHidden() const { return hidden_; }
  const std::string& FormatFailureWords() const { return format_failure_; }
  bool ChecksOwnFormat() const { return own_format_check_; }
  bool Runnable() const { return static_cast<bool>(run_); }
  const ArgRule& ArgsRule() const { return args_; }
  const RunFn& RunFunction() const { return run_; }
  const RunFn& PreRunFunction() const { return pre_run_; }
  const RunFn& VersionFunction() const { return version_; }
  const ArgCompleteFn& ArgCompleter() const { return arg_complete_; }
  Command* Parent() const { return parent_; }
  // Every child, built ones and lazy ones (which this builds).
  const std::vector<std::unique_ptr<Command>>& Children() const;
  const std::vector<std::pair<std::string, std::string>>& Groups() const { return groups_; }
  const std::vector<Flag>& Flags() const { return flags_; }
  std::string CommandPath() const;  // "skelda project list"
  std::string UseLine() const;      // "skelda project list [NAME] [flags]"
  // The child with this name or alias, or null.
  Command* FindChild(std::string_view word) const;
  // Flags valid on this command in help order: own flags, then inherited persistent ones.
  std::vector<const Flag*> LocalFlags() const;
  std::vector<const Flag*> InheritedFlags() const;

 private:
  Command& AddFlag(void* v, FlagType type, std::string name, char shorthand, std::string def_text,
                   std::string usage, bool persistent);

  std::string use_;
  std::string name_;
  std::string short_, long_, example_;
  std::vector<ExitStatusDoc> exit_statuses_;
  std::vector<std::string> aliases_;
  std::string group_;
  ArgRule args_ = ArgRule::Any();
  RunFn run_;
  RunFn pre_run_;
  RunFn version_;
  bool version_given_ = false;
  ArgCompleteFn arg_complete_;
  bool hidden_ = false;
  std::string format_failure_;
  bool own_format_check_ = false;
  Command* parent_ = nullptr;
  void* attached_ = nullptr;
  // A lazy child is a stand-in holding its name and how to build it; it is replaced by the built
  // command when first reached (const accessors build too, hence mutable).
  std::function<std::unique_ptr<Command>()> build_;
  mutable std::vector<std::unique_ptr<Command>> children_;
  mutable size_t lazy_children_ = 0;

  Command* Built(size_t index) const;
  std::vector<std::pair<std::string, std::string>> groups_;
  std::vector<Flag> flags_;
};

inline std::unique_ptr<Command> NewCommand(std::string use) {
  return std::make_unique<Command>(std::move(use));
}

// Adds the `help` and `completion` commands to the root unless it has them already.
void AddDefaultCommands(Command& root);

// Parses `args` (without the program name) against the tree under `root`, runs the chosen
// command and returns the exit status. Adds the `help`, `completion` and hidden `__complete`
// commands to the root first. Every returned error is printed here as "Error: <text>" on the
// error stream, with exit status 1; help goes to the output stream with status 0.
int Execute(Command& root, const std::vector<std::string>& args, IOStreams& io);
int Execute(Command& root, int argc, char** argv, IOStreams& io);

// The help text of a command, as printed by -h/--help and `help`.
std::string HelpText(const Command& cmd);

// Go-style quoting: double quotes, with backslash escapes for quotes, backslashes and control bytes.
using ::skelda::Quote;

}  // namespace skelda::cli
