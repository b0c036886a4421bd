// Execute: resolving the command, parsing its flags, checking its arguments, running it.
//
// The parser is ours rather than CLI11's: the tree is rebuilt on every invocation (and on every
// Tab press through completion), and a CLI::App per command with its own formatter and help option
// costs more than the whole run should. Our semantics also differ from CLI11's in the places that
// matter here: inherited flags anywhere on the line, a value always taken after a value flag (so
// "--storage -1" works), help groups, and error texts of our own.
#include <algorithm>
#include <cctype>

#include "cli/command.hpp"
#include "core/escape.hpp"
#include "core/text.hpp"
#include "cli/resolve.hpp"

namespace skelda::cli {

namespace internal {

int FirstWord(Command& cmd, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") return -1;
    if (a.size() < 2 || a[0] != '-') return static_cast<int>(i);
    if (a.compare(0, 2, "--") == 0) {
      if (a.find('=') != std::string::npos) continue;
      std::string name = a.substr(2);
      Flag* f = cmd.FindFlag(name);
      if (name != "help" && (!f || f->type != FlagType::kBool)) ++i;
      continue;
    }
    if (FlagExpectingValue(cmd, a)) {
      ++i;
    } else if (a.size() == 2 && a[1] != 'h' && !cmd.FindShorthand(a[1])) {
      ++i;  // unknown shorthand: assumed to take a value
    }
  }
  return -1;
}

Flag* FlagExpectingValue(Command& cmd, const std::string& a) {
  if (a.size() < 2 || a[0] != '-') return nullptr;
  if (a[1] == '-') {
    if (a.find('=') != std::string::npos) return nullptr;
    Flag* f = cmd.FindFlag(std::string_view(a).substr(2));
    return f && f->type != FlagType::kBool ? f : nullptr;
  }
  // A cluster of shorthands: booleans may run together; a value flag takes the rest of the word.
  for (size_t j = 1; j < a.size(); ++j) {
    Flag* f = cmd.FindShorthand(a[j]);
    if (!f) return nullptr;
    if (f->type == FlagType::kBool) continue;
    return j + 1 == a.size() ? f : nullptr;
  }
  return nullptr;
}

Command* Resolve(Command& root, std::vector<std::string>& args) {
  Command* cmd = &root;
  for (;;) {
    int i = FirstWord(*cmd, args);
    if (i < 0) break;
    Command* next = cmd->FindChild(args[i]);
    if (!next) break;
    args.erase(args.begin() + i);
    cmd = next;
  }
  return cmd;
}

}  // namespace internal

namespace {

struct Parsed {
  std::vector<std::string> positionals;
  bool help = false;
};

Result<Parsed> ParseFlags(Command& cmd, const std::vector<std::string>& args) {
  Parsed p;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      p.positionals.insert(p.positionals.end(), args.begin() + i + 1, args.end());
      break;
    }
    if (a.size() < 2 || a[0] != '-') {
      p.positionals.push_back(a);
      continue;
    }
    if (a[1] == '-') {
      auto eq = a.find('=');
      std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      Flag* f = cmd.FindFlag(name);
      if (!f && name == "help") {
        p.help = true;
        continue;
      }
      if (!f || name.empty()) return Error("unknown flag: --" + name);
      if (eq != std::string::npos) {
        SKELDA_TRY(f->Set(std::string_view(a).substr(eq + 1)));
      } else if (f->type == FlagType::kBool) {
        SKELDA_TRY(f->Set("true"));
      } else if (i + 1 < args.size()) {
        SKELDA_TRY(f->Set(args[++i]));
      } else {
        return Error("flag needs an argument: --" + name);
      }
      continue;
    }
    for (size_t j = 1; j < a.size(); ++j) {
      char c = a[j];
      Flag* f = cmd.FindShorthand(c);
      if (!f && c == 'h') {
        p.help = true;
        continue;
      }
      if (!f) return Error(std::string("unknown shorthand flag: '") + c + "' in " + a);
      bool has_rest = j + 1 < a.size();
      std::string_view rest = has_rest ? std::string_view(a).substr(j + 1) : std::string_view();
      if (f->type == FlagType::kBool && !(has_rest && rest[0] == '=')) {
        SKELDA_TRY(f->Set("true"));
        continue;
      }
      if (has_rest) {
        if (rest[0] == '=') rest.remove_prefix(1);
        SKELDA_TRY(f->Set(rest));
      } else if (i + 1 < args.size()) {
        SKELDA_TRY(f->Set(args[++i]));
      } else {
        return Error(std::string("flag needs an argument: '") + c + "' in " + a);
      }
      break;
    }
  }
  return p;
}

