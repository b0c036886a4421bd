// The tag-name form: one text input "Tag Name".
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::artifact {

// The field's check: not blank, then the tag-name format.
Status ValidateTagNameInput(const std::string& name);

// Fills `name` with the text as typed; returns the form's abort or terminal error.
Status CreateTagView(IOStreams& io, std::string& name);

}  // namespace skelda::cmd::artifact
