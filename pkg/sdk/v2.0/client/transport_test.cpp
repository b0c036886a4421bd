// The transport against servers scripted byte by byte: what is sent again when a kept-alive
// connection closes, redirect targets and request lines, connections left out of step, and the
// host name rules of certificates.
#include "sdk/v2.0/client/transport.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "sdk/v2.0/client/testing/test_server.hpp"

namespace skelda::sdk::client {
namespace {

using testing::ConnectProxy;
using testing::ScriptServer;
using testing::TestServer;

// Runs a Transport against local servers and judges it by the Result it returns and by what
// reached the server. The plain HTTP tests give ScriptServer a callback that reads requests from a
// connection and writes literal answers, then compare the recorded request lines. The TLS tests
// share certificates made once for the suite and reach their example host names through a proxy,
// so no name has to resolve. The literal below is a complete answer whose length matches its
// two-byte body, which leaves the connection ready for another request.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// POST, PUT and PATCH get a small body; GET, HEAD and DELETE leave the optional unset, so they go
// out without one.
Result<HttpResponse> Send(const Transport& t, const std::string& method, const std::string& url) {
  HttpRequest req;
  req.method = method;
  req.url = url;
  if (method == "POST" || method == "PUT" || method == "PATCH") req.body = "{}";
  return t.Do(req);
}

// The first connection answers one request, then reads the next and closes without an answer (a
// server that did the work and crashed); later connections answer every request.
TEST(Transport, OnlyGetAndHeadAreSentAgainAfterAClosedKeptAliveConnection) {
  // A new server and transport for each method, so the recorded lines and the connection pool
  // start empty.
  for (std::string method : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"}) {
    ScriptServer server([](ScriptServer& s, int fd, int n) {
      // Connections are numbered from 0. Number 0 closes on its second request; a request sent
      // again arrives on number 1, which answers.
      if (n == 0) {
        if (s.Next(fd).empty()) return;
        ScriptServer::Send(fd, kOk);
        // The second request is read before closing, so it did reach the server and the client
        // cannot tell whether it was carried out.
        s.Next(fd);
        return;
      }
      while (!s.Next(fd).empty()) ScriptServer::Send(fd, kOk);
    });
    Transport t({});
    // This request leaves its connection in the pool, so that /second travels on a kept-alive one.
    ASSERT_TRUE(Send(t, "GET", server.Url() + "/first"));
    auto r = Send(t, method, server.Url() + "/second");
    const std::string second = method + " /second HTTP/1.1";
    if (method == "GET" || method == "HEAD") {
      ASSERT_TRUE(r) << method << ": " << r.error().Text();
      // The second line appears twice: once on the connection that closed and once on its
      // replacement.
      EXPECT_EQ(server.Lines(), (std::vector<std::string>{"GET /first HTTP/1.1", second, second}));
    } else {
      ASSERT_FALSE(r) << method;
      EXPECT_EQ(r.error().Text(), MethodTitle(method) + " \"" + server.Url() +
                                      "/second\": server closed the kept-alive connection without an answer; the "
                                      "request was not sent again, since the server may have carried it out");
      // A single second line shows that the request was not repeated behind the error.
      EXPECT_EQ(server.Lines(), (std::vector<std::string>{"GET /first HTTP/1.1", second}));
    }
  }
}

// A HEAD answer whose announced body arrives after it: the connection is not used again.
TEST(Transport, AConnectionWithBytesAfterTheAnswerIsNotReused) {
  ScriptServer server([](ScriptServer& s, int fd, int n) {
    if (n == 0) {
      if (s.Next(fd).empty()) return;
      ScriptServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
      // The pause sends the five body bytes apart from the headers, so the HEAD can finish before
      // they arrive.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ScriptServer::Send(fd, "hello");
    }
    while (!s.Next(fd).empty()) ScriptServer::Send(fd, kOk);
  });
  Transport t({});
  auto head = Send(t, "HEAD", server.Url() + "/p");
  ASSERT_TRUE(head) << head.error().Text();
  EXPECT_EQ(head->body, "");
  auto get = Send(t, "GET", server.Url() + "/p");
  ASSERT_TRUE(get) << get.error().Text();
  // Had the old connection been used, "hello" would stand where the status line of this answer
  // belongs.
  EXPECT_EQ(get->body, "ok");
}

TEST(Transport, RequestLinesCarryOnlyEncodedTargets) {
  ScriptServer server([](ScriptServer& s, int fd, int) {
    while (!s.Next(fd).empty()) ScriptServer::Send(fd, kOk);
  });
  Transport t({});
  // The two UTF-8 bytes C3 A4 are escaped one by one, and the written %2F stays as it is instead
  // of becoming %252F, while the braces next to it are encoded.
  for (auto [path, line] :
       {std::pair{"/api v2/users?q=a b", "/api%20v2/users?q=a%20b"}, std::pair{"/\xC3\xA4pi/x", "/%C3%A4pi/x"},
        std::pair{"/kept%2Fescape/{x}", "/kept%2Fescape/%7Bx%7D"}}) {
    ASSERT_TRUE(Send(t, "GET", server.Url() + path));
    EXPECT_EQ(server.Lines().back(), "GET " + std::string(line) + " HTTP/1.1");
  }
  // The NUL case needs its explicit length of 4: built from the literal alone, the string would
  // end at "/a".
  for (const std::string& bad : {std::string("/a\r\nX-Injected: 1"), std::string("/a\nb"), std::string("/a\0b", 4)}) {
    auto r = Send(t, "GET", server.Url() + bad);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().Text().find("invalid control character in URL"), std::string::npos) << r.error().Text();
  }
}

TEST(Transport, ARedirectToATargetWithControlCharactersIsRefused) {
  // A relative target is resolved against /start/here: "../up" joins to "/start/../up", which
  // reduces to "/up".
  struct Case {
    std::string location;
    std::string followed;  // the request line sent next; empty: refused
  } cases[] = {
      {"/a\nX-Injected: 1", ""},        {"/a\rX-Injected: 1", ""},       {std::string("/a\0b", 4), ""}, {"/a\tb", ""},
      {"http://127.0.0.1:1/a\x7f", ""}, {"/a b", "GET /a%20b HTTP/1.1"}, {"../up", "GET /up HTTP/1.1"},
  };
  for (const auto& c : cases) {
    ScriptServer server([&](ScriptServer& s, int fd, int) {
      for (std::string req; !(req = s.Next(fd)).empty();) {
        // The blank after the path makes this match the whole target. Other paths get a plain 200,
        // so a redirect that is followed ends after one hop.
        if (req.starts_with("GET /start/here "))
          ScriptServer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + c.location + "\r\nContent-Length: 0\r\n\r\n");
        else
          ScriptServer::Send(fd, kOk);
      }
    });
    Transport t({});
    auto r = Send(t, "GET", server.Url() + "/start/here");
    if (c.followed.empty()) {
      ASSERT_FALSE(r) << ::testing::PrintToString(c.location);
      EXPECT_NE(r.error().Text().find(": invalid control character in URL"), std::string::npos) << r.error().Text();
      // Just the request for /start/here was recorded; nothing was sent for the refused target.
      EXPECT_EQ(server.Lines().size(), 1u);
    } else {
      ASSERT_TRUE(r) << r.error().Text();
      EXPECT_EQ(server.Lines().back(), c.followed);
    }
  }
}

