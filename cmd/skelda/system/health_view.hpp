// The `health` view: the overall status line and one coloured row per component.
#pragma once

#include <string>
#include <string_view>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/health.hpp"

namespace skelda::cmd::system {

// "healthy" in green, any other text (the empty one too) in red, whether or not the output is a
// terminal. Control characters of the text are shown escaped.
std::string ColorStatus(std::string_view status);

// "Skelda Health Status: <status>" and the table of components (name, status) in the server's
// order. A table that cannot be drawn prints "Error running program: <error>" and ends the
// process with status 1.
Status PrintHealthStatus(IOStreams& io, const sdk::models::OverallHealthStatus& status);

}  // namespace skelda::cmd::system
