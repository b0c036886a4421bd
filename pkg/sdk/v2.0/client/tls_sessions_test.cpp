// Kept TLS sessions: how long a written one may be offered; the trust read when first needed.
#include "sdk/v2.0/client/tls_sessions.hpp"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/v2.0/client/testing/test_server.hpp"

namespace skelda::sdk::client {
namespace {

using testing::ConnectProxy;
using testing::TestServer;

// A self-signed P-256 certificate for 127.0.0.1 valid for `seconds` from now: cert and key files.
std::pair<std::string, std::string> ShortCert(const std::filesystem::path& dir, long seconds) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), seconds);
  X509_set_pubkey(x, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("short"), -1, -1, 0);
  X509_set_issuer_name(x, X509_get_subject_name(x));
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(x, san, -1);
  X509_EXTENSION_free(san);
  X509_sign(x, key, EVP_sha256());
  std::string cert = (dir / ("short-" + std::to_string(seconds) + ".crt")).string();
  std::string key_file = cert.substr(0, cert.size() - 4) + ".key";
  FILE* f = std::fopen(cert.c_str(), "w");
  PEM_write_X509(f, x);
  std::fclose(f);
  f = std::fopen(key_file.c_str(), "w");
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(x);
  EVP_PKEY_free(key);
  return {cert, key_file};
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// With sealing that changes nothing, the file shows its expiry: after the magic line, the key's
// length (4 bytes) and the key, 8 bytes (then the verification time).
std::pair<std::time_t, std::time_t> WrittenTimes(const std::string& plain) {
  size_t at = plain.find('\n') + 1;
  uint64_t key_len = 0;
  for (int i = 0; i < 4; ++i) key_len = (key_len << 8) | static_cast<unsigned char>(plain[at++]);
  at += key_len;
  uint64_t expiry = 0, verified = 0;
  for (int i = 0; i < 8; ++i) expiry = (expiry << 8) | static_cast<unsigned char>(plain[at++]);
  for (int i = 0; i < 8; ++i) verified = (verified << 8) | static_cast<unsigned char>(plain[at++]);
  return {static_cast<std::time_t>(expiry), static_cast<std::time_t>(verified)};
}
std::time_t WrittenExpiry(const std::string& plain) { return WrittenTimes(plain).first; }

class KeptSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("skelda-kept-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  TransportOptions Options(const std::string& cert) {
    TransportOptions o;
    o.trust.ca_file = cert;
    o.trust.ca_dir.clear();
    o.tls_sessions = {(dir_ / "tls").string(), [](std::string_view p) -> Result<std::string> { return std::string(p); },
                      [](std::string_view s) -> Result<std::string> { return std::string(s); }};
    return o;
  }

  std::filesystem::path dir_;
};

// The shortest of the server's ticket lifetime, the certificate's end and a day.
TEST_F(KeptSessions, ExpiryIsTheShortestOfTicketCertificateAndADay) {
  constexpr long kDay = 24 * 60 * 60;
  struct Case {
    long cert_seconds;
    long ticket_seconds;
    long expected;
  } cases[] = {
      {3 * kDay, 7200, 7200},      // the ticket's lifetime
      {3 * kDay, 3 * kDay, kDay},  // a day at most
      {3600, 3 * kDay, 3600},      // the certificate ends first
  };
  for (const auto& c : cases) {
    auto [cert, key] = ShortCert(dir_, c.cert_seconds);
    TestServer server(
        [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); }, cert, key);
    SSL_CTX_set_timeout(server.TlsContext(), c.ticket_seconds);
    std::filesystem::remove_all(dir_ / "tls");
    const std::time_t before = std::time(nullptr);
    {
      Transport t(Options(cert));
      HttpRequest req{"GET", "https://127.0.0.1:" + std::to_string(server.Port()) + "/"};
      ASSERT_TRUE(t.Do(req));
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "tls")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << c.cert_seconds;
    EXPECT_EQ(std::filesystem::status(files[0]).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::time_t expiry = WrittenExpiry(ReadFile(files[0]));
    EXPECT_GE(expiry, before + c.expected - 2) << c.cert_seconds << " " << c.ticket_seconds;
    EXPECT_LE(expiry, std::time(nullptr) + c.expected + 1) << c.cert_seconds << " " << c.ticket_seconds;
  }
}

