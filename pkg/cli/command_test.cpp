// Tests of the command model: argument rules, flag parsing, errors, help and completion.
#include "cli/command.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/resolve.hpp"

namespace skelda::cli {
namespace {

// A small tree: app [-o fmt] [-v] { project { list [-p N] [--name S] [--tags L] [-a], delete },
// version (no arguments), hidden }, with a pre-run step on the root that records its runs.
struct Fixture {
  // Exec writes parsed flag values straight into these fields through the pointers given to the
  // flag calls below, and the handlers capture `this`, so a fixture has to stay where it was
  // built.
  std::string output;
  bool verbose = false;
  // Starts at 0 although the flag's default is 1, so a test that sees 1 knows the default was
  // applied by the flag and not left over from here.
  int64_t page = 0;
  int64_t storage = 0;
  std::string name;
  bool all = false;
  std::vector<std::string> tags;
  int pre_runs = 0;
  // Set by a handler only; it stays empty when the run ended in help or in an error before the
  // handler.
  std::string ran;
  // The positionals as the handler received them, with flags and their values already taken out.
  std::vector<std::string> got_args;
  // Copied from inside the handler, so they mean something only after a run that reached one.
  bool name_changed = false, output_changed = false;
  std::unique_ptr<Command> root;
  std::ostringstream out, err;
  std::istringstream in;
  IOStreams io;

  Fixture() {
    io.in = &in;
    io.out = &out;
    io.err = &err;
    root = NewCommand("app");
    // Run walks from the chosen command up to the root and stops at the first pre-run step. No
    // child here has its own, so this counter covers the whole tree.
    root->Short("The app").PersistentPreRun([this](Invocation&) {
      ++pre_runs;
      return Ok();
    });
    // Persistent flags on the root are found from each subcommand too, which lets the parse tests
    // put them before, between or after the command words.
    root->PersistentStringFlag(&output, "output-format", 'o', "", "Output format")
        .FlagCompletions("output-format", {"json", "yaml"})
        .PersistentBoolFlag(&verbose, "verbose", 'v', false, "verbose output");
    // Nothing is ever added to "empty"; the help test relies on that to show that a group without
    // commands prints no heading.
    root->AddGroup("core", "Core:").AddGroup("empty", "Empty:").AddGroup("utils", "Utility:");

    // Makes a handler that notes what it was called with. `what` is captured by value because the
    // handler outlives this call.
    auto record = [this](std::string what) {
      return [this, what](Invocation& inv) -> Status {
        ran = what;
        got_args = inv.args;
        name_changed = inv.Changed("name");
        output_changed = inv.Changed("output-format");
        // The word "fail" as first argument gives the error tests a run that passes every check
        // and then fails in the handler itself.
        if (!inv.args.empty() && inv.args[0] == "fail") return Error("it failed");
        return Ok();
      };
    };
    // This command gets no handler, so it acts as a group: alone it prints its help, and a
    // leftover word after it is an unknown command.
    auto project = NewCommand("project");
    project->Short("Manage projects").Aliases({"pro"});
    auto list = NewCommand("list [NAME]");
    list->Short("List projects").Args(ArgRule::MaximumN(1)).Example("  app project list").Run(record("list"));
    // A shorthand of 0 means the flag has only its long form, as the blank column before --storage
    // and --name in the expected help shows.
    list->Int64Flag(&page, "page", 'p', 1, "Page number")
        .Int64Flag(&storage, "storage", 0, 0, "Storage limit")
        .StringFlag(&name, "name", 0, "", "Name filter")
        .BoolFlag(&all, "all", 'a', false, "All of them")
        .StringSliceFlag(&tags, "tags", 't', {"x"}, "Tags");
    // Ownership moves into the parent, so `list` can't be used after this line; its flags and
    // handler have to be set before.
    project->Add(std::move(list));
    auto del = NewCommand("delete");
    del->Short("Delete projects").Args(ArgRule::MinimumN(1)).Run(record("delete"));
    project->Add(std::move(del));
    root->Add(std::move(project), "core");
    auto version = NewCommand("version");
    version->Short("Show the version").Args(ArgRule::None()).Run(record("version"));
    root->Add(std::move(version), "utils");
    // Runnable but hidden, so it can be checked that neither help, suggestions nor completion
    // names it.
    auto hidden = NewCommand("secret-stuff");
    hidden->Hidden().Run(record("hidden"));
    root->Add(std::move(hidden));
  }