// Certificates for names the tests reach through a tunnelling proxy, which connects every
// CONNECT to 127.0.0.1.
class TlsNames : public ::testing::Test {
 protected:
  // Runs once before the first test, because making RSA keys is slow. Each certificate is
  // self-signed and differs in where its name stands: a wildcard for part of a label, one for a
  // whole label, or the common name without any subjectAltName.
  static void SetUpTestSuite() {
    // The process id keeps test runs going on at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("skelda-tls-names-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    for (auto [name, subject, san] :
         {std::tuple{"partial", "/CN=partial", "DNS:f*.example.test"},
          std::tuple{"whole", "/CN=whole", "DNS:*.example.test"}, std::tuple{"cn", "/CN=foo.example.test", ""}}) {
      std::string base = (dir_ / name).string();
      // For an empty san the first character is the terminating NUL, so the -addext option is left
      // out.
      std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj " + std::string(subject) +
                        (*san ? " -addext subjectAltName=" + std::string(san) : std::string()) + " -keyout " + base +
                        ".key -out " + base + ".crt >/dev/null 2>&1";
      // After one failure the short circuit skips the remaining openssl runs, and SetUp then skips
      // the tests.
      ok_ = ok_ && std::system(cmd.c_str()) == 0;
    }
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
  void SetUp() override {
    if (!ok_) GTEST_SKIP() << "openssl could not make test certificates";
  }
  static std::string File(const std::string& name) { return (dir_ / name).string(); }

