// The one question before a deletion: when it is asked, and what a refusal gives.
#include "cmd/skelda/run/confirm.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::cmd {
namespace {

class Answering : public Prompter {
 public:
  explicit Answering(Result<bool> answer) : answer_(std::move(answer)) {}
  Result<std::string> Password() override { return Error("not asked"); }
  Result<bool> Confirm(const std::string& question) override {
    questions.push_back(question);
    return answer_;
  }
  std::vector<std::string> questions;

 private:
  Result<bool> answer_;
};

struct Fixture {
  std::istringstream in;
  std::ostringstream out, err;
  IOStreams io;
  LazyClient client = LazyClient::Of(nullptr);
  MapEnv env;
  store::ConfigStore config{env};
  store::EnvironmentKeyring secrets{store::kEncryptionKeyEnvVar, env};
  std::shared_ptr<Answering> prompter;
  Fixture(bool in_terminal, bool out_terminal, Result<bool> answer)
      : prompter(std::make_shared<Answering>(std::move(answer))) {
    io.in = &in;
    io.out = &out;
    io.err = &err;
    io.in_terminal = in_terminal;
    io.out_terminal = out_terminal;
  }
  CommandEnv Ctx() {
    CommandEnv ctx{io, "", client, config, secrets};
    ctx.prompter = prompter;
    return ctx;
  }
};

TEST(ConfirmDeletion, AskedOnceOnlyOnATerminalWithoutYes) {
  const struct {
    bool in_terminal, out_terminal, yes;
    bool asked;
  } cases[] = {
      {true, true, false, true},   {true, true, true, false},  // --yes skips the question
      {false, true, false, false}, {true, false, false, false}, {false, false, false, false},
  };
  for (const auto& c : cases) {
    Fixture f(c.in_terminal, c.out_terminal, false);
    auto ctx = f.Ctx();
    Status st = ConfirmDeletion(ctx, c.yes, "project 'a'");
    EXPECT_EQ(f.prompter->questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(st.ok(), !c.asked);  // the answer is no
  }
}

TEST(ConfirmDeletion, NoOrAFailedQuestionIsAnAbortedError) {
  for (Result<bool> answer : {Result<bool>(false), Result<bool>(Error("read error"))}) {
    Fixture f(true, true, answer);
    auto ctx = f.Ctx();
    Status st = ConfirmDeletion(ctx, false, "projects 'a' and 'b'");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Text(), kNothingDeleted);
    EXPECT_TRUE(st.error().Is(ErrorKind::kAborted));
    EXPECT_EQ(f.prompter->questions, std::vector<std::string>{"Delete projects 'a' and 'b'?"});
  }
  Fixture f(true, true, true);
  auto ctx = f.Ctx();
  EXPECT_TRUE(ConfirmUnlessYes(ctx, false, "Apply 1 change?", "nothing changed").ok());
}

TEST(ConfirmDeletion, NamesInTheQuestion) {
  EXPECT_EQ(NamedThings("user", "users", {"alice"}), "user 'alice'");
  EXPECT_EQ(NamedThings("user", "users", {"alice", "bob"}), "users 'alice' and 'bob'");
  EXPECT_EQ(QuotedNames({"a", "b", "c"}), "'a', 'b' and 'c'");
  EXPECT_EQ(QuotedNames({"a\x1b[2Jb"}), "'a\\x1b[2Jb'");  // control characters escaped
}

}  // namespace
}  // namespace skelda::cmd