size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                  std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// Children whose names are close to `word` (a typo, or the beginning of the name).
std::string Suggestions(const Command& cmd, const std::string& word) {
  std::string out;
  for (auto& c : cmd.Children()) {
    if (c->IsHidden()) continue;
    if (Distance(word, c->Name()) <= 2 || core::AsciiLower(c->Name()).rfind(core::AsciiLower(word), 0) == 0)
      out += "\t" + c->Name() + "\n";
  }
  return out.empty() ? "" : "\n\nDid you mean this?\n" + out;
}

std::unique_ptr<Command> HelpCommand(Command& root) {
  auto help = NewCommand("help [command]");
  help->Short("Help about any command")
      .Long("Help provides help for any command in the application.\nSimply type " + root.Name() +
            " help [path to command] for full details.")
      .Run([&root](Invocation& inv) -> Status {
        Command* cmd = &root;
        for (auto& word : inv.args) {
          Command* next = cmd->FindChild(word);
          if (!next) {
            *inv.io.out << "Unknown help topic " << Quote(word) << "\n\n" << HelpText(*cmd);
            return Ok();
          }
          cmd = next;
        }
        *inv.io.out << HelpText(*cmd);
        return Ok();
      });
  return help;
}

// The whole run up to the exit status; every error on the way comes back to Execute.
Status Run(Command& root, std::vector<std::string> args, IOStreams& io, bool* show_usage_hint,
           Command** failed_at) {
  Command* cmd = internal::Resolve(root, args);
  *failed_at = cmd;
  if (!cmd->Runnable() && !cmd->Children().empty()) {
    int i = internal::FirstWord(*cmd, args);
    if (i >= 0) {
      *show_usage_hint = true;
      return Error("unknown command " + Quote(args[i]) + " for " + Quote(cmd->CommandPath()) +
                   Suggestions(*cmd, args[i]));
    }
  }
  auto parsed = ParseFlags(*cmd, args);
  if (!parsed.ok()) return parsed.error();
  if (!parsed->help && cmd->VersionFunction() && cmd->Changed("version")) {
    Invocation inv{*cmd, std::move(parsed->positionals), io};
    return cmd->VersionFunction()(inv);
  }
  if (parsed->help || !cmd->Runnable()) {
    *io.out << HelpText(*cmd);
    return Ok();
  }
  SKELDA_TRY(cmd->ArgsRule().Check(*cmd, parsed->positionals));
  Invocation inv{*cmd, std::move(parsed->positionals), io};
  for (Command* c = cmd; c; c = c->Parent()) {
    if (c->PreRunFunction()) {  // only the nearest pre-run step runs
      SKELDA_TRY(c->PreRunFunction()(inv));
      break;
    }
  }
  return cmd->RunFunction()(inv);
}

}  // namespace

void AddDefaultCommands(Command& root) {
  if (!root.FindChild("help")) root.Add(HelpCommand(root));
  if (!root.FindChild("completion")) root.Add(internal::CompletionCommand(root));
}

int Execute(Command& root, const std::vector<std::string>& args, IOStreams& io) {
  AddDefaultCommands(root);
  if (!args.empty() && args[0] == "__complete") {
    // Completion asks on every Tab press: no pre-run step, nothing but the candidates.
    internal::Complete(root, std::vector<std::string>(args.begin() + 1, args.end()), *io.out);
    return 0;
  }
  bool usage_hint = false;
  Command* failed_at = &root;
  Status st = Run(root, args, io, &usage_hint, &failed_at);
  if (st.ok()) {
    io.out->flush();
    return 0;
  }
  io.out->flush();
  if (st.error().Is(ErrorKind::kReported)) return 1;  // the view has said what went wrong
  if (st.error().Is(ErrorKind::kPending)) return 2;
  // Error texts carry server words: no terminal control in them reaches the terminal.
  *io.err << "Error: " << EscapeControl(st.error().Text(), /*keep_layout=*/true) << "\n";
  if (usage_hint) *io.err << "Run '" << failed_at->CommandPath() << " --help' for usage.\n";
  io.err->flush();
  return st.error().Is(ErrorKind::kGateFailed) ? kGateFailedStatus : 1;
}

int Execute(Command& root, int argc, char** argv, IOStreams& io) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return Execute(root, args, io);
}

}  // namespace skelda::cli
