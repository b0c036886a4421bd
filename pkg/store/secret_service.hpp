// The freedesktop Secret Service (desktop keyring) through libsecret, loaded with dlopen on first use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::store {

// The session bus address this process would connect to, found without loading anything:
// DBUS_SESSION_BUS_ADDRESS of `env` when set (a unix socket path that exists, an abstract socket, the
// runtime-dir socket, or a TCP address), else $XDG_RUNTIME_DIR/bus when that socket exists.
// Of a list of addresses only the reachable ones are kept. Empty when no bus can be reached;
// autolaunch addresses never count.
std::optional<std::string> FindSessionBus(const Env& env);

// Store, look up and remove a secret identified by the attributes `service` and `username`.
// Each fails at once, without loading libsecret, when FindSessionBus finds nothing.
Status SecretServiceStore(const Env& env, std::string_view service, std::string_view user, std::string_view secret);
Result<std::string> SecretServiceLookup(const Env& env, std::string_view service, std::string_view user);
Status SecretServiceClear(const Env& env, std::string_view service, std::string_view user);

}  // namespace skelda::store
