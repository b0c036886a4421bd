// Configuration items addressed by dotted paths ("credentials.username"): the walk over the
// configuration records with case-insensitive segments, and the canonical names it collects.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd::context {

// What a walk has reached: a record (the configuration, one credential), the credential list,
// one text field or one flag (set from "true" or "false").
using ItemValue =
    std::variant<store::SkeldaConfig*, store::Credential*, std::vector<store::Credential>*, std::string*, bool*>;

// The path split at every ".", empty segments kept.
std::vector<std::string> SplitItemPath(std::string_view path);
std::string JoinItemPath(const std::vector<std::string>& segments);

// Case-insensitive comparison by simple Unicode case folding.
bool EqualFold(std::string_view a, std::string_view b);

// A path whose first segment is "credentials" (any case) addresses the credential named `name`
// (or, when it is empty, the current one) and then its fields; any other path the configuration
// record itself. `canonical` receives the field names matched so far, also on failure.
Result<ItemValue> GetValueFromConfig(store::SkeldaConfig& config, const std::vector<std::string>& segments,
                                     const std::string& name, std::vector<std::string>* canonical);
Status SetValueInConfig(store::SkeldaConfig& config, const std::vector<std::string>& segments, const std::string& name,
                        const std::string& value, std::vector<std::string>* canonical);
Status DeleteValueInConfig(store::SkeldaConfig& config, const std::vector<std::string>& segments,
                           const std::string& name, std::vector<std::string>* canonical);

// The walks below one value. No segments: the value itself (get) or no change (set, delete).
Result<ItemValue> GetNestedValue(ItemValue value, const std::vector<std::string>& segments,
                                 std::vector<std::string>* canonical);
Status SetNestedValue(ItemValue value, const std::vector<std::string>& segments, const std::string& text,
                      std::vector<std::string>* canonical);
Status DeleteNestedValue(ItemValue value, const std::vector<std::string>& segments,
                         std::vector<std::string>* canonical);

// At least two canonical segments, ending in Credentials and Password (any case).
bool IsCredentialsPassword(const std::vector<std::string>& canonical);

// The stored (encrypted) form of a password, with the key from `secrets` (generated first when
// it holds none).
Result<std::string> EncryptPassword(store::KeyringProvider& secrets, std::string_view plain);

}  // namespace skelda::cmd::context