  // Shared by the tests of the suite, since SetUpTestSuite runs without a fixture object.
  static inline std::filesystem::path dir_;
  static inline bool ok_ = true;
};

TEST_F(TlsNames, PartialWildcardsNeverMatchACommonNameAloneDoes) {
  struct Case {
    const char* cert;
    bool accepted;
  } cases[] = {{"partial", false}, {"whole", true}, {"cn", true}};
  for (const auto& c : cases) {
    TestServer server(
        [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); },
        File(std::string(c.cert) + ".crt"), File(std::string(c.cert) + ".key"));
    ConnectProxy proxy;
    TransportOptions o;
    o.https_proxy = proxy.Url();
    o.trust.ca_file = File(std::string(c.cert) + ".crt");
    o.trust.ca_dir.clear();
    Transport t(o);
    auto r = Send(t, "GET", "https://foo.example.test:" + std::to_string(server.Port()) + "/");
    EXPECT_EQ(bool(r), c.accepted) << c.cert << ": " << (r ? "" : r.error().Text());
    if (!r) {
      EXPECT_NE(r.error().Text().find("tls: failed to verify certificate"), std::string::npos) << r.error().Text();
    }
  }
}

// Connections opened side by side each make their own handshake (none waits for another's
// session); a later one resumes the session of its host, a second host and a second transport
// (trust settings of their own, no files) make full handshakes.
TEST_F(TlsNames, LaterConnectionsResumeTheSessionOfTheirHostOnly) {
  std::mutex mu;
  std::map<std::string, std::pair<int, int>> handshakes;  // Host: full, resumed
  TestServer server(
      [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mu);
        auto& [full, resumed] = handshakes[req.get_header_value("Host").substr(0, 14)];
        ++(SSL_session_reused(req.ssl) ? resumed : full);
        res.set_content("{}", "application/json");
      },
      File("whole.crt"), File("whole.key"));
  ConnectProxy proxy;
  TransportOptions o;
  o.https_proxy = proxy.Url();
  o.trust.ca_file = File("whole.crt");
  o.trust.ca_dir.clear();
  o.max_idle_connections = 0;  // a connection per request
  auto url = [&](const char* host) {
    return "https://" + std::string(host) + ":" + std::to_string(server.Port()) + "/";
  };
  auto count = [&](const char* host) {
    std::lock_guard lock(mu);
    return handshakes[host];
  };

  Transport t(o);
  std::vector<std::thread> side_by_side;
  for (int i = 0; i < 4; ++i)
    side_by_side.emplace_back([&] {
      auto r = Send(t, "GET", url("a.example.test"));
      EXPECT_TRUE(r) << r.error().Text();
    });
  for (auto& th : side_by_side) th.join();
  auto [full, resumed] = count("a.example.test");
  EXPECT_EQ(full + resumed, 4);
  EXPECT_GE(full, 1);

  ASSERT_TRUE(Send(t, "GET", url("b.example.test")));
  EXPECT_EQ(count("b.example.test"), std::pair(1, 0));
  ASSERT_TRUE(Send(t, "GET", url("a.example.test")));
  EXPECT_EQ(count("a.example.test"), std::pair(full, resumed + 1));

  Transport other(o);
  ASSERT_TRUE(Send(other, "GET", url("a.example.test")));
  EXPECT_EQ(count("a.example.test"), std::pair(full + 1, resumed + 1));
}

}  // namespace
}  // namespace skelda::sdk::client
