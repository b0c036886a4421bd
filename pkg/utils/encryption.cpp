// Encryption key handling, AES-GCM with OpenSSL EVP, and Base64.
#include "utils/encryption.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace skelda::utils {
namespace {

// Encrypts short texts with AES-GCM under a key kept in the keyring, and carries keys and
// ciphertext as Base64. An encrypted value is nonce, ciphertext and tag in one buffer, then
// encoded; Decrypt takes it apart by the same sizes, so changing them makes stored values
// unreadable. The key is fetched from the keyring, or generated and stored on first use, then
// decoded and checked for size. The overload without a keyring argument keeps the decoded key in a
// process-wide cache guarded by a mutex.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kGeneratedKeySize = 32;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet; -1 marks a character outside it, '=' included.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}


// Fills `out` from the kernel's random source.
Status RandomBytes(unsigned char* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    // getrandom may return fewer bytes than asked for or be interrupted, so the loop continues
    // from what is done.
    ssize_t got = getrandom(out + done, n - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error(std::strerror(errno));
    done += static_cast<size_t>(got);
  }
  return Ok();
}

std::string OpenSslError() {
  // Takes the oldest queued error; the rest of the thread's queue is cleared below so that it
  // cannot show up in a later message.
  unsigned long code = ERR_get_error();
  if (code == 0) return "unknown OpenSSL error";
  char buf[256];
  ERR_error_string_n(code, buf, sizeof buf);
  ERR_clear_error();
  return buf;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// The AES-GCM cipher for the key's size, and a context for it.
Result<CipherCtx> NewGcm(std::string_view key) {
  const EVP_CIPHER* cipher = nullptr;
  // The key length alone selects AES-128, AES-192 or AES-256.
  switch (key.size()) {
    case 16: cipher = EVP_aes_128_gcm(); break;
    case 24: cipher = EVP_aes_192_gcm(); break;
    case 32: cipher = EVP_aes_256_gcm(); break;
    default:
      return Error::Wrap("failed to create cipher", Error("invalid key size " + std::to_string(key.size())));
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  // Only the cipher and nonce length are set here, and -1 leaves the direction open. Encrypt and
  // Decrypt then pass a null cipher to keep these settings while adding key, nonce and direction.
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr, -1) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1)
    return Error::Wrap("failed to create GCM", Error(OpenSslError()));
  return ctx;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::mutex g_key_mutex;
std::string* g_key = nullptr;  // the cached key of the process-wide store

}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // Three bytes form 24 bits, read out as four 6-bit indexes: "Man" becomes "TWFu".
    unsigned v = (Bytes(data)[i] << 16) | (Bytes(data)[i + 1] << 8) | Bytes(data)[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (size_t rest = data.size() - i; rest > 0) {
    // One or two bytes left over are padded with zero bits and filled with '=': "M" gives "TQ=="
    // and "Ma" gives "TWE=".
    unsigned v = Bytes(data)[i] << 16;
    if (rest == 2) v |= Bytes(data)[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Line breaks are dropped first, so positions in error messages count the remaining characters.
// Input whose length is not a multiple of four is rejected, and empty input gives an empty result.
Result<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') clean += c;
  auto illegal = [](size_t at) {
    return Error("illegal base64 data at input byte " + std::to_string(at));
  };
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t q = 0; q < clean.size(); q += 4) {
    // Left unset beyond `have`, so only the first `have` entries may be read.
    int vals[4];
    int have = 0;  // characters of this quantum before any fill
    for (size_t j = 0; j < 4; ++j) {
      size_t at = q + j;
      if (at >= clean.size()) return illegal(at);
      char c = clean[at];
      if (c == '=') {
        // Fill only at the end, in the third and fourth places ("x==" or "xx=").
        if (j < 2 || at + (j == 2 ? 2 : 1) != clean.size() || (j == 2 && clean[at + 1] != '='))
          return illegal(at);
        break;
      }
      vals[j] = Base64Value(c);
      if (vals[j] < 0) return illegal(at);
      ++have;
    }
    unsigned v = 0;
    // Missing places count as zero bits. "TQ==" has two characters and yields one byte; three
    // yield two and four yield three.
    for (int j = 0; j < 4; ++j) v = (v << 6) | static_cast<unsigned>(j < have ? vals[j] : 0);
    out += static_cast<char>((v >> 16) & 0xff);
    if (have > 2) out += static_cast<char>((v >> 8) & 0xff);
    if (have > 3) out += static_cast<char>(v & 0xff);
  }
  return out;
}

Result<std::string> Encrypt(std::string_view key, std::string_view plaintext) {
  auto ctx = NewGcm(key);
  if (!ctx.ok()) return ctx.error();
  // Five bytes of plaintext need 12 + 5 + 16 = 33 bytes, which become 44 Base64 characters.
  std::string out(kNonceSize + plaintext.size() + kTagSize, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  // A fresh nonce for every call is essential: repeating one under the same key breaks GCM. The
  // same plaintext therefore encrypts differently each time.
  if (auto random = RandomBytes(nonce, kNonceSize); !random.ok())
    return Error::Wrap("failed to generate nonce", random.error());
  int len = 0;
  unsigned char* body = nonce + kNonceSize;
  if (EVP_EncryptInit_ex(ctx->get(), nullptr, nullptr, Bytes(key), nonce) != 1 ||
      EVP_EncryptUpdate(ctx->get(), body, &len, Bytes(plaintext), static_cast<int>(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx->get(), body + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_GET_TAG, kTagSize, body + plaintext.size()) != 1)
    return Error("failed to encrypt: " + OpenSslError());
  return Base64Encode(out);
}

Result<std::string> Decrypt(std::string_view key, std::string_view encrypted) {
  auto ctx = NewGcm(key);
  if (!ctx.ok()) return ctx.error();
  auto data = Base64Decode(encrypted);
  if (!data.ok()) return Error::Wrap("failed to decode ciphertext", data.error());
  if (data->size() < kNonceSize) return Error("ciphertext too short");
  const Error auth_failed("message authentication failed");
  // Less than a nonce has its own message; from 12 to 27 bytes there is no room for the tag, and
  // the error is the same as for a wrong tag.
  if (data->size() < kNonceSize + kTagSize) return Error::Wrap("failed to decrypt ciphertext", auth_failed);

  const unsigned char* nonce = Bytes(*data);
  const unsigned char* body = nonce + kNonceSize;
  // May be 0, as the encryption of an empty text is just nonce and tag.
  const size_t body_size = data->size() - kNonceSize - kTagSize;
  std::string plain(body_size + kTagSize, '\0');  // room for what Final may flush
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int len = 0, tail = 0;
  // The tag is only read, though the OpenSSL prototype takes a mutable buffer.
  unsigned char tag[kTagSize];
  std::memcpy(tag, body + body_size, kTagSize);
  // The tag must be set before Final, which is the step that compares it. Until then the decrypted
  // bytes are unverified.
  bool ok = EVP_DecryptInit_ex(ctx->get(), nullptr, nullptr, Bytes(key), nonce) == 1 &&
            EVP_DecryptUpdate(ctx->get(), out, &len, body, static_cast<int>(body_size)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
            EVP_DecryptFinal_ex(ctx->get(), out + len, &tail) == 1;
  if (!ok) {
    ERR_clear_error();
    // Output that failed the check is wiped and not returned.
    OPENSSL_cleanse(plain.data(), plain.size());
    return Error::Wrap("failed to decrypt ciphertext", auth_failed);
  }
  // Cuts off the spare room, leaving the bytes OpenSSL reported.
  plain.resize(static_cast<size_t>(len + tail));
  return plain;
}

// Does nothing when a non-empty key is already stored, so calling it again does not replace the
// key.
Status GenerateEncryptionKey(KeyringProvider& keyring) {
  auto current = keyring.Get(kEncryptionKeyService, kEncryptionKeyUser);
  if (current.ok() && !current->empty()) return Ok();
  unsigned char raw[kGeneratedKeySize];
  if (auto random = RandomBytes(raw, sizeof raw); !random.ok())
    return Error::Wrap("failed to generate encryption key", random.error());
  std::string encoded = Base64Encode({reinterpret_cast<const char*>(raw), sizeof raw});
  // Raw and encoded copies of the key are wiped as soon as they are no longer needed, the encoded
  // one before the store result is checked.
  OPENSSL_cleanse(raw, sizeof raw);
  auto stored = keyring.SetIfAbsent(kEncryptionKeyService, kEncryptionKeyUser, encoded);
  OPENSSL_cleanse(encoded.data(), encoded.size());
  if (!stored.ok()) return stored.error();
  return Ok();
}

Status GenerateEncryptionKey() { return GenerateEncryptionKey(GetKeyringProvider()); }

// Reads the keyring on every call and touches neither the cache nor its mutex, so the caching
// overload can call it while holding the lock.
Result<std::string> GetEncryptionKey(KeyringProvider& keyring) {
  auto stored = keyring.Get(kEncryptionKeyService, kEncryptionKeyUser);
  if (!stored.ok() || stored->empty()) {
    if (auto generated = GenerateEncryptionKey(keyring); !generated.ok())
      return Error::Wrap("failed to retrieve or generate encryption key", stored.ok() ? generated.error() : stored.error());
    // Read again instead of using the generated value, so the key returned is the one the keyring
    // holds. If the entry is still empty, it decodes to 0 bytes and fails the size check.
    stored = keyring.Get(kEncryptionKeyService, kEncryptionKeyUser);
    if (!stored.ok()) return Error::Wrap("failed to retrieve encryption key after generation", stored.error());
  }
  auto key = Base64Decode(*stored);
  // Comes before the decode result is checked, so the encoded text is wiped on failure too.
  OPENSSL_cleanse(stored->data(), stored->size());
  if (!key.ok()) return Error::Wrap("failed to decode encryption key", key.error());
  if (key->size() != 16 && key->size() != 24 && key->size() != 32) {
    size_t size = key->size();
    OPENSSL_cleanse(key->data(), key->size());
    return Error("invalid encryption key size: " + std::to_string(size) +
                 " bytes. Must be 16, 24, or 32 bytes (after base64 decoding)");
  }
  return key;
}

Result<std::string> GetEncryptionKey() {
  // Held across the keyring lookup, so threads asking at the same time wait for the first and then
  // use its cached key. A failure is not cached, and the next call tries again.
  std::lock_guard lock(g_key_mutex);
  if (g_key) return *g_key;
  auto key = GetEncryptionKey(GetKeyringProvider());
  if (key.ok()) g_key = new std::string(*key);
  return key;
}

// Wipes the cached key before freeing it; the next GetEncryptionKey reads the keyring again.
// Copies already handed out are not affected.
void ResetEncryptionKeyCache() {
  std::lock_guard lock(g_key_mutex);
  if (g_key) {
    OPENSSL_cleanse(g_key->data(), g_key->size());
    delete g_key;
    g_key = nullptr;
  }
}

}  // namespace skelda::utils
