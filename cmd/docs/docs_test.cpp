// Tests of the man pages and the command list made from a small command tree.
#include "cmd/docs/docs.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace skelda::docs {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks the escaping, the man pages, the command table and its replacement in a document against
// literal expected text. Apart from the escaping table, the tests build a fresh Tree, a small
// in-memory command tree with a group, a runnable command, a hidden one and the default commands.
// Pages are matched by fragments that span section borders, so the order of sections and entries
// is tested along with their wording.
TEST(RoffEscapeTest, KeepsTextLiteral) {
  struct Case {
    std::string in, out;
  };
  // The rows cover the line-start rule, both after a newline and against a dot in mid-line, and
  // UTF-8 sequences of three, two and four bytes.
  for (const Case& c : std::vector<Case>{
           {"plain words", "plain words"},
           {"--page-size", "\\-\\-page\\-size"},
           {"C:\\dir", "C:\\edir"},
           {".SH not a request", "\\&.SH not a request"},
           {"one\n'two\n.three", "one\n\\&'two\n\\&.three"},
           {"mid.dot 'quote'", "mid.dot 'quote'"},
           {"a \u2014 b, caf\u00e9, \U0001F600", "a \\[u2014] b, caf\\[u00E9], \\[u1F600]"},
       })
    EXPECT_EQ(RoffEscape(c.in), c.out) << c.in;
}

// The flags are registered with the addresses of the members above root, so a Tree must stay where
// it was built. With root declared last, it is destroyed before the variables its flags point to.
struct Tree {
  std::string out, name, mode;
  bool all = false;
  int64_t count = 0;
  std::unique_ptr<cli::Command> root = cli::NewCommand("skelda");

  Tree() {
    root->Short("The client").PersistentStringFlag(&out, "output-format", 'o', "", "Output format. One of: json|yaml");
    // The group gets no Run, which is what gives it the `command` synopsis and keeps it out of the
    // table.
    auto grp = cli::NewCommand("grp");
    grp->Short("Manage groups").Aliases({"g"});
    auto run = cli::NewCommand("run [NAME]");
    // The long text puts a tab-indented block between paragraphs. The example's lines are indented
    // by 2, 2, 4 and 2, and its last one starts with a dot once the shared 2 are cut. A shorthand
    // of 0 means the flag has none.
    run->Short("Run a group")
        .Long("Runs the group.\n\nTo run it twice:\n\n\tskelda grp run a\n\tskelda grp run a\n\nThat is all.")
        .Example("  # first\n  skelda grp run a \\\n    --all\n  .dotted")
        .StringFlag(&mode, "mode", 'm', "", "How to run")
        .BoolFlag(&all, "all", 0, false, "Run every group")
        .Int64Flag(&count, "count", 0, 5, "How many times")
        .Run([](cli::Invocation&) -> Status { return Ok(); });
    grp->Add(std::move(run));
    // Runnable and described, so Hidden alone keeps it out of the pages and the table.
    auto secret = cli::NewCommand("secret");
    secret->Short("Not shown").Hidden().Run([](cli::Invocation&) -> Status { return Ok(); });
    grp->Add(std::move(secret));
    root->Add(std::move(grp));
    // Adds the `completion` commands expected below, and `help`, which the walk must leave out.
    // The generator's main makes the same call on the real tree.
    cli::AddDefaultCommands(*root);
  }
  const cli::Command& Run() const { return *root->FindChild("grp")->FindChild("run"); }
};

TEST(DocumentedCommandsTest, ListsWhatHelpListsExceptHelp) {
  Tree t;
  std::vector<std::string> names;
  for (auto* c : DocumentedCommands(*t.root)) names.push_back(PageName(*c));
  // Comparing the whole vector fixes the order as well: each parent comes before its children, and
  // siblings are sorted by name.
  EXPECT_EQ(names,
            (std::vector<std::string>{"skelda", "skelda-completion", "skelda-completion-bash", "skelda-completion-fish",
                                      "skelda-completion-zsh", "skelda-grp", "skelda-grp-run"}));
}

