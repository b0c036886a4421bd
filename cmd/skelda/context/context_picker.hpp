// The context picker: lets the user choose one of the stored credentials.
#pragma once

#include <string>

#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"

namespace skelda::cmd::context {

// The chosen credential's name. Without a terminal it fails at once, naming the argument to pass;
// a configuration that cannot be read, an aborted list and an empty choice are errors too.
Result<std::string> GetActiveContextFromUser(cmd::CommandEnv& ctx);

}  // namespace skelda::cmd::context
