// Man pages and the README's command list, walked from the command tree.
#include "cmd/docs/docs.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace skelda::docs {

namespace {

// Turns a command tree into roff man pages and a Markdown command table, and splices that table
// into an existing document. ManPage and CommandList both reach the tree through the same walk,
// which lists children sorted by name and passes over hidden commands, empty groups and `help`.
// Help text is split into lines, sorted into paragraphs and literal blocks, and escaped on the way
// into a page. Results come back as strings or as pointers into the caller's tree, so the tree
// must outlive the pointers.
bool Documented(const cli::Command& c) {
  return !c.IsHidden() && (c.Runnable() || !c.Children().empty()) && !(c.Parent() && c.Name() == "help");
}

// Leaving a command out here also leaves out its whole subtree, since Walk only descends into what
// this returns.
std::vector<const cli::Command*> SortedChildren(const cli::Command& cmd) {
  std::vector<const cli::Command*> out;
  for (auto& c : cmd.Children())
    if (Documented(*c)) out.push_back(c.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Name() < b->Name(); });
  return out;
}

// Lists a parent before its children. The starting command is added without asking Documented, so
// the root is in the result whatever its own settings.
void Walk(const cli::Command& cmd, std::vector<const cli::Command*>& out) {
  out.push_back(&cmd);
  for (auto* c : SortedChildren(cmd)) Walk(*c, out);
}

// Blank lines are trimmed at both ends but kept in the middle. Text of nothing but blanks gives an
// empty vector, which ManPage relies on to drop the EXAMPLE section.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  while (!out.empty() && out.back().find_first_not_of(" \t") == std::string::npos) out.pop_back();
  while (!out.empty() && out.front().find_first_not_of(" \t") == std::string::npos) out.erase(out.begin());
  return out;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }
// A line of spaces alone is both Blank and Indented, so Prose has to test Blank first.
bool Indented(const std::string& line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

// Lines kept as they are, moved left by the indentation they share.
std::string Literal(const std::vector<std::string>& lines) {
  // npos is the largest size_t, so the first non-blank line always lowers it. If all lines are
  // blank it stays npos, but then substr is never reached. Indentations of 2, 2, 4 and 2 share 2,
  // so the third line keeps 2 spaces.
  size_t indent = std::string::npos;
  for (auto& l : lines)
    if (!Blank(l)) indent = std::min(indent, l.find_first_not_of(" \t"));
  std::string out = ".RS 4\n.nf\n";
  // Escaping comes after the cut: "  .dotted" becomes ".dotted", and only then is its dot at the
  // start of a line, where roff would take it for a request.
  for (auto& l : lines) out += Blank(l) ? "\n" : RoffEscape(l.substr(indent)) + "\n";
  return out + ".fi\n.RE\n";
}

// Help text as roff: blank lines separate paragraphs, indented lines stay as they are written.
std::string Prose(const std::string& text) {
  std::string out;
  auto lines = Lines(text);
  for (size_t i = 0; i < lines.size();) {
    if (Blank(lines[i])) {
      out += ".PP\n";
      while (i < lines.size() && Blank(lines[i])) ++i;
      continue;
    }
    // A single blank line between two indented ones stays inside the block. Two empty lines in a
    // row end it, and the next indented line opens a new block with its own shared indentation.
    if (Indented(lines[i])) {
      std::vector<std::string> block;
      while (i < lines.size() &&
             (Indented(lines[i]) || (Blank(lines[i]) && i + 1 < lines.size() && Indented(lines[i + 1]))))
        block.push_back(lines[i++]);
      out += Literal(block);
      continue;
    }
    out += RoffEscape(lines[i++]) + "\n";
  }
  return out;
}

// Entries are sorted by the bare flag name, because the head may begin with a shorthand and
// carries font escapes. Passing help_for adds a --help entry; ManPage passes null for the
// inherited flags so that it isn't added to both sections.
std::string FlagEntries(std::vector<const cli::Flag*> flags, const cli::Command* help_for) {
  struct Entry {
    std::string name, head, body;
  };
  std::vector<Entry> entries;
  for (const cli::Flag* f : flags) {
    std::string head;
    if (f->shorthand) head = "\\fB" + RoffEscape(std::string("-") + f->shorthand) + "\\fR, ";
    head += "\\fB" + RoffEscape("--" + f->name) + "\\fR";
    if (auto t = f->TypeName(); !t.empty()) head += "=\\fI" + RoffEscape(t) + "\\fR";
    std::string body = f->usage;
    if (!f->default_text.empty()) body += " (default " + f->default_text + ")";
    entries.push_back({f->name, std::move(head), RoffEscape(body)});
  }
  if (help_for)
    entries.push_back({"help", "\\fB\\-h\\fR, \\fB\\-\\-help\\fR", RoffEscape("help for " + help_for->Name())});
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  std::string out;
  for (auto& e : entries) out += ".TP\n" + e.head + "\n" + e.body + "\n";
  return out;
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string Upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The code point of the UTF-8 sequence at text[i] and its length; length 1 for ASCII and for
// bytes that do not start a valid sequence (those are kept as they are).
std::pair<uint32_t, size_t> Utf8At(const std::string& text, size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // Continuation bytes and the leads 0xC0 and 0xC1 fall through to length 1. Bytes from 0xF8 up
  // would match the three-byte test, so the next line sets them back to 1.
  size_t len = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
  if (b >= 0xF8) len = 1;
  if (len == 1 || i + len > text.size()) return {b, 1};
  // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9.
  uint32_t code = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if ((cont & 0xC0) != 0x80) return {b, 1};
    code = code << 6 | (cont & 0x3F);
  }
  return {code, len};
}

std::string PageRef(const cli::Command& c) { return "\\fB" + RoffEscape(PageName(c)) + "\\fP(1)"; }

}  // namespace

