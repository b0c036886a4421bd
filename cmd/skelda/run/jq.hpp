// --jq: a jq expression applied to a command's JSON output, through the packaged jq library
// (libjq.so.1) loaded with dlopen only when the flag is given, so no other command pays for it.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::cmd {

struct CommandEnv;

class JqFilter {
 public:
  // Loads the library (once per process) and compiles `expression`: a bad expression, or no
  // library, is an error naming it.
  static Result<std::shared_ptr<const JqFilter>> Compile(const std::string& expression);
  ~JqFilter();
  JqFilter(const JqFilter&) = delete;
  JqFilter& operator=(const JqFilter&) = delete;

  // Runs the filter over the JSON document `input` and writes each result on a line of its own:
  // a string as its text (control characters escaped, line breaks and tabs kept), anything else as
  // JSON the way -o json writes it. Empty input gives no output; input that is no JSON, or a
  // filter that fails on it, is an error.
  Status Apply(std::string_view input, std::ostream& out) const;

 private:
  JqFilter() = default;
  struct State;
  std::unique_ptr<State> state_;
};

// With a filter in `ctx.jq`: `print` writes -o json output into a buffer (a context like `ctx` with
// format "json" and no filter), and the buffer goes through the filter to ctx's standard output.
// Without one, `print` runs on `ctx` itself.
Status PrintFiltered(CommandEnv& ctx, const std::function<Status(CommandEnv&)>& print);

}  // namespace skelda::cmd
