// Form state without a terminal: validation, masking, suggestions, pages and their conditions.
#include "tui/form.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::tui::form {
namespace {

// Drives forms without a terminal. The tests build a Form over local variables, call Start, feed
// byte strings through ParseKeys into HandleKey, and then look at the bound variables, the current
// page and field, or the drawn View with its escape sequences taken out. Bound pointers and
// lambdas refer to those locals, so the locals are declared before the form and must outlive it.
// Start has to come before the first key, because it puts the focus on a field. One test calls Run
// instead, on string streams, to cover the path where no terminal is present.
term::Key K(std::string_view bytes) { return term::ParseKeys(bytes, true).keys.at(0); }

// The bytes are parsed in one go with flush on, so a lone ESC at the end counts as the esc key. An
// escape sequence must therefore stay within one call: ESC in one call and "[Z" in the next would
// abort the form instead of moving back.
void Type(Form& f, std::string_view bytes) {
  for (const auto& k : term::ParseKeys(bytes, true).keys) f.HandleKey(k);
}

std::string Plain(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b') {
      ++i;
      // '[' lies in the final-byte range 0x40 to 0x7E itself, so it is excluded or the scan would
      // stop on it at once. For "\x1b[1mHi" the scan ends on 'm', the outer loop steps past it and
      // "Hi" is left.
      if (i < s.size() && s[i] == '[')
        while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E && s[i] != '[')) ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

Status NotEmpty(const std::string& v) {
  if (v.empty()) return Error("name cannot be empty");
  return Ok();
}

TEST(Form, ValidationMessageBlocksUntilFixed) {
  std::string name, other;
  Form f(Group(Input("Name").Value(&name).Validate(NotEmpty), Input("Other").Value(&other)));
  f.Start();
  Type(f, "\r");
  EXPECT_EQ(f.CurrentField(), 0);  // blocked
  EXPECT_NE(Plain(f.View()).find("* name cannot be empty"), std::string::npos);
  // Tab goes through the same check as enter and cannot be used to slip past a wrong field.
  Type(f, "\t");
  EXPECT_EQ(f.CurrentField(), 0);
  Type(f, "x");  // the shown message follows the typed text
  EXPECT_EQ(Plain(f.View()).find("cannot be empty"), std::string::npos);
  // Backspace empties the text again. The field was checked earlier, so the message returns with
  // the edit, without another enter.
  Type(f, "\x7f");
  EXPECT_NE(Plain(f.View()).find("cannot be empty"), std::string::npos);
  Type(f, "ab\r");
  EXPECT_EQ(f.CurrentField(), 1);
  EXPECT_EQ(name, "ab");
  Type(f, "\r");
  EXPECT_TRUE(f.Done());
  EXPECT_FALSE(f.Aborted());
}

TEST(Form, ValidatorSeesTheRawText) {
  std::string seen;
  Form f(Group(Input("A").Validate([&](const std::string& v) {
    seen = v;
    return Ok();
  })));
  f.Start();
  // The spaces at both ends must reach the validator untrimmed.
  Type(f, "  a b \r");
  EXPECT_EQ(seen, "  a b ");
}