// A resumed command replaces a kept session past half its life with its new one, keeping the
// time of the full handshake: the day's limit counts from there.
TEST_F(KeptSessions, PastHalfItsLifeAKeptSessionIsRenewedKeepingItsVerification) {
  auto [cert, key] = ShortCert(dir_, 3600);
  std::atomic<int> resumed{0};
  TestServer server(
      [&](const httplib::Request& req, httplib::Response& res) {
        resumed += SSL_session_reused(req.ssl);
        res.set_content("{}", "application/json");
      },
      cert, key);
  SSL_CTX_set_timeout(server.TlsContext(), 4);
  auto command = [&] {  // a process of its own: a new transport
    Transport t(Options(cert));
    ASSERT_TRUE(t.Do({"GET", "https://127.0.0.1:" + std::to_string(server.Port()) + "/"}));
  };
  auto times = [&] {
    auto it = std::filesystem::directory_iterator(dir_ / "tls");
    return WrittenTimes(ReadFile(it->path()));
  };
  command();
  const auto [first_expiry, verified] = times();
  command();  // within the first half: the file stays
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(times(), std::pair(first_expiry, verified));
  std::this_thread::sleep_for(std::chrono::milliseconds(2050));
  command();
  EXPECT_EQ(resumed, 2);
  auto [expiry, still_verified] = times();
  EXPECT_GT(expiry, first_expiry);
  EXPECT_EQ(still_verified, verified);
}

// A session kept from a direct connection is not offered through a proxy, nor one kept through a
// proxy on a direct connection: each route keeps its own.
TEST_F(KeptSessions, EachRouteKeepsItsOwnSession) {
  auto [cert, key] = ShortCert(dir_, 3600);
  std::atomic<int> full{0}, resumed{0};
  TestServer server(
      [&](const httplib::Request& req, httplib::Response& res) {
        ++(SSL_session_reused(req.ssl) ? resumed : full);
        res.set_content("{}", "application/json");
      },
      cert, key);
  ConnectProxy proxy;
  auto command = [&](bool through_proxy) {  // a process of its own: a new transport
    TransportOptions o = Options(cert);
    if (through_proxy) o.https_proxy = proxy.Url();
    Transport t(o);
    ASSERT_TRUE(t.Do({"GET", "https://127.0.0.1:" + std::to_string(server.Port()) + "/"}));
  };
  struct Step {
    bool through_proxy;
    int full, resumed;  // counts after the step
  } steps[] = {{false, 1, 0}, {true, 2, 0}, {true, 2, 1}, {false, 2, 2}};
  for (const auto& step : steps) {
    command(step.through_proxy);
    EXPECT_EQ(std::pair(full.load(), resumed.load()), std::pair(step.full, step.resumed)) << step.through_proxy;
  }
}

// The CA file and certificates held in memory are read when a chain is first checked, and a
// failure to read them fails that handshake; without verification nothing is checked.
TEST_F(KeptSessions, TrustReadOnTheFirstCheck) {
  auto [cert, key] = ShortCert(dir_, 3600);
  auto [other, other_key] = ShortCert(dir_, 7200);
  TestServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); },
                    cert, key);
  const std::string missing = (dir_ / "missing.pem").string();
  struct Case {
    std::string ca_file;
    std::string pem;
    bool verify;
    std::string error;  // empty: the request succeeds
  } cases[] = {
      {cert, "", true, ""},
      {"", ReadFile(cert), true, ""},
      {"", ReadFile(other), true, "tls: failed to verify certificate"},
      {"", "not a certificate", true, "tls: the CA certificates given in memory hold no certificate"},
      {missing, "", true, "tls: cannot read the CA certificates of \"" + missing + "\""},
      {missing, "", false, ""},
  };
  for (const auto& c : cases) {
    TransportOptions o;
    o.trust.ca_file = c.ca_file;
    o.trust.ca_dir.clear();
    o.trust.ca_pem = c.pem;
    o.trust.verify = c.verify;
    Transport t(o);
    for (int i = 0; i < 2; ++i) {  // the same outcome the second time
      auto r = t.Do({"GET", "https://127.0.0.1:" + std::to_string(server.Port()) + "/"});
      if (c.error.empty()) {
        EXPECT_TRUE(r) << r.error().Text();
      } else {
        ASSERT_FALSE(r) << c.ca_file << c.pem;
        EXPECT_NE(r.error().Text().find(c.error), std::string::npos) << r.error().Text();
      }
    }
  }
}

}  // namespace
}  // namespace skelda::sdk::client
