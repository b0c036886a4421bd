// The confirmation before a user becomes a system administrator.
#pragma once

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::user {

// The answer (initially "No"); the form's abort or terminal error when it cannot complete.
Result<bool> ConfirmElevation(IOStreams& io);

}  // namespace skelda::cmd::user
