// Reading API errors: the server's own message, and a lookup's "not found".
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::cmd {

// The first server message of a declared-status API error; otherwise the error's own text.
std::string ParseSkeldaErrorMsg(const Error& err);
std::string ParseSkeldaErrorMsg(const Status& status);  // "" on success

// "<prefix>: <the server's message, else the error's text>", keeping the cause.
Error WrapServerMsg(std::string_view prefix, const Error& cause);

// A lookup of the thing `kind` called `name` that failed: when the server answered 404, the error
// "<kind> <name> not found" (of kind not found, the cause kept); otherwise `cause` as it is. For
// the answers whose 404 carries no message the client reads.
Error NotFoundAs(const Error& cause, std::string_view kind, std::string_view name);

}  // namespace skelda::cmd