std::vector<const cli::Command*> DocumentedCommands(const cli::Command& root) {
  std::vector<const cli::Command*> out;
  Walk(root, out);
  return out;
}

// "skelda grp run" becomes "skelda-grp-run". Page titles, cross-references and the generator's
// file names all use this form, so they must change together.
std::string PageName(const cli::Command& cmd) {
  std::string name = cmd.CommandPath();
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

std::string RoffEscape(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // `\&` prints nothing but stops roff from reading a leading dot or quote as a request. The
    // first character counts as a line start even when the caller puts the result mid-line, where
    // the extra `\&` doesn't show.
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    if (auto [code, len] = Utf8At(text, i); len > 1) {
      // Four bytes carry at most 21 bits, so the longest name has six hex digits and takes 11
      // bytes with its terminator.
      char name[16];
      std::snprintf(name, sizeof name, "\\[u%04X]", code);
      out += name;
      // The loop's own ++i steps over the last byte of the sequence.
      i += len - 1;
    } else if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ManPage(const cli::Command& cmd, const std::string& source) {
  const std::string name = PageName(cmd);
  std::string out = ".TH \"" + RoffEscape(Upper(name)) + "\" \"1\" \"\" \"" + RoffEscape(source) +
                    "\" \"Skelda Manual\"\n.nh\n.ad l\n";
  out += ".SH NAME\n" + RoffEscape(name) + " \\- " + RoffEscape(cmd.ShortText()) + "\n";

  out += ".SH SYNOPSIS\n";
  const auto subs = SortedChildren(cmd);
  if (cmd.Runnable()) {
    std::string line = cmd.UseLine();
    std::string path = cmd.CommandPath();
    // Relies on UseLine beginning with CommandPath: the path is set in bold and the rest, such as
    // " [NAME] [flags]", follows in plain type. substr throws if the line is shorter than the
    // path.
    out += "\\fB" + RoffEscape(path) + "\\fR" + RoffEscape(line.substr(path.size())) + "\n";
  }
  if (!subs.empty()) {
    // Without the break, roff would fill the two synopsis forms into one line.
    if (cmd.Runnable()) out += ".br\n";
    out += "\\fB" + RoffEscape(cmd.CommandPath()) + "\\fR \\fIcommand\\fR [flags]\n";
  }

  out += ".SH DESCRIPTION\n" + Prose(cmd.LongText().empty() ? cmd.ShortText() : cmd.LongText());
  if (!cmd.AliasList().empty()) {
    std::string aliases;
    for (auto& a : cmd.AliasList()) aliases += (aliases.empty() ? "" : ", ") + a;
    out += ".PP\nAliases: " + RoffEscape(aliases) + ".\n";
  }
  if (!subs.empty()) {
    out += ".SH COMMANDS\n";
    for (auto* c : subs) out += ".TP\n" + PageRef(*c) + "\n" + RoffEscape(c->ShortText()) + "\n";
  }

  // The section is never empty, since the --help entry is added even when the command has no flags
  // of its own.
  out += ".SH OPTIONS\n" + FlagEntries(cmd.LocalFlags(), &cmd);
  if (auto inherited = cmd.InheritedFlags(); !inherited.empty())
    out += ".SH OPTIONS INHERITED FROM PARENT COMMANDS\n" + FlagEntries(inherited, nullptr);

  if (auto lines = Lines(cmd.ExampleText()); !lines.empty()) out += ".SH EXAMPLE\n" + Literal(lines);

  out +=
      ".SH EXIT STATUS\n"
      ".TP\n.B 0\nThe command succeeded, or help was printed.\n"
      ".TP\n.B 1\nThe command failed: a usage error (unknown command or flag, wrong arguments), a refused or "
      "failed request, or a failure reported by the command. The reason is printed on standard error.\n";

  std::vector<std::string> see;
  if (cmd.Parent()) see.push_back(PageRef(*cmd.Parent()));
  for (auto* c : subs) see.push_back(PageRef(*c));
  if (!see.empty()) {
    out += ".SH SEE ALSO\n";
    for (size_t i = 0; i < see.size(); ++i) out += see[i] + (i + 1 < see.size() ? ",\n" : "\n");
  }
  return out;
}

std::string CommandList(const cli::Command& root) {
  auto cell = [](std::string s) {
    std::string out;
    for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
  };
  std::string out = "| command | what it does |\n|---|---|\n";
  for (auto* c : DocumentedCommands(root)) {
    // Groups that only hold subcommands get no row, though the walk still reaches their children.
    // The root is skipped because the row below needs a parent.
    if (!c->Runnable() || !c->Parent()) continue;
    // CommandPath has names only, so the last part is taken from Use to keep argument placeholders
    // such as [NAME].
    std::string use = c->Parent()->CommandPath() + " " + c->Use();
    out += "| `" + cell(use) + "` | " + cell(c->ShortText()) + " |\n";
  }
  return out;
}

Result<std::string> ReplaceCommandList(const std::string& document, const std::string& list) {
  const std::string begin = std::string(kListBegin) + "\n";
  const std::string end = std::string(kListEnd) + "\n";
  size_t b = document.find(begin);
  // The end marker is searched for from the begin marker on, so an earlier one is ignored. A
  // missing begin marker makes e npos too, and one test covers both.
  size_t e = b == std::string::npos ? b : document.find(end, b);
  if (e == std::string::npos) return Error(std::string("the command list markers are missing: ") + kListBegin);
  // Both markers stay in the result, so the list can be replaced again on the next run. The list
  // has to end with a newline to keep the end marker on its own line.
  return document.substr(0, b + begin.size()) + list + document.substr(e);
}

}  // namespace skelda::docs
