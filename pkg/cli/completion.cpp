// Shell completion: the `completion` command's scripts and the candidates they ask the binary for.
// The scripts are thin: on each Tab they run "<binary> __complete <words...>", so they always
// match the binary's own command tree.
#include <algorithm>
#include <cctype>

#include "cli/command.hpp"
#include "cli/resolve.hpp"

namespace skelda::cli::internal {

namespace {

// substr cuts to what is there, so an `s` shorter than the prefix compares unequal and needs no
// length check.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string Replace(std::string s, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty; the callers pass fixed markers.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Turns the program name into a valid shell function name: "my-app" becomes "_my_app".
std::string FunctionName(const std::string& prog) {
  std::string f = "_" + prog;
  for (auto& c : f)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return f;
}

// The positional arguments among `words` (flags and their values left out). The values given to
// flags are set on them, so a completer can read one (`webhook delete --project p <Tab>`); a
// value the flag refuses is left unset.
std::vector<std::string> Positionals(Command& cmd, const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--") {
      out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
      break;
    }
    if (w.size() < 2 || w[0] != '-') {
      out.push_back(w);
      continue;
    }
    if (Flag* f = FlagExpectingValue(cmd, w)) {
      ++i;
      if (i + 1 < words.size() && words[i] == "=") ++i;  // bash splits "--flag=value" at '='
      if (i < words.size()) (void)f->Set(words[i]);
    } else if (const size_t eq = w.find('='); StartsWith(w, "--") && eq != std::string::npos) {
      if (Flag* named = cmd.FindFlag(std::string_view(w).substr(2, eq - 2)); named && named->type != FlagType::kBool)
        (void)named->Set(std::string_view(w).substr(eq + 1));
    }
  }
  return out;
}

// The values shell completion offers for `f` that start with `prefix`.
std::vector<std::string> FlagValues(const Command& cmd, const Flag& f, std::string_view prefix) {
  std::vector<std::string> out = f.completions;
  if (f.complete)
    for (auto& v : f.complete(cmd, {}, prefix)) out.push_back(std::move(v));
  return out;
}

// Passes the words after the program name up to and including the one at the cursor. Bash shows no
// descriptions here, so the text from the tab on is cut; nosort keeps the binary's order.
constexpr const char* kBash = R"(# bash completion for PROG
FUNC() {
    local -a words=("${COMP_WORDS[@]:1:COMP_CWORD}")
    local line
    COMPREPLY=()
    while IFS= read -r line; do
        [[ -n $line ]] && COMPREPLY+=("${line%%$'\t'*}")
    done < <("${COMP_WORDS[0]}" __complete "${words[@]}" 2>/dev/null)
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == */ ]] && compopt -o nospace 2>/dev/null
    return 0
}
complete -o nosort -F FUNC PROG
)";

