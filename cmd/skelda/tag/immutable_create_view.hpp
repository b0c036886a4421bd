// The immutable tag rule create form: which repositories, which tags.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::tag {

struct Selector {
  std::string decoration;
  std::string pattern;
};

struct CreateView {
  Selector scope_selectors;  // decoration "repoMatches" or "repoExcludes"
  Selector tag_selectors;    // decoration "matches" or "excludes"
};

// The flags that stand in for the form without a terminal.
inline constexpr char kCreateFlags[] = "pass --repo-decoration, --repo-list, --tag-decoration and --tag-list";

// The rule as the form would accept it: both decorations among the form's options, both patterns
// given. Names the flag that is wrong.
Status ValidateCreate(const CreateView& view);

// Edits `view` in place (its values are the initial ones). Returns the form's abort or terminal
// error.
Status CreateImmutableView(IOStreams& io, CreateView& view);

}  // namespace skelda::cmd::tag
