// Tests of Base64, AES-GCM encryption of passwords, and the encryption key in its stores.
#include "store/encryption.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/env.hpp"
#include "core/testing/scoped_env.hpp"
#include "core/testing/temp_dir.hpp"

namespace skelda::store {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// Checks the Base64 helpers, the sealed text format with its exact error messages, and how keys
// are made, read and cached. The key tests run GetEncryptionKey against real stores, a file
// keyring in a temporary folder or an environment variable, and compare what it returns with the
// stored Base64 text. Two tests add contention: forked processes that share one keyring folder,
// and threads that share the process-wide cache. That last test replaces the process's keyring
// provider, which also clears the cached key.
const std::string kKey32(32, 'k');

std::string B64(const std::string& raw) { return Base64Encode(raw); }

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  // The last vector has a NUL inside, hence the explicit length of 4. Its bytes ff fe 00 01 give
  // "//4A" for the first three and "AQ==" for the remaining one.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
  };
  for (const auto& [raw, text] : vectors) {
    EXPECT_EQ(Base64Encode(raw), text);
    auto back = Base64Decode(text);
    ASSERT_TRUE(back.ok()) << text;
    EXPECT_EQ(*back, raw);
  }
  // Line breaks are skipped wherever they stand, both CR LF and a lone LF.
  auto wrapped = Base64Decode("Zm9v\r\nYmFy\n");
  ASSERT_TRUE(wrapped.ok());
  EXPECT_EQ(*wrapped, "foobar");
}

TEST(Base64Test, RejectsBadTextNamingTheByte) {
  // The number is the offset named in the error. "Zg" lacks its fill, so the offset is its end, 2;
  // "Zg==Zm9v" goes on after the fill and is reported at the first =; the - in "Zm9-" belongs to
  // the URL-safe alphabet.
  const std::pair<const char*, int> cases[] = {
      {"Zm9v!", 4},     {"Zg=", 2},  {"Zg", 2},    {"Z===", 1},
      {"Zg==Zm9v", 2},  {"Zm=v", 2}, {"Zm9-", 3},  {"=Zm9", 0},
  };
  for (const auto& [text, at] : cases) {
    auto r = Base64Decode(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().Text(), "illegal base64 data at input byte " + std::to_string(at)) << text;
  }
}

TEST(EncryptTest, RoundTripsUnderEveryKeySizeWithAFreshNonce) {
  for (size_t size : {16, 24, 32}) {
    const std::string key(size, '\x5a');
    // The plaintexts are 0, 7, 11 and 1000 bytes long; the explicit 11 takes in the NUL, which a
    // plain C string would end at.
    for (std::string plain : {std::string(), std::string("hunter2"), std::string("pä$$wörd\0x", 11),
                              std::string(1000, 'p')}) {
      auto a = Encrypt(key, plain);
      auto b = Encrypt(key, plain);
      ASSERT_TRUE(a.ok() && b.ok());
      EXPECT_NE(*a, *b);  // a new nonce every time
      auto raw = Base64Decode(*a);
      ASSERT_TRUE(raw.ok());
      EXPECT_EQ(raw->size(), 12 + plain.size() + 16);  // nonce | ciphertext | tag
      // An empty string is found in any text and a very short one could turn up by chance, so the
      // search for plaintext needs at least 4 bytes.
      if (plain.size() >= 4) {
        EXPECT_EQ(raw->find(plain), std::string::npos);
      }
      for (const auto& text : {*a, *b}) {
        auto back = Decrypt(key, text);
        ASSERT_TRUE(back.ok()) << back.error().Text();
        EXPECT_EQ(*back, plain);
      }
    }
  }
}

