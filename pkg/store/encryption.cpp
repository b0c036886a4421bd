// Encryption key handling and AES-GCM.
#include "store/encryption.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include <nettle/gcm.h>
#include <nettle/memops.h>

#include "core/log.hpp"

namespace skelda::store {
namespace {

// Turns a password into Base64 text sealed with AES-GCM and back, and obtains the key for it from
// a keyring. Encrypt and Decrypt each build a Gcm for one message and run it in a fixed order:
// nonce, data, tag. The keyring holds the key as Base64, which DecodeKey turns into raw bytes;
// GetEncryptionKey makes a key first when there is none, while ReadEncryptionKey reports its
// absence. The overload without arguments keeps the decoded key in g_key, under g_key_mutex, until
// ResetEncryptionKeyCache.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kGeneratedKeySize = 32;


// Fills `out` from the kernel's random source.
Status RandomBytes(unsigned char* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from `done` until the buffer is full.
    ssize_t got = getrandom(out + done, n - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error(std::strerror(errno));
    done += static_cast<size_t>(got);
  }
  return Ok();
}

// AES-GCM with nettle: the cipher alone, with no provider machinery to set up first (OpenSSL 3
// spends milliseconds fetching the cipher on each process start, more than the rest of a command).
// One context type for the three key sizes.
class Gcm {
 public:
  static Result<Gcm> ForKey(std::string_view key) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
      return Error::Wrap("failed to create cipher", Error("invalid key size " + std::to_string(key.size())));
    Gcm g;
    g.size_ = key.size();
    const auto* k = reinterpret_cast<const uint8_t*>(key.data());
    // The size check above leaves 32 as the one value that reaches the default case, here and in
    // Call.
    switch (g.size_) {
      case 16: gcm_aes128_set_key(&g.ctx_.a128, k); break;
      case 24: gcm_aes192_set_key(&g.ctx_.a192, k); break;
      default: gcm_aes256_set_key(&g.ctx_.a256, k); break;
    }
    return g;
  }
  // The source is wiped after the copy, so a move leaves the expanded key in one object; the
  // moved-from Gcm must not be used again.
  Gcm(Gcm&& other) noexcept : size_(other.size_), ctx_(other.ctx_) { other.Wipe(); }
  Gcm(const Gcm&) = delete;
  Gcm& operator=(const Gcm&) = delete;
  ~Gcm() { Wipe(); }

  // Starts a message, so it has to come before Encrypt or Decrypt, and Tag after them.
  void SetNonce(const uint8_t* nonce) { Call(gcm_aes128_set_iv, gcm_aes192_set_iv, gcm_aes256_set_iv, kNonceSize, nonce); }
  void Encrypt(uint8_t* dst, const uint8_t* src, size_t n) {
    Call(gcm_aes128_encrypt, gcm_aes192_encrypt, gcm_aes256_encrypt, n, dst, src);
  }
  void Decrypt(uint8_t* dst, const uint8_t* src, size_t n) {
    Call(gcm_aes128_decrypt, gcm_aes192_decrypt, gcm_aes256_decrypt, n, dst, src);
  }
  void Tag(uint8_t* out) { Call(gcm_aes128_digest, gcm_aes192_digest, gcm_aes256_digest, kTagSize, out); }

 private:
  Gcm() = default;
  template <typename F128, typename F192, typename F256, typename... Args>
  void Call(F128 f128, F192 f192, F256 f256, Args... args) {
    // The size picks the function and the union member together, since each nettle function
    // accepts just its own context type.
    switch (size_) {
      case 16: f128(&ctx_.a128, args...); break;
      case 24: f192(&ctx_.a192, args...); break;
      default: f256(&ctx_.a256, args...); break;
    }
  }
  // explicit_bzero is not optimised away, as a plain memset on a dying object could be.
  void Wipe() { explicit_bzero(&ctx_, sizeof ctx_); }

  size_t size_ = 0;
  union {
    gcm_aes128_ctx a128;
    gcm_aes192_ctx a192;
    gcm_aes256_ctx a256;
  } ctx_{};
};

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The warning for a key made while the configuration holds passwords saved under another one.
void WarnAboutOlderPasswords(const KeyringProvider& keyring) {
  const std::string names = keyring.LoginsWithPasswords();
  if (names.empty()) return;
  log::WriteAlways(log::Level::kWarn,
                   "no encryption key was found in " + keyring.Source() +
                       ", so a new one is stored there; the passwords saved before (" + names +
                       ") cannot be decrypted with it: " + kOtherKeyRemedy);
}

// Decodes a stored key and checks its size.
Result<std::string> DecodeKey(std::string& stored) {
  auto key = Base64Decode(stored);
  // Wipes the caller's string on success and failure alike; it keeps its length but holds zero
  // bytes afterwards.
  explicit_bzero(stored.data(), stored.size());
  if (!key.ok()) return Error::Wrap("failed to decode encryption key", key.error());
  if (key->size() != 16 && key->size() != 24 && key->size() != 32) {
    size_t size = key->size();
    explicit_bzero(key->data(), key->size());
    return Error("invalid encryption key size: " + std::to_string(size) +
                 " bytes. Must be 16, 24, or 32 bytes (after base64 decoding)");
  }
  return key;
}

}  // namespace

