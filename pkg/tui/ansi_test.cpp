// Tests of the colour rule and of taking colour out of drawn text.
#include "tui/ansi.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace skelda::tui::term {
namespace {

// Sets or unsets environment variables for one scope, putting the old values back after it.
class Env {
 public:
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Env() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(ColorEnabled, TerminalNoColorDumbAndForce) {
  struct Case {
    bool terminal;
    const char* no_color;
    const char* term;
    const char* force;
    bool color;
  } cases[] = {
      {true, nullptr, "xterm-256color", nullptr, true},
      {false, nullptr, "xterm-256color", nullptr, false},  // a file or a pipe
      {true, "1", "xterm", nullptr, false},
      {true, "", "xterm", nullptr, false},  // set, even empty
      {true, nullptr, "dumb", nullptr, false},
      {false, nullptr, nullptr, "1", true},
      {false, nullptr, "xterm", "0", false},
      {false, nullptr, "xterm", "yes", false},  // only "1" forces
      {false, "1", "xterm", "1", false},        // NO_COLOR wins
      {false, nullptr, "dumb", "1", false},     // so does TERM=dumb
      {true, nullptr, nullptr, nullptr, true},
  };
  for (const auto& c : cases) {
    Env env;
    env.Set("NO_COLOR", c.no_color);
    env.Set("TERM", c.term);
    env.Set("CLICOLOR_FORCE", c.force);
    IOStreams io;
    io.out_terminal = c.terminal;
    io.color = ColorFromEnvironment(SystemEnv());
    EXPECT_EQ(ColorEnabled(io), c.color) << c.terminal << " " << (c.no_color ? c.no_color : "-") << " "
                                         << (c.term ? c.term : "-") << " " << (c.force ? c.force : "-");
  }
}

TEST(StripColor, TakesOutColourAndWeightKeepsResetReverseAndCursorMoves) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x1b[1mbold\x1b[0m", "bold\x1b[0m"},
      {"\x1b[38;5;170m> 1. a\x1b[0m", "> 1. a\x1b[0m"},
      {"\x1b[38;2;1;2;3;1mx\x1b[m", "x\x1b[m"},
      {"\x1b[38;5;170m\x1b[7m\x1b[1m ok \x1b[0m", "\x1b[7m ok \x1b[0m"},  // the focused button
      {"\x1b[1;7;32mx", "\x1b[7mx"},
      {"\x1b[H\x1b[2Aline\x1b[K\x1b[J\x1b[?25l", "\x1b[H\x1b[2Aline\x1b[K\x1b[J\x1b[?25l"},
      {"plain ✓ text", "plain ✓ text"},
      {"cut\x1b[3", "cut\x1b[3"},  // an unfinished sequence is left alone
  };
  for (const auto& c : cases) EXPECT_EQ(StripColor(c.in), c.out) << testing::PrintToString(c.in);
}

}  // namespace
}  // namespace skelda::tui::term
