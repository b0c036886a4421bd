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
// `silent`, when given, is set when the bus let the lookup's time (2 s) pass without an answer:
// libsecret would then only wait on the same bus again.
std::optional<std::string> BusLookupSecret(const std::string& bus_address, std::string_view service,
                                           std::string_view user, bool* silent = nullptr);

// One message of the bus wire, as the lookup reads it.
struct BusMessage {
  uint8_t type = 0;  // 2: a method's return, 3: an error
  uint32_t reply_serial = 0;
  std::string signature;
  std::string body;
};

enum class BusDecode { kMessage, kNeedMore, kRefused };

// Decodes the message at the start of `in` (little-endian, protocol 1, the header fields these
// replies carry): kNeedMore until all of it is there, kRefused for anything else. `used` is the
// length of a decoded message.
BusDecode DecodeBusMessage(std::string_view in, BusMessage& out, size_t& used);

// The bodies of the three replies the lookup reads: OpenSession's session path, SearchItems's
// unlocked items, and GetSecrets's secret of `item`. Nothing for any other message.
std::optional<std::string> BusSessionPath(const BusMessage& reply);
std::optional<std::vector<std::string>> BusUnlockedItems(const BusMessage& reply);
std::optional<std::string> BusSecretOf(const BusMessage& reply, std::string_view item);

// D-Bus address pieces, shared with the libsecret side: the parts of a list split at `sep`
// (entries at ';', parameters at ','), and a parameter value with its %XX escapes decoded.
std::vector<std::string_view> SplitBusList(std::string_view s, char sep);
std::string UnescapeBusValue(std::string_view v);

}  // namespace skelda::store