TEST(Form, SubmittingAPageChecksEveryField) {
  // A field left with shift+tab, never checked, still blocks the page when it is wrong.
  std::string a, b;
  Form p(Group(Input("A").Value(&a), Input("B").Value(&b).Validate(NotEmpty)));
  p.Start();
  // Enter leaves A, which has no validator, and shift+tab goes back from B without running B's
  // check.
  Type(p, "\r\x1b[Z");
  EXPECT_EQ(p.CurrentField(), 0);
  Type(p, "\r");
  EXPECT_EQ(p.CurrentField(), 1);
  EXPECT_EQ(Plain(p.View()).find("cannot be empty"), std::string::npos);  // not checked yet
  // B is the last field, so this enter tries to submit the page and runs its check for the first
  // time.
  Type(p, "\r");
  EXPECT_FALSE(p.Done());
  EXPECT_NE(Plain(p.View()).find("cannot be empty"), std::string::npos);

  // Nothing was typed into the form above, so `a` is still empty and this form starts with an
  // empty A.
  Form f(Group(Input("A").Value(&a).Validate(NotEmpty), Input("B").Value(&b)));
  f.Start();
  Type(f, "\x1b[Z");  // shift+tab on the first field: nowhere to go
  EXPECT_EQ(f.CurrentField(), 0);
  // The enter matters here: it runs A's check once, which passes, and from then on edits to A are
  // validated at once.
  Type(f, "x\r");
  Type(f, "\x1b[Z");   // back to A
  Type(f, "\x7f");     // a checked field shows its message as soon as it is wrong again
  EXPECT_NE(Plain(f.View()).find("cannot be empty"), std::string::npos);
  f.HandleKey(K("\x1b[B"));  // down: an input ignores it
  EXPECT_EQ(f.CurrentField(), 0);
  Type(f, "\r");
  EXPECT_EQ(f.CurrentField(), 0);
  EXPECT_FALSE(f.Done());
}

TEST(Form, MaskedTextNeverDrawn) {
  std::string pw;
  Form f(Group(Input("Password").Masked().Value(&pw)));
  f.Start();
  // "Ä" is two bytes in UTF-8 but arrives as one key, so the text has seven characters in eight
  // bytes.
  Type(f, "s3cr3tÄ");
  EXPECT_EQ(pw, "s3cr3tÄ");
  const std::string view = Plain(f.View());
  EXPECT_EQ(view.find("s3cr3t"), std::string::npos);
  EXPECT_NE(view.find("*******"), std::string::npos);  // one mask per character
  Type(f, "\r");
  EXPECT_EQ(Plain(f.View()).find("s3cr"), std::string::npos);
}

TEST(Form, PlaceholderAndSuggestionFollowOtherFields) {
  std::string user, name;
  Form f(Group(Input("User").Value(&user),
               Input("Name")
                   .Value(&name)
                   .PlaceholderFunc([&] { return user + "@host"; })
                   .SuggestionFunc([&] { return user + "@host"; })));
  f.Start();
  Type(f, "bob\r");
  // `user` was written while it was typed, so the function reads "bob" when the field is drawn.
  EXPECT_NE(Plain(f.View()).find("> bob@host"), std::string::npos);  // placeholder
  EXPECT_NE(Plain(f.View()).find("tab accept suggestion"), std::string::npos);
  // Empty text is the start of any suggestion, so tab fills in the whole of it.
  Type(f, "\t");
  EXPECT_EQ(name, "bob@host");
  EXPECT_EQ(f.CurrentField(), 1);  // tab accepted, did not move
  Type(f, "\t");  // nothing left to complete: tab moves on (here: submits)
  EXPECT_TRUE(f.Done());

  // A typed prefix is completed; text that is not a prefix is left alone.
  std::string v;
  Form g(Group(Input("X").Value(&v).Suggestion("library")));
  g.Start();
  Type(g, "lib\t");
  EXPECT_EQ(v, "library");
  // Two backspaces turn "library" into "libra" and "zz" makes it "librazz". That is no longer the
  // start of "library", so tab completes nothing and submits the only field.
  Type(g, "\x7f\x7fzz\t");
  EXPECT_EQ(v, "librazz");
  EXPECT_TRUE(g.Done());
}

TEST(Form, EditingKeysWorkOnCharacters) {
  struct Case {
    std::string initial, keys, want;
  } cases[] = {
      {"", "héllo\x7f\x7f", "hél"},
      {"", "界a\x1b[D\x1b[D\x7f", "界a"},    // backspace at the start does nothing
      {"", "界a\x1b[D\x7f", "a"},           // removes all bytes of the wide character
      {"abc", "\x1b[HX", "Xabc"},           // initial value, home, insert
      {"abc", "\x1b[H\x1b[3~", "bc"},       // delete
      {"abc", "\x1b[D\x0b", "ab"},          // ctrl+k
      {"foo bar", "\x17", "foo "},          // ctrl+w
      {"foo bar", "\x15", ""},              // ctrl+u
  };
  for (const auto& c : cases) {
    std::string v = c.initial;
    // Value reads `v` when it is called, so the initial text must be in place before the form is
    // built. The cursor starts at its end, which the ctrl+w and ctrl+k cases depend on.
    Form f(Group(Input("X").Value(&v)));
    f.Start();
    Type(f, c.keys);
    EXPECT_EQ(v, c.want) << testing::PrintToString(c.keys);
  }
}

