// The immutable tag rule create form.
#include "cmd/skelda/tag/immutable_create_view.hpp"

#include <vector>

#include "tui/form.hpp"

namespace skelda::cmd::tag {

namespace form = tui::form;

namespace {

// Collects and checks the two selectors of a new immutable rule. CreateImmutableView binds a form
// to the caller's view, with a check for empty input on each field; ValidateCreate applies
// matching rules to values that came from flags. Both work with the same four decoration strings,
// so a new option has to be added in both places.
constexpr char kDescription[] = "Enter multiple comma separated repos,repo*,or **";

Status NotEmptyDecoration(const std::string& v) {
  if (v.empty()) return Error("decoration cannot be empty");
  return Ok();
}
Status NotEmptyPattern(const std::string& v) {
  if (v.empty()) return Error("pattern cannot be empty");
  return Ok();
}

// With flag "tag-decoration" and value "foo" the error reads: --tag-decoration must be matches or
// excludes, not "foo". The comparison is exact, including case.
Status OneOf(const std::string& flag, const std::string& value, const char* a, const char* b) {
  if (value == a || value == b) return Ok();
  return Error("--" + flag + " must be " + a + " or " + b + ", not \"" + value + "\"");
}

// The user sees the same two words for repositories and tags, but the stored values differ:
// "matching" stores "repoMatches" for one and "matches" for the other.
std::vector<form::Option<std::string>> Options(const char* matching, const char* excluding) {
  std::vector<form::Option<std::string>> options;
  options.emplace_back("matching", matching);
  options.emplace_back("excluding", excluding);
  return options;
}

}  // namespace

Status ValidateCreate(const CreateView& view) {
  SKELDA_TRY(OneOf("repo-decoration", view.scope_selectors.decoration, "repoMatches", "repoExcludes"));
  if (view.scope_selectors.pattern.empty()) return Error("--repo-list cannot be empty");
  SKELDA_TRY(OneOf("tag-decoration", view.tag_selectors.decoration, "matches", "excludes"));
  if (view.tag_selectors.pattern.empty()) return Error("--tag-list cannot be empty");
  return Ok();
}

Status CreateImmutableView(IOStreams& io, CreateView& view) {
  return form::Form(form::Group(form::Select<std::string>("\nFor the repositories\n")
                                    .Options(Options("repoMatches", "repoExcludes"))
                                    .Value(&view.scope_selectors.decoration)
                                    .Validate(NotEmptyDecoration),
                                form::Input("List of repositories")
                                    .Description(kDescription)
                                    .Value(&view.scope_selectors.pattern)
                                    .Validate(NotEmptyPattern),
                                form::Select<std::string>("Tags\n")
                                    .Options(Options("matches", "excludes"))
                                    .Value(&view.tag_selectors.decoration)
                                    .Validate(NotEmptyDecoration),
                                form::Input("List of Tags")
                                    .Description(kDescription)
                                    .Value(&view.tag_selectors.pattern)
                                    .Validate(NotEmptyPattern)))
      .NoTerminal("the immutable rule's values", kCreateFlags)
      .Run(io);
}

}  // namespace skelda::cmd::tag
