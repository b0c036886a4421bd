// Where a JSON string or value ends in a text, without parsing it: for code that edits or redacts
// JSON while keeping every other byte as it was. Works on cut-short and malformed text too (the
// end of the text is then the end).
#pragma once

#include <cstddef>
#include <string_view>

namespace skelda::core {

// The index just past the string whose opening quote is at `start`.
size_t JsonStringEnd(std::string_view text, size_t start);
// The index just past the value that starts at `start`: a string, a whole object or array (strings
// inside skipped), or a bare number or literal.
size_t JsonValueEnd(std::string_view text, size_t start);
// The index of the first character at or after `start` that is no JSON white space.
size_t JsonSkipSpace(std::string_view text, size_t start);

}  // namespace skelda::core
