// The preheat instance picker: lists every instance and lets the user choose one by name.
#pragma once

#include <string>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::instance {

inline constexpr char kNoInstanceSelected[] = "no instance selected";

// The chosen instance's name. Without a terminal it fails before any request, naming the argument
// to pass; a failed listing ends it with that error, and leaving without a choice is an error.
Result<std::string> GetInstanceFromUser(const cmd::CommandContext& ctx);

}  // namespace skelda::cmd::instance
