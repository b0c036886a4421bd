// The one question before a deletion: when it is asked, and what a refusal gives.
#include "cmd/skelda/run/confirm.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::cmd {
namespace {

// Runs the confirmation helpers against a scripted prompter instead of a real terminal. Fixture
// sets the two terminal flags over string streams and holds an Answering, which records each
// question and returns a fixed answer. The tests compare the returned status with the recorded
// questions, so a skipped question can be told from an answered one. The last test checks the
// wording alone.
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

// A controlling terminal that opens (or not); what it opens is never read here.
class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(bool opens) : opens_(opens) {}
  Result<IOStreams*> Open() override {
    if (!opens_) return Error("cannot open the controlling terminal: No such device or address");
    return &io_;
  }

 private:
  bool opens_;
  IOStreams io_;
};

struct Fixture {
  std::istringstream in;
  std::ostringstream out, err;
  IOStreams io;
  LazyClient client = LazyClient::Of(nullptr);
  // The login in use comes from the environment: no stored state is needed.
  MapEnv env{{{"SKELDA_SERVER", "https://registry.example.com"},
              {"SKELDA_USERNAME", "admin"},
              {"SKELDA_PASSWORD", "Secret12345"}}};
  store::ConfigStore config{env};
  store::EnvironmentKeyring secrets{store::kEncryptionKeyEnvVar, env};
  std::shared_ptr<Answering> prompter;
  FakeTerminal tty{true};
  Fixture(bool in_terminal, bool out_terminal, Result<bool> answer, bool err_terminal = false)
      : prompter(std::make_shared<Answering>(std::move(answer))) {
    io.in = &in;
    io.out = &out;
    io.err = &err;
    io.in_terminal = in_terminal;
    io.out_terminal = out_terminal;
    io.err_terminal = err_terminal;
    io.tty = &tty;
  }
  CommandEnv Ctx() {
    CommandEnv ctx{io, "", client, config, secrets};
    ctx.prompter = prompter;
    ctx.env = &env;
    return ctx;
  }
};

TEST(ConfirmDeletion, AskedOnceWhenAPersonWatchesWithoutYes) {
  const struct {
    bool in_terminal, out_terminal, err_terminal, yes;
    bool asked;
  } cases[] = {
      {true, true, true, false, true},     {true, true, true, true, false},  // --yes skips the question
      {false, false, true, false, true},   // `cat doc | skelda apply -f - | tee log`: stderr is enough
      {false, true, true, false, true},    {true, false, true, false, true},
      {true, true, false, false, true},    // both ends on a terminal still ask
      {false, true, false, false, false},  {true, false, false, false, false},
      {false, false, false, false, false},  // a script
  };
  for (const auto& c : cases) {
    Fixture f(c.in_terminal, c.out_terminal, false, c.err_terminal);
    auto ctx = f.Ctx();
    Status st = ConfirmDeletion(ctx, c.yes, "project 'a'");
    EXPECT_EQ(f.prompter->questions.size(), c.asked ? 1u : 0u) << c.in_terminal << c.out_terminal << c.err_terminal;
    EXPECT_EQ(st.ok(), !c.asked);  // the answer is no
  }
}

TEST(ConfirmDeletion, NoOrAFailedQuestionIsAnAbortedError) {
  for (Result<bool> answer : {Result<bool>(false), Result<bool>(Error("read error"))}) {
    Fixture f(true, true, answer);
    auto ctx = f.Ctx();
    Status st = ConfirmDeletion(ctx, false, "projects 'a' and 'b'");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Text(), answer ? std::string(kNothingDeleted) : std::string(kNothingDeleted) + ": read error");
    EXPECT_TRUE(st.error().Is(ErrorKind::kAborted));
    EXPECT_EQ(f.prompter->questions,
              std::vector<std::string>{"Delete projects 'a' and 'b' on registry.example.com (admin)?"});
  }
  Fixture f(true, true, true);
  auto ctx = f.Ctx();
  EXPECT_TRUE(ConfirmUnlessYes(ctx, false, "Apply 1 change", "nothing changed").ok());
  EXPECT_EQ(f.prompter->questions, std::vector<std::string>{"Apply 1 change on registry.example.com (admin)?"});
}

TEST(ConfirmDeletion, TheQuestionNamesTheLoginInUse) {
  Fixture f(true, true, true);
  f.env.Set("SKELDA_SERVER", "http://127.0.0.1:8080/").Set("SKELDA_USERNAME", "ad\x1b[2Jmin");
  auto ctx = f.Ctx();
  EXPECT_EQ(*OnLogin(ctx), " on 127.0.0.1:8080 (ad\\x1b[2Jmin)");  // no scheme; control characters escaped

  // No login to name: the question is not asked and the choice's error is the command's.
  Fixture none(true, true, true);
  none.env = MapEnv();
  auto bare = none.Ctx();
  Status st = ConfirmDeletion(bare, false, "label 'qa'");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Text().starts_with("failed to get current credential name")) << st.error().Text();
  EXPECT_TRUE(none.prompter->questions.empty());
}

TEST(ConfirmDeletion, NamesInTheQuestion) {
  EXPECT_EQ(NamedThings("user", "users", {"alice"}), "user 'alice'");
  EXPECT_EQ(NamedThings("user", "users", {"alice", "bob"}), "users 'alice' and 'bob'");
  EXPECT_EQ(QuotedNames({"a", "b", "c"}), "'a', 'b' and 'c'");
  EXPECT_EQ(QuotedNames({"a\x1b[2Jb"}), "'a\\x1b[2Jb'");  // control characters escaped
}

}  // namespace
}  // namespace skelda::cmd
