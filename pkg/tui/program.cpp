// The event loop and frame rendering.
#include "tui/program.hpp"

#include <csignal>
#include <vector>

#include "tui/ansi.hpp"

namespace skelda::tui::term {

std::string RenderFrame(const std::string& view, Size size, bool alt_screen, int previous_lines,
                        int* drawn_lines) {
  std::vector<std::string_view> lines;
  std::string_view v = view;
  for (;;) {
    auto nl = v.find('\n');
    lines.push_back(v.substr(0, nl));
    if (nl == std::string_view::npos) break;
    v.remove_prefix(nl + 1);
  }
  // Inline frames stay one line short of the screen, so moving up always reaches their top.
  const std::size_t max_lines = static_cast<std::size_t>(std::max(1, alt_screen ? size.height : size.height - 1));
  if (lines.size() > max_lines) lines.resize(max_lines);

  std::string out;
  if (alt_screen) {
    out.append(kCursorHome);
  } else {
    out.append(CursorUp(previous_lines - 1));
    out.push_back('\r');
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append("\r\n");
    // The last column is left free: writing into it makes some terminals wrap early.
    out.append(CutVisible(lines[i], std::max(1, size.width - 1)));
    out.append(kClearLine);
  }
  out.append(kClearBelow);
  *drawn_lines = static_cast<int>(lines.size());
  return out;
}

Status Run(IOStreams& streams, Program& program, RunOptions options) {
  // Keys come from, and frames go to, the terminal questions go through: the controlling terminal
  // when standard input or output is a file or a pipe.
  auto asking = streams.Questions();
  if (!asking) return std::move(asking).error();
  IOStreams& io = **asking;
  auto session = Session::Open(io, SessionOptions{options.alt_screen, true});
  if (!session.ok()) return session.error();
  Session& s = **session;
  Size size = s.WindowSize();
  program.OnResize(size);
  int drawn = 0;
  std::string last_frame;
  bool force = true;
  const bool color = ColorEnabled(io);
  for (;;) {
    std::string view = program.View();
    if (!color) view = StripColor(view);
    if (force || view != last_frame) {
      s.Write(RenderFrame(view, size, options.alt_screen, drawn, &drawn));
      last_frame = std::move(view);
      force = false;
    }
    if (program.Done()) break;
    auto ev = s.Next();
    if (!ev.ok()) return ev.error();
    switch (ev->kind) {
      case Session::Event::Kind::kResize:
        size = s.WindowSize();
        program.OnResize(size);
        force = true;
        break;
      case Session::Event::Kind::kRedraw:
        force = true;
        break;
      case Session::Event::Kind::kKeys:
        for (const Key& k : ev->keys) {
          if (k.type == KeyType::kCtrl && k.text == "z" && !k.alt) {
            // Raw mode turns the suspend character into a key: suspend as the shell expects.
            // The SIGTSTP handler gives the terminal back and takes it again on resume.
            raise(SIGTSTP);
            continue;
          }
          program.OnKey(k);
          if (program.Done()) break;  // keys typed after the end are not the program's
        }
        break;
    }
  }
  if (!options.alt_screen) s.Write("\r\n");
  return Ok();
}

}  // namespace skelda::tui::term