  // Goes through Execute, which first adds the help and completion commands if they are not there
  // yet, and returns the exit status.
  int Exec(std::vector<std::string> args) { return Execute(*root, args, io); }
};

// Calls Check directly on a bare command, with counts on both sides of each limit. No tree is
// involved, so the command path in the message is just "list".
TEST(ArgRuleTest, MessagesAndLimits) {
  Command cmd("list");
  struct Case {
    ArgRule rule;
    int n;
    const char* want;  // empty: accepted
  } cases[] = {
      {ArgRule::Any(), 5, ""},
      {ArgRule::None(), 0, ""},
      {ArgRule::None(), 2, "unknown command \"a0\" for \"list\""},
      {ArgRule::Exactly(1), 1, ""},
      {ArgRule::Exactly(1), 0, "accepts 1 arg(s), received 0"},
      {ArgRule::Exactly(1), 2, "accepts 1 arg(s), received 2"},
      {ArgRule::MaximumN(1), 1, ""},
      {ArgRule::MaximumN(1), 2, "accepts at most 1 arg(s), received 2"},
      {ArgRule::MinimumN(2), 2, ""},
      {ArgRule::MinimumN(2), 1, "requires at least 2 arg(s), only received 1"},
      {ArgRule::Range(1, 2), 1, ""},
      {ArgRule::Range(1, 2), 2, ""},
      {ArgRule::Range(1, 2), 0, "accepts between 1 and 2 arg(s), received 0"},
      {ArgRule::Range(1, 2), 3, "accepts between 1 and 2 arg(s), received 3"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (int i = 0; i < c.n; ++i) {
      std::string arg = "a";
      // Arguments are called a0, a1 and so on, so the None() case with two of them shows that the
      // message quotes the first.
      args.push_back(arg += std::to_string(i));
    }
    Status st = c.rule.Check(cmd, args);
    if (*c.want == 0) {
      // The streamed text is evaluated only if the expectation fails, so error() is not asked of a
      // status that is ok.
      EXPECT_TRUE(st.ok()) << c.n << ": " << st.error().Text();
    } else {
      // An ASSERT, because the next line reads the error and has nothing to read if the status was
      // ok.
      ASSERT_FALSE(st.ok()) << c.want;
      EXPECT_EQ(st.error().Text(), c.want);
    }
  }
}

// Every line must give the same result. In "-vojson" the boolean v is set first, then o takes the
// rest of the word, "json"; in "-o=json" the equals sign is dropped; "pro" reaches project by its
// alias.
TEST(ParseTest, PersistentFlagFormsAnywhereOnTheLine) {
  const std::vector<std::vector<std::string>> lines = {
      {"-o", "json", "project", "list"},
      {"project", "-o", "json", "list"},
      {"project", "list", "-o", "json"},
      {"project", "list", "--output-format", "json"},
      {"project", "list", "--output-format=json"},
      {"project", "list", "-ojson"},
      {"project", "list", "-o=json"},
      {"--output-format=json", "pro", "list"},
      {"-vojson", "project", "list"},
  };
  for (const auto& line : lines) {
    // A new fixture for each line, so a value set by one spelling can't satisfy the checks of the
    // next.
    Fixture f;
    EXPECT_EQ(f.Exec(line), 0) << f.err.str();
    EXPECT_EQ(f.ran, "list");
    EXPECT_EQ(f.output, "json") << line[0];
    EXPECT_TRUE(f.output_changed);
    // Shows that "json" was consumed as the flag's value and was not also passed on as an
    // argument.
    EXPECT_TRUE(f.got_args.empty());
  }
}

// Three runs on separate fixtures: defaults only, values that look like flags or are empty, and
// clusters with quoted lists.
TEST(ParseTest, LocalFlagTypesAndDefaults) {
  {
    Fixture f;
    ASSERT_EQ(f.Exec({"project", "list", "web"}), 0) << f.err.str();
    EXPECT_EQ(f.page, 1);
    EXPECT_EQ(f.tags, std::vector<std::string>{"x"});
    EXPECT_FALSE(f.name_changed);
    EXPECT_FALSE(f.output_changed);
    EXPECT_EQ(f.got_args, std::vector<std::string>{"web"});
  }
  {
    Fixture f;
    // A value flag takes the next word whatever it looks like, so "-1" and "-3" are numbers here
    // and not shorthands. After "--" nothing is read as a flag, which makes "-notaflag" an
    // argument.
    ASSERT_EQ(f.Exec({"project", "list", "--storage", "-1", "-p", "-3", "-a", "--name", "", "-t", "a,b",
                      "--tags=c", "--", "-notaflag"}),
              0)
        << f.err.str();
    EXPECT_EQ(f.storage, -1);
    EXPECT_EQ(f.page, -3);
    EXPECT_TRUE(f.all);
    EXPECT_TRUE(f.name_changed);  // set, even to its default
    // The first use replaces the default {"x"} and later uses append, so "a,b" followed by "c"
    // gives three entries.
    EXPECT_EQ(f.tags, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(f.got_args, std::vector<std::string>{"-notaflag"});
  }
  {
    Fixture f;
    // In "-ap7" the boolean a is set and p takes "7"; the later --all=false then wins over the a.
    // Quotes keep "a,b" as one entry of the list.
    ASSERT_EQ(f.Exec({"project", "list", "-ap7", "--all=false", "--tags", "\"a,b\",c", "-v"}), 0) << f.err.str();
    EXPECT_EQ(f.page, 7);
    EXPECT_FALSE(f.all);
    EXPECT_TRUE(f.verbose);
    EXPECT_EQ(f.tags, (std::vector<std::string>{"a,b", "c"}));
  }
}

// Compares the whole of stderr, so a message printed twice or an added usage hint would fail the
// case. The lines cover flag lookup, missing values, conversion, argument counts and a failing
// handler.
TEST(ParseTest, ErrorsArePrintedOnceWithExitStatusOne) {
  struct Case {
    std::vector<std::string> line;
    const char* err;
  } cases[] = {
      {{"project", "list", "--bogus"}, "Error: unknown flag: --bogus\n"},
      {{"project", "list", "-x"}, "Error: unknown shorthand flag: 'x' in -x\n"},
      {{"project", "list", "-ax"}, "Error: unknown shorthand flag: 'x' in -ax\n"},
      {{"project", "list", "--page"}, "Error: flag needs an argument: --page\n"},
      {{"project", "list", "-p"}, "Error: flag needs an argument: 'p' in -p\n"},
      {{"project", "list", "-p", "2x"}, "Error: invalid argument \"2x\" for \"-p, --page\" flag: not a whole number\n"},
      {{"project", "list", "--storage", "99999999999999999999"},
       "Error: invalid argument \"99999999999999999999\" for \"--storage\" flag: value out of range\n"},
      {{"project", "list", "--all=maybe"},
       "Error: invalid argument \"maybe\" for \"-a, --all\" flag: not a boolean (true or false)\n"},
      {{"project", "list", "a", "b"}, "Error: accepts at most 1 arg(s), received 2\n"},
      {{"project", "delete"}, "Error: requires at least 1 arg(s), only received 0\n"},
      {{"version", "extra"}, "Error: unknown command \"extra\" for \"app version\"\n"},
      {{"project", "list", "fail"}, "Error: it failed\n"},
  };
  for (const auto& c : cases) {
    Fixture f;
    EXPECT_EQ(f.Exec(c.line), 1);
    EXPECT_EQ(f.err.str(), c.err);
    EXPECT_EQ(f.out.str(), "");  // no usage text on errors
    // the pre-run step runs only once the arguments were accepted
    EXPECT_EQ(f.pre_runs, std::string(c.err).find("failed") != std::string::npos ? 1 : 0) << c.err;
  }
}

// Suggestions accept a name at an edit distance of at most 2, or one that begins with the typed
// word. The hint names the command where the search stopped, not always the root.
TEST(ParseTest, UnknownCommandSuggestsAndPointsToHelp) {
  {
    Fixture f;
    // One missing letter, so the distance to "version" is 1.
    EXPECT_EQ(f.Exec({"verson"}), 1);
    EXPECT_EQ(f.err.str(),
              "Error: unknown command \"verson\" for \"app\"\n\nDid you mean this?\n\tversion\n\n"
              "Run 'app --help' for usage.\n");
  }
  {
    Fixture f;
    // The value "json" is skipped when looking for the command word. Swapped letters count as two
    // edits, so "lsit" is at distance 2 from "list", just within the limit.
    EXPECT_EQ(f.Exec({"-o", "json", "project", "lsit"}), 1);
    EXPECT_EQ(f.err.str(),
              "Error: unknown command \"lsit\" for \"app project\"\n\nDid you mean this?\n\tlist\n\n"
              "Run 'app project --help' for usage.\n");
  }
  {
    Fixture f;  // no suggestion for an unrelated word; hidden commands are never suggested
    EXPECT_EQ(f.Exec({"zzzzzz"}), 1);
    EXPECT_EQ(f.err.str(), "Error: unknown command \"zzzzzz\" for \"app\"\nRun 'app --help' for usage.\n");
    Fixture g;
    // "secret" is the beginning of "secret-stuff" and would match if hidden children were not
    // skipped first.
    EXPECT_EQ(g.Exec({"secret"}), 1);
    EXPECT_EQ(g.err.str().find("secret-stuff"), std::string::npos);
  }
}

// Without arguments the root has nothing to run, so it prints help and succeeds. The name column
// has one width across all groups, and commands without a group come under "Additional Commands".
TEST(HelpTest, GroupsFlagsAndClosingLine) {
  Fixture f;
  ASSERT_EQ(f.Exec({}), 0);
  EXPECT_EQ(f.pre_runs, 0);
  EXPECT_EQ(f.out.str(),
            "The app\n"
            "\n"
            "Usage:\n"
            "  app [command]\n"
            "\n"
            "Core:\n"
            "  project     Manage projects\n"
            "\n"
            "Utility:\n"
            "  version     Show the version\n"
            "\n"
            "Additional Commands:\n"
            "  completion  Generate the autocompletion script for the specified shell\n"
            "  help        Help about any command\n"
            "\n"
            "Flags:\n"
            "  -h, --help                   help for app\n"
            "  -o, --output-format string   Output format\n"
            "  -v, --verbose                verbose output\n"
            "\n"
            "Use \"app [command] --help\" for more information about a command.\n");
}

// Help wins over the argument rule: three arguments are too many for list, yet no error appears
// and neither the handler nor the pre-run step runs.
TEST(HelpTest, LeafHelpShowsUsageAliasesExamplesAndGlobalFlags) {
  Fixture f;
  // "-p 2" is still parsed and stored, but the help must go on showing the declared default 1.
  // Defaults of zero, false or empty text are not shown.
  ASSERT_EQ(f.Exec({"project", "list", "-p", "2", "--help", "a", "b", "c"}), 0);
  EXPECT_EQ(f.ran, "");
  EXPECT_EQ(f.pre_runs, 0);
  EXPECT_EQ(f.out.str(),
            "List projects\n"
            "\n"
            "Usage:\n"
            "  app project list [NAME] [flags]\n"
            "\n"
            "Examples:\n"
            "  app project list\n"
            "\n"
            "Flags:\n"
            "  -a, --all            All of them\n"
            "  -h, --help           help for list\n"
            "      --name string    Name filter\n"
            "  -p, --page int       Page number (default 1)\n"
            "      --storage int    Storage limit\n"
            "  -t, --tags strings   Tags (default [x])\n"
            "\n"
            "Global Flags:\n"
            "  -o, --output-format string   Output format\n"
            "  -v, --verbose                verbose output\n");
  Fixture g;
  ASSERT_EQ(g.Exec({"project"}), 0);  // a group alone: its help, no pre-run
  EXPECT_EQ(g.pre_runs, 0);
  EXPECT_NE(g.out.str().find("Aliases:\n  project, pro\n"), std::string::npos);
  // delete comes before list although it was added later, so the listing is ordered by name and
  // not by insertion.
  EXPECT_NE(g.out.str().find("Available Commands:\n  delete      Delete projects\n  list"), std::string::npos);
}

// Unlike --help, the help command is an ordinary command with a handler, so the root's pre-run
// step applies to it.
TEST(HelpTest, HelpCommandRunsThePreRunStep) {
  Fixture f;
  ASSERT_EQ(f.Exec({"help", "project", "list"}), 0);
  EXPECT_EQ(f.pre_runs, 1);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(f.out.str().rfind("List projects\n\nUsage:\n  app project list [NAME] [flags]\n", 0), 0u);
  Fixture g;
  // An unknown topic is no error: the status is 0 and the help of the last command reached, here
  // the root, follows the notice.
  ASSERT_EQ(g.Exec({"help", "nope"}), 0);
  EXPECT_EQ(g.out.str().rfind("Unknown help topic \"nope\"\n\nThe app\n", 0), 0u);
}

// Takes the words after the program name, the last one being the word under the cursor, and
// returns the candidates one per line.
std::string Candidates(std::vector<std::string> words) {
  Fixture f;
  std::ostringstream out;
  f.Exec({"--help"});  // adds the default commands
  // Called directly and not by way of "__complete", so nothing else would have added the default
  // commands to the tree.
  internal::Complete(*f.root, std::move(words), out);
  return out.str();
}

// An empty last word matches everything that isn't hidden, in name order. An alias such as "pro"
// only narrows to the real name and is not offered itself.
TEST(CompletionTest, WordsFlagsAndValues) {
  EXPECT_EQ(Candidates({""}),
            "completion\tGenerate the autocompletion script for the specified shell\n"
            "help\tHelp about any command\n"
            "project\tManage projects\n"
            "version\tShow the version\n");
  EXPECT_EQ(Candidates({"pro"}), "project\tManage projects\n");
  EXPECT_EQ(Candidates({"-o", "json", "project", "l"}), "list\tList projects\n");
  EXPECT_EQ(Candidates({"project", "list", "--p"}), "--page\tPage number\n");
  EXPECT_EQ(Candidates({"version", "--"}),
            "--help\thelp for version\n--output-format\tOutput format\n--verbose\tverbose output\n");
  // The word before the cursor is a flag waiting for its value, so its known choices are offered
  // in place of command names.
  EXPECT_EQ(Candidates({"project", "-o", ""}), "json\nyaml\n");
  EXPECT_EQ(Candidates({"project", "--output-format", "=", "y"}), "yaml\n");  // bash splits at '='
  EXPECT_EQ(Candidates({"--output-format=j"}), "--output-format=json\n");
  EXPECT_EQ(Candidates({"project", "list", "-p", ""}), "");  // a value without known choices
}

TEST(CompletionTest, ArgumentCompleterGetsThePositionalsBeforeTheCursor) {
  Fixture f;
  f.Exec({"--help"});
  Command* list = f.root->FindChild("project")->FindChild("list");
  std::vector<std::vector<std::string>> seen;
  list->ArgCompletions([&](const Command& cmd, const std::vector<std::string>& args, std::string_view prefix) {
    EXPECT_EQ(&cmd, list);
    seen.push_back(args);
    seen.back().push_back("prefix=" + std::string(prefix));
    return std::vector<std::string>{"alpha", "beta", "alps"};
  });
  auto run = [&](std::vector<std::string> words) {
    std::ostringstream out;
    internal::Complete(*f.root, std::move(words), out);
    return out.str();
  };
  EXPECT_EQ(run({"project", "list", "al"}), "alpha\nalps\n");
  EXPECT_EQ(run({"project", "list", "-o", "json", "--page", "=", "2", "one", "--", "-x", ""}),
            "alpha\nbeta\nalps\n");
  EXPECT_EQ(run({"project", "list", "--n"}), "--name\tName filter\n");  // flags: no names
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"prefix=al"}, {"one", "-x", "prefix="}}));
}

}  // namespace
}  // namespace skelda::cli

