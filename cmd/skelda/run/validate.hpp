// Validation rules for the values typed into forms (and a few flag values).
#pragma once

#include <string_view>

#include "cli/command.hpp"
#include "core/result.hpp"
#include "core/text.hpp"
#include "cmd/skelda/session/server_address.hpp"  // ValidateURL, HasUserInfo, HasUrlScheme

namespace skelda::cmd {

// Yes/no checks; the calling form supplies its own message.
bool ValidateUserName(std::string_view text);
bool ValidateEmail(std::string_view text);
bool ValidateFL(std::string_view text);
bool ValidateTagName(std::string_view text);
bool ValidateProjectName(std::string_view text);
bool ValidateRegistryName(std::string_view text);

// Checks with their own message.
// The strength rule, for a password being chosen for a new user account.
Status ValidatePassword(std::string_view text);
// A password of an existing account or of an outside service: it must only hold something
// other than spaces (the service, not this client, decides what it accepts).
Status ValidateGivenPassword(std::string_view text);
Status ValidateStorageLimit(std::string_view text);

// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Flags whose values name local files: a path is any bytes, not text.
inline constexpr std::string_view kPathFlags[] = {"config", "file"};

// Every flag value given on the command line (path flags aside) and every positional argument
// must be UTF-8: they become names, patterns, sizes and dates in request bodies, where an invalid
// byte would be changed into U+FFFD on the way (or refused by the encoder). The error names the
// flag, or shows the argument escaped; a flag's value is not shown, as it may be a secret.
Status CheckTextIsUtf8(const cli::Invocation& inv);

// Leading and trailing white space (ASCII and Unicode spaces) removed.
using core::TrimSpace;

}  // namespace skelda::cmd
