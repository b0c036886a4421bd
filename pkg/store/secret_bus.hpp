// Reading a stored secret from the Secret Service by speaking D-Bus on the session bus socket
// ourselves. libsecret brings GLib, GIO and its own session set-up, about 25 ms on every start;
// the call nearly every run makes, reading the encryption key that is already stored and
// unlocked, costs four small messages. Anything else (no such secret, a locked collection that
// needs a prompt, an address we do not dial, any error) is left to libsecret.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelda::store {

// The secret stored with the attributes service=`service` and username=`user`, when the bus at
// `bus_address` (as FindSessionBus gives it) answers with an unlocked one; otherwise nothing.
std::optional<std::string> BusLookupSecret(const std::string& bus_address, std::string_view service,
                                           std::string_view user);

// D-Bus address pieces, shared with the libsecret side: the parts of a list split at `sep`
// (entries at ';', parameters at ','), and a parameter value with its %XX escapes decoded.
std::vector<std::string_view> SplitBusList(std::string_view s, char sep);
std::string UnescapeBusValue(std::string_view v);

}  // namespace skelda::store