TEST(Form, HiddenPagesAreSkippedBothWays) {
  bool proxy = false;
  int64_t registry = 0;
  std::string last;
  Form f(Group(Confirm("Proxy Cache").Value(&proxy)),
         Group(Select<int64_t>("Registry ID")
                   .Options({Option<int64_t>("hub", 3), Option<int64_t>("quay", 7)})
                   .Value(&registry))
             .WithHideFunc([&] { return !proxy; }),
         Group(Input("Last").Value(&last)));
  f.Start();
  // Enter keeps the initial false, so the hide condition holds and page 1 is passed over.
  Type(f, "\r");  // "No"
  EXPECT_EQ(f.CurrentGroup(), 2);
  // A select writes its option when it gets the focus, and this one never did.
  EXPECT_EQ(registry, 0);  // a hidden select writes nothing
  Type(f, "\x1b[Z");
  EXPECT_EQ(f.CurrentGroup(), 0);
  // The answer is stored before the form moves on, so the hide condition already sees true and
  // page 1 is shown.
  Type(f, "y");  // answers and moves on
  EXPECT_TRUE(proxy);
  EXPECT_EQ(f.CurrentGroup(), 1);
  // The bound 0 matches neither 3 nor 7, so the cursor rests on the first option and focusing
  // writes 3.
  EXPECT_EQ(registry, 3);  // the option under the cursor
  Type(f, "j");
  EXPECT_EQ(registry, 7);
  // The view counts pages from one, while CurrentGroup counts from zero.
  EXPECT_NE(Plain(f.View()).find("2/3"), std::string::npos);
  Type(f, "\r\r");
  EXPECT_TRUE(f.Done());
}

TEST(Form, SelectStartsOnTheBoundValueAndValidates) {
  std::string type = "slack";
  Form f(Group(Select<std::string>("Notify Type").Options(NewOptions({"http", "slack"})).Value(&type)));
  f.Start();
  EXPECT_NE(Plain(f.View()).find("> slack"), std::string::npos);
  // "k" moves up from "slack" and writes "http" at once; enter only submits.
  Type(f, "k\r");
  EXPECT_EQ(type, "http");

  int64_t id = 0;
  // With no options there is nothing to write, so `id` stays 0 and the validator is given that
  // bound value.
  Form g(Group(Select<int64_t>("Registry ID").Value(&id).Validate([](const int64_t& v) {
    return v == 0 ? Status(Error("registry ID cannot be empty")) : Ok();
  })));
  g.Start();
  Type(g, "\r");
  EXPECT_FALSE(g.Done());
  EXPECT_NE(Plain(g.View()).find("* registry ID cannot be empty"), std::string::npos);
}