TEST(ManPageTest, CommandPage) {
  Tree t;
  std::string page = ManPage(t.Run(), "skelda 1.2.3");
  EXPECT_THAT(page, HasSubstr(".TH \"SKELDA\\-GRP\\-RUN\" \"1\" \"\" \"skelda 1.2.3\""));
  EXPECT_THAT(page, HasSubstr(".SH NAME\nskelda\\-grp\\-run \\- Run a group\n"));
  // The "[flags]" here comes from UseLine; ManPage itself writes it only in the synopsis line for
  // commands with children.
  EXPECT_THAT(page, HasSubstr(".SH SYNOPSIS\n\\fBskelda grp run\\fR [NAME] [flags]\n"));
  // Paragraphs, and the indented lines kept as written.
  EXPECT_THAT(page, HasSubstr(".SH DESCRIPTION\nRuns the group.\n.PP\nTo run it twice:\n.PP\n.RS 4\n.nf\n"
                              "skelda grp run a\nskelda grp run a\n.fi\n.RE\n.PP\nThat is all.\n"));
  // Own flags sorted with help, then the inherited ones.
  EXPECT_THAT(page, HasSubstr(".SH OPTIONS\n.TP\n\\fB\\-\\-all\\fR\nRun every group\n"
                              ".TP\n\\fB\\-\\-count\\fR=\\fIint\\fR\nHow many times (default 5)\n"
                              ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nhelp for run\n"
                              ".TP\n\\fB\\-m\\fR, \\fB\\-\\-mode\\fR=\\fIstring\\fR\nHow to run\n"
                              ".SH OPTIONS INHERITED FROM PARENT COMMANDS\n.TP\n"
                              "\\fB\\-o\\fR, \\fB\\-\\-output\\-format\\fR=\\fIstring\\fR\n"));
  // The example's continuation lines keep their indentation; a leading dot is not a request.
  EXPECT_THAT(page,
              HasSubstr(".SH EXAMPLE\n.RS 4\n.nf\n# first\nskelda grp run a \\e\n  \\-\\-all\n\\&.dotted\n.fi\n"));
  EXPECT_THAT(page, HasSubstr(".SH EXIT STATUS\n.TP\n.B 0\n"));
  EXPECT_THAT(page, HasSubstr(".TP\n.B 1\n"));
  // `run` has no children, so its parent is the only reference and no comma follows.
  EXPECT_THAT(page, HasSubstr(".SH SEE ALSO\n\\fBskelda\\-grp\\fP(1)\n"));
}

TEST(ManPageTest, GroupPageListsItsCommandsButNotHiddenOnes) {
  Tree t;
  std::string page = ManPage(*t.root->FindChild("grp"), "skelda 1.2.3");
  EXPECT_THAT(page, HasSubstr(".SH SYNOPSIS\n\\fBskelda grp\\fR \\fIcommand\\fR [flags]\n"));
  EXPECT_THAT(page, HasSubstr("Aliases: g.\n"));
  EXPECT_THAT(page, HasSubstr(".SH COMMANDS\n.TP\n\\fBskelda\\-grp\\-run\\fP(1)\nRun a group\n"));
  // The parent comes first, then the children, with a comma after each reference but the last.
  EXPECT_THAT(page, HasSubstr(".SH SEE ALSO\n\\fBskelda\\fP(1),\n\\fBskelda\\-grp\\-run\\fP(1)\n"));
  EXPECT_THAT(page, Not(HasSubstr("secret")));
  // The group has no example text, so the heading must be absent too, not left with an empty body.
  EXPECT_THAT(page, Not(HasSubstr(".SH EXAMPLE")));
}

TEST(CommandListTest, RowsOfRunnableCommandsAndTheMarkers) {
  Tree t;
  std::string list = CommandList(*t.root);
  EXPECT_THAT(list, HasSubstr("| `skelda grp run [NAME]` | Run a group |\n"));
  EXPECT_THAT(list, HasSubstr("| `skelda completion bash` |"));
  // The closing backtick matters: the row for `skelda grp run [NAME]` also contains "skelda grp",
  // but not followed by a backtick.
  EXPECT_THAT(list, Not(HasSubstr("`skelda grp`")));
  EXPECT_THAT(list, Not(HasSubstr("secret")));

  std::string doc = std::string("intro\n") + kListBegin + "\nold\n" + kListEnd + "\nrest\n";
  auto updated = ReplaceCommandList(doc, "new\n");
  ASSERT_TRUE(updated.ok());
  // Full equality shows that the old list is gone while both markers and the text around them are
  // unchanged.
  EXPECT_EQ(*updated, std::string("intro\n") + kListBegin + "\nnew\n" + kListEnd + "\nrest\n");
  EXPECT_FALSE(ReplaceCommandList("no markers\n", "new\n").ok());
}

}  // namespace
}  // namespace skelda::docs
