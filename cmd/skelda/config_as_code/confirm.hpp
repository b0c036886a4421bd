// The one question apply asks on a terminal before it changes anything.
#pragma once

#include <string_view>

#include "core/iostreams.hpp"

namespace skelda::cmd::config_as_code {

// Writes `question` and reads one line: "y" or "yes" in any case goes on; anything else, or the
// end of the input, does not.
bool Confirm(IOStreams& io, std::string_view question);

}  // namespace skelda::cmd::config_as_code
