// The help text of a command: usage, texts, grouped subcommands, flags.
#include <algorithm>

#include "cli/command.hpp"

namespace skelda::cli {

namespace {

// Builds a command's help as one string, section by section. HelpText first collects the
// subcommands worth showing, sorted by name, and that list decides whether the [command] usage
// line, the command sections and the closing hint appear. Sections after the usage bring their own
// leading blank line, so an absent one leaves no gap. FlagLines lays out both flag sections, and
// TrimRight drops the line break it leaves at the end.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string Pad(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// A command that can neither run nor lead to a child is left out; a child counts here even when it
// is hidden itself.
bool Listed(const Command& c) { return !c.IsHidden() && (c.Runnable() || !c.Children().empty()); }

// The flags as aligned lines: "  -o, --output-format string   Output format..." sorted by name.
// With `help_for`, the built-in -h/--help flag of that command is listed too.
std::string FlagLines(std::vector<const Flag*> flags, const std::string* help_for) {
  struct Line { std::string name, left, right; };
  std::vector<Line> lines;
  for (const Flag* f : flags) {
    // The six spaces stand in for "  -o, ", so long names line up whether or not a flag has a
    // shorthand.
    std::string left = f->shorthand ? std::string("  -") + f->shorthand + ", --" + f->name : "      --" + f->name;
    if (auto t = f->TypeName(); !t.empty()) left += " " + t;
    std::string right = f->usage;
    if (!f->default_text.empty()) right += " (default " + f->default_text + ")";
    lines.push_back({f->name, std::move(left), std::move(right)});
  }
  // Added before the sort, so help takes its place by name among the other flags.
  if (help_for) lines.push_back({"help", "  -h, --help", "help for " + *help_for});
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.name < b.name; });
  size_t width = 0;
  for (auto& l : lines) width = std::max(width, l.left.size());
  std::string out;
  for (auto& l : lines) out += Pad(l.left, width) + "   " + l.right + "\n";
  return out;
}

}  // namespace

std::string HelpText(const Command& cmd) {
  std::string out;
  const std::string& about = cmd.LongText().empty() ? cmd.ShortText() : cmd.LongText();
  if (!about.empty()) out += TrimRight(about) + "\n\n";

  std::vector<const Command*> subs;
  for (auto& c : cmd.Children())
    if (Listed(*c)) subs.push_back(c.get());
  std::sort(subs.begin(), subs.end(), [](const Command* a, const Command* b) { return a->Name() < b->Name(); });

  out += "Usage:";
  if (cmd.Runnable()) out += "\n  " + cmd.UseLine();
  if (!subs.empty()) out += "\n  " + cmd.CommandPath() + " [command]";
  if (!cmd.AliasList().empty()) {
    out += "\n\nAliases:\n  " + cmd.Name();
    for (auto& a : cmd.AliasList()) out += ", " + a;
  }
  if (!cmd.ExampleText().empty()) out += "\n\nExamples:\n" + cmd.ExampleText();

  if (!subs.empty()) {
    size_t width = 11;
    for (auto* c : subs) width = std::max(width, c->Name().size());
    auto row = [&](const Command* c) { return "\n  " + Pad(c->Name(), width) + " " + c->ShortText(); };
    auto known_group = [&](const std::string& id) {
      for (auto& g : cmd.Groups())
        if (g.first == id) return true;
      return false;
    };
    if (cmd.Groups().empty()) {
      out += "\n\nAvailable Commands:";
      for (auto* c : subs) out += row(c);
    } else {
      for (auto& [id, title] : cmd.Groups()) {
        std::string rows;
        for (auto* c : subs)
          if (c->GroupId() == id) rows += row(c);
        if (!rows.empty()) out += "\n\n" + title + rows;  // a group without commands is not shown
      }
      std::string rest;
      for (auto* c : subs)
        if (!known_group(c->GroupId())) rest += row(c);
      if (!rest.empty()) out += "\n\nAdditional Commands:" + rest;
    }
  }

  out += "\n\nFlags:\n" + TrimRight(FlagLines(cmd.LocalFlags(), &cmd.Name()));
  if (auto inherited = cmd.InheritedFlags(); !inherited.empty())
    out += "\n\nGlobal Flags:\n" + TrimRight(FlagLines(inherited, nullptr));
  if (!cmd.ExitStatuses().empty()) {
    out += "\n\nExit Status:";
    for (const auto& e : cmd.ExitStatuses()) out += "\n  " + Pad(std::to_string(e.status), 3) + " " + e.meaning;
  }
  if (!subs.empty())
    out += "\n\nUse \"" + cmd.CommandPath() + " [command] --help\" for more information about a command.";
  return out + "\n";
}

}  // namespace skelda::cli
