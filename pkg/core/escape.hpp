// Escaping of control characters in foreign text (server words, file contents) before it reaches
// a terminal: an escape sequence in a message must never be run by the terminal.
#pragma once

#include <string>
#include <string_view>

namespace skelda {

// Control characters (C0, DEL, C1), bidirectional overrides, line and paragraph separators and
// invalid UTF-8 bytes written as visible escapes: "\n", "\t", "\r", "\x1b", "\u009b", "\u202e".
// A backslash stays as it is; printable text, wide characters included, is unchanged. With
// `keep_layout`, line feeds and tabs stay as they are (for messages of several lines).
std::string EscapeControl(std::string_view text, bool keep_layout = false);

}  // namespace skelda
