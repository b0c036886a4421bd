// The terminal prompter's yes/no question and password line, over string streams.
#include "cmd/skelda/run/prompter.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::cmd {
namespace {

struct Streams {
  std::istringstream in;
  std::ostringstream out, err;
  IOStreams io;
  explicit Streams(std::string input, bool terminal = false) : in(std::move(input)) {
    io.in = &in;
    io.out = &out;
    io.err = &err;
    io.in_terminal = io.out_terminal = io.err_terminal = terminal;
  }
};

// A controlling terminal over string streams.
class StringTerminal : public Terminal {
 public:
  explicit StringTerminal(std::string typed) : streams_(std::move(typed), true) {}
  Result<IOStreams*> Open() override { return &streams_.io; }
  std::string Shown() const { return streams_.out.str(); }

 private:
  Streams streams_;
};

TEST(TerminalPrompterConfirm, YesOnlyForYOrYesInAnyCaseEndedByEnter) {
  const struct {
    const char* typed;
    bool yes;
  } cases[] = {
      {"y\n", true},      {"Y\n", true}, {"yes\n", true},   {"YeS\r\n", true}, {"y", true},  // last line unended
      {"n\n", false},     {"\n", false}, {"yess\n", false}, {" y\n", false},   {"ye\n", false},
      {"no\ny\n", false},  // one line only: the second is not read
      {"", false},         // end of input
  };
  for (const auto& c : cases) {
    Streams s(c.typed, true);
    TerminalPrompter prompter(s.io);
    auto answer = prompter.Confirm("Delete project 'a'?");
    ASSERT_TRUE(answer.ok()) << c.typed;
    EXPECT_EQ(*answer, c.yes) << '"' << c.typed << '"';
    EXPECT_TRUE(s.out.str().starts_with("Delete project 'a'? [y/N] ")) << s.out.str();
  }
}

TEST(TerminalPrompterConfirm, EndOfInputEndsTheQuestionsLine) {
  Streams s("", true);
  TerminalPrompter prompter(s.io);
  ASSERT_FALSE(*prompter.Confirm("Apply 2 changes?"));
  EXPECT_EQ(s.out.str(), "Apply 2 changes? [y/N] \n");
}

TEST(TerminalPrompterConfirm, AsksOnTheControllingTerminalNotOnTheCommandsStreams) {
  // Standard input ended (a document read from it up to Ctrl-D, or a pipe), output to a pipe.
  const struct {
    bool in_terminal, out_terminal;
  } cases[] = {{true, true}, {false, false}, {true, false}};
  for (const auto& c : cases) {
    Streams s("", false);
    s.io.in_terminal = c.in_terminal;
    s.io.out_terminal = c.out_terminal;
    s.io.err_terminal = true;
    StringTerminal tty("y\n");
    s.io.tty = &tty;
    auto answer = TerminalPrompter(s.io).Confirm("Apply 2 changes?");
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(*answer);
    EXPECT_EQ(tty.Shown(), "Apply 2 changes? [y/N] ");
    EXPECT_EQ(s.out.str(), "");  // nothing of the question reaches standard output
  }
}

TEST(TerminalPrompterConfirm, NothingToAskOnIsAnError) {
  Streams s("y\n", false);  // a script: no terminal anywhere
  auto answer = TerminalPrompter(s.io).Confirm("Apply 2 changes?");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(s.out.str(), "");
}

TEST(TerminalPrompterPassword, FirstLineOfAPipeWithoutItsLineEnd) {
  // Reading stops at the first "\n" and leaves "s3cret\r"; the carriage return is then stripped.
  Streams s("s3cret\r\nnext\n");
  TerminalPrompter prompter(s.io);
  auto password = prompter.Password();
  ASSERT_TRUE(password.ok());
  EXPECT_EQ(*password, "s3cret");
  EXPECT_EQ(s.out.str(), "");  // nothing is asked in a pipe

  Streams empty("");
  auto none = TerminalPrompter(empty.io).Password();
  ASSERT_FALSE(none.ok());
  // Reaching the end of the input does not set the stream's bad state, hence "no input" and not
  // "read error".
  EXPECT_EQ(none.error().Text(), "failed to read password from stdin: no input");
}

}  // namespace
}  // namespace skelda::cmd