TEST(DecryptTest, EachFailureHasItsMessage) {
  auto sealed = Encrypt(kKey32, "secret");
  ASSERT_TRUE(sealed.ok());
  // "secret" gives 12 + 6 + 16 = 34 raw bytes: nonce at 0 to 11, ciphertext at 12 to 17, tag at 18
  // to 33. The offsets passed to flip rely on this.
  const std::string raw = *Base64Decode(*sealed);
  // Changes one bit and encodes again, so the text stays valid Base64 and the failure comes from
  // authentication.
  auto flip = [&](size_t at) {
    std::string damaged = raw;
    damaged[at] ^= 1;
    return B64(damaged);
  };
  // A wrong key, damage in any of the three parts and a missing tag all give this one message, so
  // the caller cannot tell them apart.
  const std::string auth = "failed to decrypt ciphertext: message authentication failed";
  struct Case {
    const char* what;
    std::string key;
    std::string text;
    std::string want;
  } cases[] = {
      {"key of 20 bytes", std::string(20, 'k'), *sealed, "failed to create cipher: invalid key size 20"},
      {"not Base64", kKey32, "not base64!", "failed to decode ciphertext: illegal base64 data at input byte 3"},
      {"empty", kKey32, "", "ciphertext too short"},
      {"11 bytes", kKey32, B64(std::string(11, 'x')), "ciphertext too short"},
      {"12 bytes", kKey32, B64(std::string(12, 'x')), auth},
      {"27 bytes", kKey32, B64(std::string(27, 'x')), auth},
      {"wrong key", std::string(32, 'w'), *sealed, auth},
      {"wrong key size", std::string(16, 'k'), *sealed, auth},
      {"nonce damaged", kKey32, flip(0), auth},
      {"ciphertext damaged", kKey32, flip(12), auth},
      {"tag damaged", kKey32, flip(raw.size() - 1), auth},
      {"truncated", kKey32, B64(raw.substr(0, raw.size() - 1)), auth},
  };
  for (const auto& c : cases) {
    auto r = Decrypt(c.key, c.text);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().Text(), c.want) << c.what;
    // The error must not carry the plaintext.
    EXPECT_EQ(r.error().Text().find("secret"), std::string::npos);
  }
  auto bad_key = Encrypt(std::string(7, 'k'), "secret");
  ASSERT_FALSE(bad_key.ok());
  EXPECT_EQ(bad_key.error().Text(), "failed to create cipher: invalid key size 7");
}

// Key handling against a file keyring in a temporary folder.
class EncryptionKeyTest : public ::testing::Test {
 protected:
  // Follows FileKeyring::FileName, which joins service and user with an underscore.
  std::string KeyFile() const { return tmp_ / "keyring/skelda-cli_skelda-cli-encryption-key"; }
  // Declared before keyring_, whose initialiser uses it; members are initialised in declaration
  // order.
  TempDir tmp_;
  FileKeyring keyring_{tmp_ / "keyring"};
};

TEST_F(EncryptionKeyTest, FirstUseGeneratesA32ByteKeyThatLaterUsesRead) {
  // Under this umask ordinary defaults would give 0644 for the file and 0755 for the folder, so
  // the modes checked below must have been asked for explicitly.
  umask(022);
  auto key = GetEncryptionKey(keyring_);
  ASSERT_TRUE(key.ok()) << key.error().Text();
  EXPECT_EQ(key->size(), 32u);
  const std::string stored = ReadFile(KeyFile());
  // 32 bytes are ten groups of three and a rest of two, so 11 groups of 4 characters.
  EXPECT_EQ(stored.size(), 44u);  // Base64, no newline
  EXPECT_EQ(*Base64Decode(stored), *key);
  EXPECT_EQ(ModeOf(KeyFile()), 0600u);
  EXPECT_EQ(ModeOf(tmp_ / "keyring"), 0700u);

  auto again = GetEncryptionKey(keyring_);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *key);
  ASSERT_TRUE(GenerateEncryptionKey(keyring_).ok());
  EXPECT_EQ(ReadFile(KeyFile()), stored);
}

TEST_F(EncryptionKeyTest, EmptyKeyFileCountsAsMissing) {
  // SetIfAbsent then finds a file that is readable but empty, skips exclusive creation and
  // replaces it.
  WriteFile(KeyFile(), "");
  auto key = GetEncryptionKey(keyring_);
  ASSERT_TRUE(key.ok()) << key.error().Text();
  EXPECT_EQ(key->size(), 32u);
  EXPECT_EQ(ReadFile(KeyFile()), B64(*key));
}

TEST_F(EncryptionKeyTest, StoredKeysOfEveryValidSizeAreUsedAsTheyAre) {
  for (size_t size : {16, 24, 32}) {
    // Each size gets its own fill byte: q for 16, y for 24, and for 32 the value 129, which is
    // outside ASCII.
    const std::string raw(size, static_cast<char>('a' + size));
    WriteFile(KeyFile(), B64(raw));
    auto key = GetEncryptionKey(keyring_);
    ASSERT_TRUE(key.ok()) << size;
    EXPECT_EQ(*key, raw);
  }
}