namespace skelda::cli {
namespace {

// Lazy children: a run builds only the branch its command line names; help, suggestions and
// aliases build them all; a built child keeps its place, group and parent.
TEST(LazyChildTest, BuiltOnlyWhenReached) {
  struct Tree {
    // Raised inside the builders, so they count how often a branch was really built.
    int alpha_builds = 0, beta_builds = 0;
    std::string ran;
    std::unique_ptr<Command> root = NewCommand("app");
    std::ostringstream out, err;
    std::istringstream in;
    IOStreams io{&in, &out, &err};
    Tree() {
      root->AddGroup("core", "Core:");
      // The alias is given here as well as on the built command, so "al" can be matched while the
      // command does not exist yet.
      root->AddLazy("alpha", {"al"}, [this] {
        ++alpha_builds;
        auto a = NewCommand("alpha");
        a->Short("First group").Aliases({"al"});
        auto run = NewCommand("run");
        run->Short("Run it").Run([this](Invocation& inv) -> Status {
          // The full path comes out right only if the built child was linked to its parent, so
          // this checks the link too.
          ran = inv.cmd.CommandPath();
          return Ok();
        });
        a->Add(std::move(run));
        return a;
      }, "core");
      root->AddLazy("beta", {}, [this] {
        ++beta_builds;
        auto b = NewCommand("beta");
        b->Short("Second group").Run([this](Invocation&) -> Status {
          ran = "beta";
          return Ok();
        });
        return b;
      }, "core");
    }
    int Exec(std::vector<std::string> args) { return Execute(*root, args, io); }
  };
  {
    Tree t;
    EXPECT_EQ(t.Exec({"alpha", "run"}), 0) << t.err.str();
    EXPECT_EQ(t.ran, "app alpha run");
    EXPECT_EQ(t.alpha_builds, 1);
    // Execute also looks up "help" and "completion" by name on each run; those lookups must not
    // build beta either.
    EXPECT_EQ(t.beta_builds, 0);
    // A second run on the same tree: beta is built now, while alpha is kept from the first run.
    EXPECT_EQ(t.Exec({"beta"}), 0);
    EXPECT_EQ(t.alpha_builds, 1) << "built once";
    EXPECT_EQ(t.beta_builds, 1);
  }
  {
    Tree t;
    EXPECT_EQ(t.Exec({"al", "run"}), 0) << t.err.str();
    EXPECT_EQ(t.ran, "app alpha run");
    EXPECT_EQ(t.beta_builds, 0);
  }
  {
    Tree t;
    // The short descriptions are set by the builders, so listing them requires both children.
    EXPECT_EQ(t.Exec({"--help"}), 0);
    EXPECT_NE(t.out.str().find("Core:\n  alpha       First group\n  beta        Second group\n"), std::string::npos)
        << t.out.str();
    EXPECT_EQ(t.alpha_builds + t.beta_builds, 2);
  }
  {
    Tree t;
    // "bet" names no child, but it is the beginning of "beta" and must be suggested although
    // nothing had built that branch.
    EXPECT_EQ(t.Exec({"bet"}), 1);
    EXPECT_NE(t.err.str().find("Did you mean this?\n\tbeta\n"), std::string::npos) << t.err.str();
  }
}

}  // namespace
}  // namespace skelda::cli