// _describe splits an entry at its first plain colon, so colons inside the word are escaped before
// the description is joined on. The closing test lets the script work both when autoloaded as the
// function and when sourced.
constexpr const char* kZsh = R"(#compdef PROG
# zsh completion for PROG
FUNC() {
  local -a candidates open
  local line entry
  for line in "${(@f)$("${words[1]}" __complete "${(@)words[2,CURRENT]}" 2>/dev/null)}"; do
    [[ -z $line ]] && continue
    if [[ $line == *$'\t'* ]]; then
      entry="${${line%%$'\t'*}//:/\\:}:${line#*$'\t'}"
    else
      entry="${line//:/\\:}"
    fi
    # A word ending in '/' (a project before its repository) is continued: no space after it.
    if [[ ${line%%$'\t'*} == */ ]]; then open+=("$entry"); else candidates+=("$entry"); fi
  done
  local ret=1
  (( ${#candidates} )) && _describe -t values 'PROG' candidates && ret=0
  (( ${#open} )) && _describe -t values 'PROG' open -S '' && ret=0
  return ret
}
if [[ "${funcstack[1]}" == "FUNC" ]]; then
  FUNC "$@"
else
  compdef FUNC PROG
fi
)";

// Fish reads a tab and a description after each candidate itself, so the lines pass through
// unchanged. The current token is quoted so that an empty one still arrives as a word.
constexpr const char* kFish = R"(# fish completion for PROG
function FUNC
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    $tokens[1] __complete $tokens[2..-1] "$current" 2>/dev/null
end
complete -c PROG -f -a '(FUNC)'
)";

std::unique_ptr<Command> ShellCommand(const std::string& prog, const std::string& shell, const char* tmpl,
                                      const std::string& how_to_load) {
  // FUNC is replaced first, so a program name put in for PROG is not searched for FUNC. The
  // finished text is then moved into the handler, which only prints it.
  std::string script = Replace(Replace(tmpl, "FUNC", FunctionName(prog)), "PROG", prog);
  auto cmd = NewCommand(shell);
  cmd->Short("Generate the autocompletion script for " + shell)
      .Long("Generate the autocompletion script for the " + shell + " shell.\n\n" + how_to_load)
      .Args(ArgRule::None())
      .Run([script = std::move(script)](Invocation& inv) -> Status {
        *inv.io.out << script;
        return Ok();
      });
  return cmd;
}

}  // namespace

// Reads only the root's name. The command itself gets no handler, so calling it without a shell
// prints its help.
std::unique_ptr<Command> CompletionCommand(const Command& root) {
  const std::string& p = root.Name();
  auto cmd = NewCommand("completion");
  cmd->Short("Generate the autocompletion script for the specified shell")
      .Long("Generate the autocompletion script for " + p + " for the specified shell.\n"
            "See each sub-command's help for details on how to use the generated script.");
  cmd->Add(ShellCommand(p, "bash", kBash,
                        "To load completions in your current shell session:\n\n\tsource <(" + p +
                            " completion bash)\n\nTo load completions for every new session, run once:\n\n\t" + p +
                            " completion bash > ~/.local/share/bash-completion/completions/" + p + "\n"));
  cmd->Add(ShellCommand(p, "zsh", kZsh,
                        "To load completions in your current shell session (after compinit):\n\n\tsource <(" + p +
                            " completion zsh)\n\nTo load completions for every new session, run once:\n\n\t" + p +
                            " completion zsh > \"${fpath[1]}/_" + p + "\"\n"));
  cmd->Add(ShellCommand(p, "fish", kFish,
                        "To load completions in your current shell session:\n\n\t" + p +
                            " completion fish | source\n\nTo load completions for every new session, run once:\n\n\t" +
                            p + " completion fish > ~/.config/fish/completions/" + p + ".fish\n"));
  return cmd;
}

void Complete(Command& root, std::vector<std::string> words, std::ostream& out) {
  std::string cur = words.empty() ? "" : words.back();
  if (!words.empty()) words.pop_back();
  // bash splits words at '=' and ':' (COMP_WORDBREAKS): a lone "=" or ":" under the cursor is the
  // break with nothing typed after it.
  if (cur == "=" || cur == ":") {
    words.push_back(cur);
    cur.clear();
  }
  // "<project>/<repository>" ":" "<tag>" from bash is one word; readline replaces only what follows
  // the ':', so the candidates are written without the part before it.
  size_t cut = 0;
  if (words.size() >= 2 && words.back() == ":" && !StartsWith(words[words.size() - 2], "-")) {
    words.pop_back();
    cur = words.back() + ":" + cur;
    cut = words.back().size() + 1;
    words.pop_back();
  }
  std::vector<std::string> rest = words;
  Command* cmd = Resolve(root, rest);
  auto emit = [&](const std::string& word, const std::string& about) {
    if (!StartsWith(word, cur)) return;
    out << std::string_view(word).substr(cut);
    if (!about.empty()) out << '\t' << about;
    out << '\n';
  };

  // A flag's value: after "-o" / "--output-format", or after "--output-format" "=" (bash splits
  // words at '=').
  Flag* value_of = nullptr;
  if (words.size() >= 2 && words.back() == "=" && StartsWith(words[words.size() - 2], "--")) {
    value_of = cmd->FindFlag(std::string_view(words[words.size() - 2]).substr(2));
  } else if (!words.empty()) {
    value_of = FlagExpectingValue(*cmd, words.back());
  }
  if (value_of) {
    for (auto& v : FlagValues(*cmd, *value_of, cur)) emit(v, "");
    return;
  }
  if (StartsWith(cur, "--") && cur.find('=') != std::string::npos) {
    const size_t eq = cur.find('=');
    std::string name = cur.substr(2, eq - 2);
    if (Flag* f = cmd->FindFlag(name))
      for (auto& v : FlagValues(*cmd, *f, std::string_view(cur).substr(eq + 1))) emit("--" + name + "=" + v, "");
    return;
  }
  if (StartsWith(cur, "-")) {
    std::vector<std::pair<std::string, std::string>> flags;
    for (const Flag* f : cmd->LocalFlags()) flags.emplace_back("--" + f->name, f->usage);
    for (const Flag* f : cmd->InheritedFlags()) flags.emplace_back("--" + f->name, f->usage);
    if (!cmd->FindFlag("help")) flags.emplace_back("--help", "help for " + cmd->Name());
    std::sort(flags.begin(), flags.end());
    for (auto& [w, about] : flags) emit(w, about);
    if (cur.size() == 2 && cur[1] != '-' && (cmd->FindShorthand(cur[1]) || cur[1] == 'h')) out << cur << '\n';
    return;
  }
  if (!cmd->Runnable() && FirstWord(*cmd, rest) >= 0) return;  // an unknown word before the cursor
  if (cmd->Runnable() && cmd->ArgCompleter()) {
    std::vector<std::string> args = Positionals(*cmd, rest);
    for (const std::string& v : cmd->ArgCompleter()(*cmd, args, cur)) emit(v, "");
  }
  std::vector<const Command*> subs;
  for (auto& c : cmd->Children())
    if (!c->IsHidden() && (c->Runnable() || !c->Children().empty())) subs.push_back(c.get());
  std::sort(subs.begin(), subs.end(), [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
  for (const Command* c : subs) emit(c->Name(), c->ShortText());
}

}  // namespace skelda::cli::internal