TEST(Form, MultiSelectTogglesAndRequiresOne) {
  std::vector<std::string> events = {"PUSH_ARTIFACT"};
  Form f(Group(MultiSelect<std::string>("Select Event Types")
                   .Options(NewOptions({"DELETE_ARTIFACT", "PULL_ARTIFACT", "PUSH_ARTIFACT"}))
                   .Value(&events)
                   .Validate([](const std::vector<std::string>& v) {
                     return v.empty() ? Status(Error("please select at least one event type")) : Ok();
                   })));
  f.Start();
  EXPECT_NE(Plain(f.View()).find("[•] PUSH_ARTIFACT"), std::string::npos);
  // The cursor starts on the first option, not on the chosen one, so "j" reaches PULL_ARTIFACT.
  // The result is in option order, not in the order of choosing.
  Type(f, "jx");
  EXPECT_EQ(events, (std::vector<std::string>{"PULL_ARTIFACT", "PUSH_ARTIFACT"}));
  Type(f, "x");
  // The space toggles just as "x" does and clears PUSH_ARTIFACT, the last one chosen.
  Type(f, "j ");
  EXPECT_TRUE(events.empty());
  Type(f, "\r");
  EXPECT_FALSE(f.Done());
  EXPECT_NE(Plain(f.View()).find("please select at least one event type"), std::string::npos);
  // "g" jumps from the third option back to the first, which the space then chooses.
  Type(f, "g \r");
  EXPECT_EQ(events, (std::vector<std::string>{"DELETE_ARTIFACT"}));
  EXPECT_TRUE(f.Done());
}

TEST(Form, ConfirmKeysAndLabels) {
  bool expires = true;
  Form f(Group(Confirm("Expires").Affirmative("Date").Negative("Never").Value(&expires)));
  f.Start();
  const std::string view = Plain(f.View());
  EXPECT_NE(view.find("Date"), std::string::npos);
  EXPECT_NE(view.find("Never"), std::string::npos);
  // The affirmative button is on the left, so right means false and "h", as left, means true.
  Type(f, "\x1b[C");
  EXPECT_FALSE(expires);
  Type(f, "h");
  EXPECT_TRUE(expires);
  // Unlike the arrows, "n" also answers the field, and as it is the only one the form is done.
  Type(f, "n");
  EXPECT_FALSE(expires);
  EXPECT_TRUE(f.Done());
}

TEST(Form, MultiLineText) {
  std::string d;
  Form f(Group(Text("Description").Value(&d), Input("Next")));
  f.Start();
  // ESC with enter is alt+enter and starts a line. Up goes from column 2 of "cd" to column 2 of
  // "ab", where "x" is added; the plain enter then leaves the field.
  Type(f, "ab\x1b\rcd\x1b[Ax\r");
  EXPECT_EQ(d, "abx\ncd");  // up keeps the column
  EXPECT_EQ(f.CurrentField(), 1);
}

TEST(Form, EscAndCtrlCAbort) {
  // The empty field would fail its validator, yet both keys still leave the form.
  for (std::string_view k : {"\x1b", "\x03"}) {
    std::string v;
    Form f(Group(Input("A").Value(&v).Validate(NotEmpty)));
    f.Start();
    Type(f, k);
    // Done is true after an abort too, so only Aborted tells it from a submitted form.
    EXPECT_TRUE(f.Done());
    EXPECT_TRUE(f.Aborted());
  }
  EXPECT_EQ(ErrUserAborted().Text(), "user aborted");
}

TEST(Form, WithoutTerminalFailsAtOnce) {
  std::istringstream in("typed\r");
  std::ostringstream out, err;
  IOStreams io{&in, &out, &err};
  bool touched = false;
  int64_t id = 5;
  Status s = Form(Group(Select<int64_t>("R").Options({Option<int64_t>("a", 1)}).Value(&id),
                        Input("U").Validate([&](const std::string&) {
                          touched = true;
                          return Ok();
                        })))
                 .NoTerminal("the user name", "pass --username")
                 .Run(io);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().Text(), "cannot ask for the user name without a terminal; pass --username");
  EXPECT_EQ(out.str(), "");
  // Nothing was read, so piped input is left for others.
  EXPECT_EQ(in.tellg(), 0);
  // Focusing the select would have written 1, so the 5 shows that the form was never started.
  EXPECT_EQ(id, 5);
  EXPECT_FALSE(touched);
}

TEST(Form, EmptyOrAllHiddenFormEndsAtOnce) {
  Form f(Group(Input("A")).WithHideFunc([] { return true; }));
  f.Start();
  EXPECT_TRUE(f.Done());
  EXPECT_FALSE(f.Aborted());
}

}  // namespace
}  // namespace skelda::tui::form
