// The encryption key of stored passwords and their AES-GCM encryption.
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/text.hpp"
#include "store/keyring.hpp"

namespace skelda::store {

inline constexpr const char* kEncryptionKeyService = "skelda-cli";
inline constexpr const char* kEncryptionKeyUser = "skelda-cli-encryption-key";

// Makes sure the store holds a key: when it has none (or an empty one) 32 random bytes are
// stored as Base64. With a file keyring that another process fills at the same moment, the
// other process's key is kept. A key made while the configuration already holds passwords
// (KeyringProvider::LoginsWithPasswords: saved under a key this store does not have) is
// announced with a warning that names those logins: they cannot be decrypted with the new key.
Status GenerateEncryptionKey(KeyringProvider& keyring);

// The decoded key (16, 24 or 32 bytes), generated first when the store has none.
Result<std::string> GetEncryptionKey(KeyringProvider& keyring);
// The stored key (decoded and checked as above), never generated: a stored password can only be
// decrypted with the key it was saved with, so a missing key is an error (kind kNotFound) naming
// the store tried.
Result<std::string> ReadEncryptionKey(KeyringProvider& keyring);

// What a user whose stored passwords were saved under another key than the one found can do.
inline constexpr const char* kOtherKeyRemedy =
    "reach the keyring that holds the key they were saved with (the desktop keyring needs the session bus of a "
    "desktop login), set SKELDA_ENCRYPTION_KEY to that key (base64 of 32 bytes), or log in again";

// Base64 (standard alphabet, = fill) of nonce (12 random bytes) | ciphertext | tag (16 bytes).
Result<std::string> Encrypt(std::string_view key, std::string_view plaintext);
// The plaintext of a text made by Encrypt under the same key.
Result<std::string> Decrypt(std::string_view key, std::string_view encrypted);

// Standard Base64 with = fill, decoded strictly (core/text.hpp).
using core::Base64Decode;
using core::Base64Encode;

}  // namespace skelda::store