TEST_F(EncryptionKeyTest, BadStoredKeysFailAndStayUntouched) {
  // A key that is present but unusable must not be replaced, since saved passwords may depend on
  // it. 33 bytes encode to 44 characters just as 32 do, so the size shows only after decoding.
  // Spaces, unlike line breaks, are not skipped and do not count as empty.
  const std::pair<std::string, std::string> cases[] = {
      {B64(std::string(20, 'x')),
       "invalid encryption key size: 20 bytes. Must be 16, 24, or 32 bytes (after base64 decoding)"},
      {B64(std::string(33, 'x')),
       "invalid encryption key size: 33 bytes. Must be 16, 24, or 32 bytes (after base64 decoding)"},
      {"not*base64", "failed to decode encryption key: illegal base64 data at input byte 3"},
      {"   ", "failed to decode encryption key: illegal base64 data at input byte 0"},
  };
  for (const auto& [content, want] : cases) {
    WriteFile(KeyFile(), content);
    auto key = GetEncryptionKey(keyring_);
    ASSERT_FALSE(key.ok()) << content;
    EXPECT_EQ(key.error().Text(), want);
    EXPECT_EQ(ReadFile(KeyFile()), content);
  }
}

TEST_F(EncryptionKeyTest, StoreThatCannotBeWrittenReportsTheFirstLookup) {
  // A regular file stands where the parent folder should be, so both the lookup and the creation
  // of the folder fail. The expected text starts with "open", from the lookup, not "mkdir".
  WriteFile(tmp_ / "blocked", "");
  FileKeyring blocked(tmp_ / "blocked/keyring");
  auto key = GetEncryptionKey(blocked);
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error().Text(), "failed to retrieve or generate encryption key: open " + (tmp_ / "blocked") +
                                    "/keyring/skelda-cli_skelda-cli-encryption-key: not a directory");
  EXPECT_EQ(ReadFile(tmp_ / "blocked"), "");
}

TEST_F(EncryptionKeyTest, ConcurrentFirstRunsAgreeOnOneKey) {
  // Separate processes, as two first logins would be; each reports the key it ended up with.
  constexpr int kProcesses = 12;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      // Each child opens the folder itself, so its flock competes with those of the others; a
      // descriptor inherited through fork would share one lock.
      FileKeyring own(tmp_ / "keyring");
      auto key = GetEncryptionKey(own);
      std::string line = key.ok() ? B64(*key) + "\n" : "error: " + key.error().Text() + "\n";
      ssize_t n = write(fds[1], line.data(), line.size());  // one short write: atomic on a pipe
      // _exit ends the child here, without returning to the test runner or running exit handlers
      // inherited from the parent.
      _exit(n == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The parent must give up its own write end, or the read loop below would never see the end of
  // the pipe.
  close(fds[1]);
  std::string all;
  char buf[512];
  // Twelve keys of 44 characters plus newline are 540 bytes, more than buf holds, so at least two
  // reads are needed. The loop ends once the last child has closed its end.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The set folds equal keys together: agreement means 12 lines but one element. An error line
  // would count as another element.
  std::set<std::string> keys;
  size_t lines = 0;
  for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
    keys.insert(all.substr(start, end - start));
  EXPECT_EQ(lines, static_cast<size_t>(kProcesses));
  ASSERT_EQ(keys.size(), 1u) << all;
  EXPECT_EQ(*keys.begin(), ReadFile(KeyFile()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp_ / "keyring"),
                          std::filesystem::directory_iterator()),
            1);  // no temporary files left
}

TEST(EnvironmentKeyTest, KeyFromTheVariableIsCheckedLikeAnyOther) {
  ScopedEnv env;
  EnvironmentKeyring keyring(kEncryptionKeyEnvVar, SystemEnv());
  const std::string raw(32, 'e');
  env.Set(kEncryptionKeyEnvVar, B64(raw));
  auto key = GetEncryptionKey(keyring);
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(*key, raw);

  env.Set(kEncryptionKeyEnvVar, B64(std::string(20, 'e')));
  auto small = GetEncryptionKey(keyring);
  ASSERT_FALSE(small.ok());
  EXPECT_EQ(small.error().Text(),
            "invalid encryption key size: 20 bytes. Must be 16, 24, or 32 bytes (after base64 decoding)");

  env.Set(kEncryptionKeyEnvVar, "%%%");
  auto garbled = GetEncryptionKey(keyring);
  ASSERT_FALSE(garbled.ok());
  EXPECT_EQ(garbled.error().Text(), "failed to decode encryption key: illegal base64 data at input byte 0");
}

}  // namespace
}  // namespace skelda::store