Result<std::string> Encrypt(std::string_view key, std::string_view plaintext) {
  auto gcm = Gcm::ForKey(key);
  if (!gcm.ok()) return gcm.error();
  // One buffer takes all three parts in place. For "hunter2" it is 12 + 7 + 16 = 35 bytes: nonce
  // at 0, ciphertext at 12, tag at 19; Base64 makes 48 characters of it.
  std::string out(kNonceSize + plaintext.size() + kTagSize, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  // GCM loses its protection when a nonce repeats under one key, so each call draws a new one and
  // fails if it cannot.
  if (auto random = RandomBytes(nonce, kNonceSize); !random.ok())
    return Error::Wrap("failed to generate nonce", random.error());
  unsigned char* body = nonce + kNonceSize;
  gcm->SetNonce(nonce);
  gcm->Encrypt(body, Bytes(plaintext), plaintext.size());
  gcm->Tag(body + plaintext.size());
  return Base64Encode(out);
}

Result<std::string> Decrypt(std::string_view key, std::string_view encrypted) {
  auto gcm = Gcm::ForKey(key);
  if (!gcm.ok()) return gcm.error();
  auto data = Base64Decode(encrypted);
  if (!data.ok()) return Error::Wrap("failed to decode ciphertext", data.error());
  if (data->size() < kNonceSize) return Error("ciphertext too short");
  const Error auth_failed("message authentication failed");
  // Together with the check above this keeps the subtraction for body_size from wrapping around:
  // 11 bytes are too short, 12 to 27 fail authentication, and 28 are an empty plaintext.
  if (data->size() < kNonceSize + kTagSize) return Error::Wrap("failed to decrypt ciphertext", auth_failed);

  const unsigned char* nonce = Bytes(*data);
  const unsigned char* body = nonce + kNonceSize;
  const size_t body_size = data->size() - kNonceSize - kTagSize;
  std::string plain(body_size, '\0');
  gcm->SetNonce(nonce);
  // The tag can be computed only after the whole body has gone through, so `plain` is unverified
  // until the comparison below.
  gcm->Decrypt(reinterpret_cast<unsigned char*>(plain.data()), body, body_size);
  unsigned char tag[kTagSize];
  gcm->Tag(tag);
  // memeql_sec takes the same time wherever the bytes differ, unlike memcmp.
  const bool ok = memeql_sec(tag, body + body_size, kTagSize) != 0;
  explicit_bzero(tag, sizeof tag);
  if (!ok) {
    explicit_bzero(plain.data(), plain.size());
    return Error::Wrap("failed to decrypt ciphertext", auth_failed);
  }
  return plain;
}

Status GenerateEncryptionKey(KeyringProvider& keyring) {
  auto current = keyring.Get(kEncryptionKeyService, kEncryptionKeyUser);
  if (current.ok() && !current->empty()) return Ok();
  unsigned char raw[kGeneratedKeySize];
  if (auto random = RandomBytes(raw, sizeof raw); !random.ok())
    return Error::Wrap("failed to generate encryption key", random.error());
  std::string encoded = Base64Encode({reinterpret_cast<const char*>(raw), sizeof raw});
  explicit_bzero(raw, sizeof raw);
  // Returns the key the store ends up with, which differs from `encoded` if another process stored
  // its key after the Get above.
  auto stored = keyring.SetIfAbsent(kEncryptionKeyService, kEncryptionKeyUser, encoded);
  const bool ours = stored.ok() && *stored == encoded;  // not another process's key
  explicit_bzero(encoded.data(), encoded.size());
  if (!stored.ok()) return stored.error();
  explicit_bzero(stored->data(), stored->size());
  if (ours) WarnAboutOlderPasswords(keyring);
  return Ok();
}

Result<std::string> GetEncryptionKey(KeyringProvider& keyring) {
  auto stored = keyring.Get(kEncryptionKeyService, kEncryptionKeyUser);
  if (!stored.ok() || stored->empty()) {
    // If the first lookup failed, its error is reported rather than that of the failed generation;
    // if it found an empty key, generation's error is the one there is.
    if (auto generated = GenerateEncryptionKey(keyring); !generated.ok())
      return Error::Wrap("failed to retrieve or generate encryption key", stored.ok() ? generated.error() : stored.error());
    // Reads the store again instead of taking the generated bytes, so a key that another process
    // stored first is the one used.
    stored = keyring.Get(kEncryptionKeyService, kEncryptionKeyUser);
    if (!stored.ok()) return Error::Wrap("failed to retrieve encryption key after generation", stored.error());
  }
  return DecodeKey(*stored);
}

Result<std::string> ReadEncryptionKey(KeyringProvider& keyring) {
  auto stored = keyring.Get(kEncryptionKeyService, kEncryptionKeyUser);
  if (stored.ok() && !stored->empty()) return DecodeKey(*stored);
  // An empty entry counts as missing; other lookup failures keep their cause and are not reported
  // as kNotFound.
  if (stored.ok() || stored.error().Is(ErrorKind::kNotFound))
    return Error("no encryption key found in " + keyring.Source(), ErrorKind::kNotFound);
  return Error::Wrap("failed to read encryption key from " + keyring.Source(), stored.error());
}

}  // namespace skelda::store
