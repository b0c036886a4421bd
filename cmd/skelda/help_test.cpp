// The help of the whole command tree: every example runs through the parser as written (with the
// bodies replaced by a check of the arguments' forms), and usage lines show the arguments a
// command accepts.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/root.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "core/env.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {
namespace {

void Walk(cli::Command& cmd, const std::function<void(cli::Command&)>& visit) {
  visit(cmd);
  for (const auto& child : cmd.Children()) Walk(*child, visit);
}

// The words of a shell command line: blanks separate them, quotes group them, "#" at the start of
// a word begins a comment.
std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '#' && !in_word) {
      break;
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// The command lines of an example text: comment lines dropped, continued lines joined, a
// pipeline split into its commands.
std::vector<std::string> ExampleLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string pending;
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty() && line.back() == '\\') {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    line = pending + line;
    pending.clear();
    for (size_t bar; (bar = line.find(" | ")) != std::string::npos; line = line.substr(bar + 3))
      lines.push_back(line.substr(0, bar));
    lines.push_back(line);
  }
  return lines;
}

// What a command's positional arguments must look like when given, by command path.
Status CheckForms(const std::string& path, const std::vector<std::string>& args) {
  if (args.empty()) return Ok();
  const bool address = path.rfind("skelda artifact ", 0) == 0 && path != "skelda artifact list";
  if (address) {
    auto parsed = ParseProjectRepoReference(args[0]);
    return parsed ? Ok() : Status(parsed.error());
  }
  if (path == "skelda artifact list" || path == "skelda repo view" || path == "skelda repo delete") {
    auto parsed = ParseProjectRepo(args[0]);
    return parsed ? Ok() : Status(parsed.error());
  }
  return Ok();
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = RootCmd(factory_);
    cli::AddDefaultCommands(*root_);
    // Every body and pre-run step is replaced: the parser's own checks run, then the forms. The
    // bodies are kept: they own the options their flags write to.
    Walk(*root_, [&](cli::Command& c) {
      if (c.PreRunFunction()) {
        bodies_.push_back(c.PreRunFunction());  // it owns the root flags' variables
        c.PersistentPreRun([](cli::Invocation&) { return Ok(); });
      }
      if (c.Runnable()) bodies_.push_back(c.RunFunction());
      if (c.Runnable())
        c.Run([this](cli::Invocation& inv) {
          ran_ = inv.cmd.CommandPath();
          return CheckForms(ran_, inv.args);
        });
    });
  }

  MapEnv env_;
  store::ConfigStore config_{env_};
  store::EnvironmentKeyring secrets_{store::kEncryptionKeyEnvVar, env_};
  Factory factory_{env_, config_, secrets_};
  std::unique_ptr<cli::Command> root_;
  std::vector<cli::RunFn> bodies_;
  std::string ran_;
};

// The example lines of a command: its Example text, and the lines of its Long text that run the
// binary (some long texts carry examples of their own).
std::vector<std::string> Examples(const cli::Command& c) {
  std::vector<std::string> lines = ExampleLines(c.ExampleText());
  for (const std::string& line : ExampleLines(c.LongText()))
    if (line.rfind("skelda ", 0) == 0 || line == "skelda" || line.rfind("skelda-cli ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST_F(HelpTest, EveryExampleIsAcceptedAsWritten) {
  size_t examples = 0;
  Walk(*root_, [&](cli::Command& c) {
    const std::string path = c.CommandPath();
    for (const std::string* text : {&c.ShortText(), &c.LongText(), &c.ExampleText()})
      EXPECT_EQ(text->find("skelda-cli "), std::string::npos) << path << ": " << *text;
    bool own_ran = false;
    for (const std::string& line : Examples(c)) {
      std::vector<std::string> words = ShellWords(line);
      // Leading variable assignments (NAME=value) and redirections are the shell's.
      while (!words.empty() && words[0].find('=') != std::string::npos && words[0][0] != '-')
        words.erase(words.begin());
      for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == ">" || words[i] == "<")
          words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
      ASSERT_FALSE(words.empty()) << path << ": " << line;
      EXPECT_EQ(words[0], "skelda") << path << ": an example runs the binary by its name: " << line;
      for (const auto& w : words)
        EXPECT_TRUE(w.find('<') == std::string::npos && w.find('>') == std::string::npos && w[0] != '[')
            << path << ": an example gives values, not placeholders: " << line;
      std::ostringstream out, err;
      std::istringstream in;
      IOStreams io{&in, &out, &err};
      ran_.clear();
      const int status = cli::Execute(*root_, std::vector<std::string>(words.begin() + 1, words.end()), io);
      EXPECT_EQ(status, 0) << path << ": " << line << "\n" << err.str();
      own_ran = own_ran || ran_ == path;
      ++examples;
    }
    // A command's examples run it (with the others of a pipeline); a group's may run its commands.
    if (c.Runnable() && c.Children().empty() && !Examples(c).empty()) {
      EXPECT_TRUE(own_ran) << path;
    }
  });
  EXPECT_GT(examples, 60u);
}

// A command that accepts arguments names them in its usage line, and one that accepts none
// names none. Commands that declare no argument rule accept any arguments and use none.
TEST_F(HelpTest, UsageLinesShowThePositionalArguments) {
  const std::set<std::string> kIgnoresArguments = {
      "skelda info",          "skelda health",       "skelda version", "skelda quota list", "skelda cve-allowlist add",
      "skelda instance list", "skelda schedule list"};
  Walk(*root_, [&](cli::Command& c) {
    if (!c.Runnable() || c.IsHidden() || kIgnoresArguments.count(c.CommandPath())) return;
    bool accepts = false;
    for (const auto& args : {std::vector<std::string>{"a"}, {"a", "b"}, {"a", "b", "c"}})
      accepts = accepts || c.ArgsRule().Check(c, args).ok();
    const bool names = c.Use().find(' ') != std::string::npos;
    EXPECT_EQ(names, accepts) << c.CommandPath() << ": usage \"" << c.Use() << "\"";
    EXPECT_EQ(c.Use().find("  "), std::string::npos) << c.CommandPath() << ": usage \"" << c.Use() << "\"";
  });
}

}  // namespace
}  // namespace skelda::cmd
