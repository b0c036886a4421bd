// The HTTP trace: each exchange of the transport (request, answer or failure, time taken) printed
// for a person debugging, with every secret replaced by "[redacted]". It is an ExchangeObserver of
// the transport, so the transport itself knows nothing of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

// The variable that asks for the trace: "api", alone or in a comma-separated list.
inline constexpr const char* kDebugVariable = "SKELDA_DEBUG";
// Bodies are shown up to this many bytes.
inline constexpr size_t kTraceBodyBytes = 4096;
inline constexpr std::string_view kRedacted = "[redacted]";

// Whether `env`'s SKELDA_DEBUG names "api".
bool TraceWanted(const Env& env);

// An observer that writes each exchange to standard error as one block (lines "> " for the
// request, "< " for the answer), whole even when requests run side by side.
ExchangeObserver TraceToStderr();

// "Not Found" for 404; empty for a status it does not know.
std::string_view ReasonPhrase(int status);

// One exchange as the trace prints it.
std::string TraceText(const ExchangeRecord& exchange);

// Whether a header's value is a secret: Authorization, Proxy-Authorization, Cookie, Set-Cookie, and
// any name holding "token", "secret", "password" or "api-key".
bool SecretHeader(std::string_view name);
// Whether a JSON field or query parameter of this name holds a secret: its name holds "password",
// "secret" or "token" (any case).
bool SecretField(std::string_view name);
// The URL with its user information and the values of secret query parameters redacted.
std::string RedactUrl(std::string_view url);
// JSON text (also cut short or malformed) with the value of every secret field redacted; the rest
// is kept byte for byte.
std::string RedactJson(std::string_view text);

}  // namespace skelda::sdk::client
