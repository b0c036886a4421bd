// Quote: a text in double quotes with escapes, as messages show foreign input (%q).
#pragma once

#include <string>
#include <string_view>

namespace skelda {

std::string Quote(std::string_view s);

}  // namespace skelda
