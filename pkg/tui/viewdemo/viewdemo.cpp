// skelda-viewdemo: runs one view from its arguments and prints what it returned.
//
//   skelda-viewdemo select CONSTRUCT ITEM...         the final model: choice= and aborted=
//   skelda-viewdemo count N CONSTRUCT                the same with items item-1 .. item-N
//   skelda-viewdemo returned CONSTRUCT MESSAGE ITEM...  the returned result: choice= or error=
//   skelda-viewdemo channel CONSTRUCT LABEL=VALUE... the channel result sent from a picker task
//   skelda-viewdemo form                             a two-page form with validation and a mask
//   skelda-viewdemo password                         a password read with echo off: its length
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "tui/form.hpp"
#include "tui/choice.hpp"
#include "tui/selection.hpp"
#include "tui/password.hpp"

namespace {

using namespace skelda;
namespace sel = skelda::tui::selection;
namespace form = skelda::tui::form;

// Runs one interactive view per process, chosen by the first argument, and reports the outcome as
// key=value lines on stdout. main checks the argument count for each mode, then hands over to a
// function that builds the view's input, runs it on the shared system streams and returns the exit
// code. That code is 0 when a result was printed, 1 when the view failed and 2 for wrong usage.
// Failures that carry an Error come through here as one error= line; channel mode returns 1
// without one.
int Fail(const Error& e) {
  std::cout << "error=" << e.Text() << "\n";
  return 1;
}

int Select(IOStreams& io, const std::string& construct, const std::vector<std::string>& labels) {
  std::vector<sel::Item> items;
  for (const auto& l : labels) items.push_back(sel::Item{l});
  auto m = sel::Run(io, sel::NewModel(std::move(items), construct));
  if (!m.ok()) return Fail(m.error());
  std::cout << "choice=" << m->choice << "\naborted=" << (m->aborted ? "true" : "false") << "\n";
  return 0;
}

int Channel(IOStreams& io, const std::string& construct, const std::vector<std::string>& args) {
  std::vector<std::pair<std::string, std::string>> records;
  for (const auto& a : args) {
    // Splits at the first '=' only: "a=b=c" gives label "a" and value "b=c". Without a '=' the
    // whole argument is the label and the value is empty.
    auto eq = a.find('=');
    records.emplace_back(a.substr(0, eq), eq == std::string::npos ? "" : a.substr(eq + 1));
  }
  auto v = sel::ChooseValue(io, records, construct);
  if (!v) return 1;  // the view has printed what went wrong
  // A result that holds no value prints an empty value= and still exits with 0.
  std::cout << "value=" << v->value_or("") << "\n";
  return 0;
}

int Form(IOStreams& io) {
  // The fields write through pointers to these locals, so they must stay alive until Run returns.
  // "http" is the kind set before the form starts.
  std::string name, password, extra;
  bool more = false;
  std::string kind = "http";
  // The hide function captures `more` by reference, so it reads the current answer each time it is
  // called. While `more` is false the Extra page is hidden.
  Status s =
      form::Form(form::Group(form::Input("Name")
                                 .Description("Your name")
                                 .Placeholder("alice")
                                 .Value(&name)
                                 .Validate([](const std::string& v) -> Status {
                                   if (v.empty()) return Error("name cannot be empty");
                                   return Ok();
                                 }),
                             form::Input("Password").Masked().Value(&password).Validate([](const std::string& v) -> Status {
                               // Counts bytes, not characters, so a password with non-ASCII
                               // letters reaches 8 sooner.
                               if (v.size() < 8) return Error("password is too short");
                               return Ok();
                             }),
                             form::Select<std::string>("Kind").Options(form::NewOptions({"http", "slack"})).Value(&kind),
                             form::Confirm("More").Value(&more)),
                 form::Group(form::Input("Extra").Value(&extra)).WithHideFunc([&] { return !more; }))
          .NoTerminal("the demo values", "there is nothing to pass instead")
          .Run(io);
  if (!s.ok()) return Fail(s.error());
  std::cout << "name=" << name << "\npassword_length=" << password.size() << "\nkind=" << kind
            << "\nmore=" << (more ? "true" : "false") << "\nextra=" << extra << "\n";
  return 0;
}

int Password(IOStreams& io) {
  // Flushed by hand because the prompt has no line end and the next call waits for input.
  std::cout << "Password: " << std::flush;
  auto pw = tui::term::ReadPassword(io);
  // The Enter typed with echo off does not move the cursor, so the line is ended here, before
  // either the error or the length is printed.
  std::cout << "\n";
  if (!pw.ok()) return Fail(pw.error());
  std::cout << "password_length=" << pw->size() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  IOStreams& io = IOStreams::System();
  auto usage = [] {
    std::cerr << "usage: skelda-viewdemo select|count|returned|channel|form|password ...\n";
    return 2;
  };
  // Must come before args[0] is read.
  if (args.empty()) return usage();
  const std::string mode = args[0];
  // With a construct but no items the range is empty, and the view is run with an empty list.
  if (mode == "select" && args.size() >= 2) return Select(io, args[1], {args.begin() + 2, args.end()});
  if (mode == "count" && args.size() == 3) {
    std::vector<std::string> labels;
    // Labels count from 1: N = 3 gives item-1, item-2 and item-3, and N = 0 gives none.
    for (int i = 1; i <= std::stoi(args[1]); ++i) labels.push_back("item-" + std::to_string(i));
    return Select(io, args[2], labels);
  }
  if (mode == "returned" && args.size() >= 3) {
    auto r = sel::RunReturnedResult(io, {args.begin() + 3, args.end()}, args[1], args[2]);
    if (!r.ok()) return Fail(r.error());
    std::cout << "choice=" << *r << "\n";
    return 0;
  }
  if (mode == "channel" && args.size() >= 2) return Channel(io, args[1], {args.begin() + 2, args.end()});
  if (mode == "form") return Form(io);
  if (mode == "password") return Password(io);
  // Reached for an unknown mode and also for a known one with the wrong number of arguments.
  return usage();
}
