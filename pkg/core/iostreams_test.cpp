// Which streams a question goes through: the controlling terminal when standard error is a
// terminal, whatever standard input and output are; nothing for a script.
#include "core/iostreams.hpp"

#include <gtest/gtest.h>

namespace skelda {
namespace {

class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(bool opens) : opens_(opens) {}
  Result<IOStreams*> Open() override {
    if (!opens_) return Error("cannot open the controlling terminal: No such device or address");
    return &io;
  }
  IOStreams io;

 private:
  bool opens_;
};

TEST(IOStreamsQuestions, TheControllingTerminalWhenStandardErrorIsOne) {
  enum Tty { kNone, kOpens, kFails };
  enum Asks { kOnTty, kOnStreams, kNobody };
  const struct {
    bool in, out, err;
    Tty tty;
    Asks asks;
  } cases[] = {
      {false, false, true, kOpens, kOnTty},     // `cat doc | skelda apply -f - | tee log`
      {true, false, true, kOpens, kOnTty},      // `skelda ... | tee log`
      {false, true, true, kOpens, kOnTty},      // `cat doc | skelda ...`
      {true, true, true, kOpens, kOnTty},       // all on the terminal: the same device
      {true, true, false, kOpens, kOnTty},      // `2>log` typed by a person: still asked
      {false, false, false, kOpens, kNobody},   // a script, even with a controlling terminal
      {false, false, true, kFails, kNobody},    // no controlling terminal to answer on
      {true, true, true, kFails, kOnStreams},   // both ends on a terminal without /dev/tty
      {true, true, false, kNone, kOnStreams},   // tests without a terminal piece
      {false, false, true, kNone, kNobody},
  };
  for (const auto& c : cases) {
    FakeTerminal opens(true), fails(false);
    IOStreams io;
    io.in_terminal = c.in;
    io.out_terminal = c.out;
    io.err_terminal = c.err;
    io.tty = c.tty == kOpens ? &opens : c.tty == kFails ? &fails : nullptr;
    SCOPED_TRACE(testing::Message() << c.in << c.out << c.err << " tty " << c.tty);
    EXPECT_EQ(io.Interactive(), c.asks != kNobody);
    auto asking = io.Questions();
    ASSERT_EQ(asking.ok(), c.asks != kNobody);
    if (c.asks == kOnTty) {
      EXPECT_EQ(*asking, &opens.io);
    }
    if (c.asks == kOnStreams) {
      EXPECT_EQ(*asking, &io);
    }
    // Pickers and forms follow the same rule.
    EXPECT_EQ(io.NeedTerminal("the label", "pass it").ok(), c.asks != kNobody);
  }
}

}  // namespace
}  // namespace skelda
