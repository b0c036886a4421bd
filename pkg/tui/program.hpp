// The event loop of a terminal program: keys and window sizes in, whole frames out.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/keys.hpp"
#include "tui/terminal.hpp"

namespace skelda::tui::term {

class Program {
 public:
  virtual ~Program() = default;
  virtual void OnResize(Size) {}  // also called once before the first frame
  virtual void OnKey(const Key& key) = 0;
  virtual std::string View() const = 0;  // the frame; lines separated by "\n"
  virtual bool Done() const = 0;
};

struct RunOptions {
  // The alternate screen leaves nothing behind; otherwise the program draws below the cursor
  // and its last frame stays on the terminal.
  bool alt_screen = false;
};

// Runs `program` on the terminal `io` asks through (IOStreams::Questions) until it is done. Fails
// when the terminal cannot be set up or its input ends; the terminal is restored in every case.
Status Run(IOStreams& io, Program& program, RunOptions options);

// Frame drawing, apart so tests can check it: `previous_lines` lines drawn before are replaced.
std::string RenderFrame(const std::string& view, Size size, bool alt_screen, int previous_lines,
                        int* drawn_lines);

}  // namespace skelda::tui::term
