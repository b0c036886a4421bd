// The tag-name form.
#include "cmd/skelda/artifact/tags_create_view.hpp"

#include "cmd/skelda/run/validate.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::artifact {

namespace form = tui::form;

// Asks for a tag name in a one-field form that runs this check on the input. Trimming serves the
// blank test only; the format test sees the untrimmed text.
Status ValidateTagNameInput(const std::string& name) {
  if (cmd::TrimSpace(name).empty()) return Error("tag name cannot be empty or only spaces");
  if (!cmd::ValidateTagName(name)) return Error("please enter the correct tag name format");
  return Ok();
}

// The field writes through `&name`, so the caller's string receives the input.
Status CreateTagView(IOStreams& io, std::string& name) {
  return form::Form(form::Group(form::Input("Tag Name").Value(&name).Validate(ValidateTagNameInput)))
      .NoTerminal("the tag name", "pass it as the second argument")
      .Run(io);
}

}  // namespace skelda::cmd::artifact
