// The server run in-process: socket options, prompt shutdown, flag parsing.
#include "devserver/server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace skelda::devserver {
namespace {

TEST(DevServer, AcceptedConnectionsHaveNoDelay) {
  DevServer server(Options{});
  ASSERT_TRUE(server.Start().ok());
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(server.port()));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::string request = "GET /api/v2.0/ping HTTP/1.1\r\nHost: x\r\n\r\n";
  // connect() can succeed while the connection is still queued in the kernel. Waiting for an
  // answer proves the server has accepted it, so its socket exists to be found.
  ASSERT_EQ(write(sock, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  char buf[512];
  ASSERT_GT(read(sock, buf, sizeof buf), 0);  // answered; the connection stays open (keep-alive)

  sockaddr_in local{};
  socklen_t len = sizeof local;
  getsockname(sock, reinterpret_cast<sockaddr*>(&local), &len);
  // The client's local port is the remote port from the server's side, hence the argument order.
  int server_side = FindConnectionSocket(server.port(), ntohs(local.sin_port));
  ASSERT_GE(server_side, 0);
  // Starts at 0 so that a nonzero value can only come from getsockopt.
  int on = 0;
  len = sizeof on;
  ASSERT_EQ(getsockopt(server_side, IPPROTO_TCP, TCP_NODELAY, &on, &len), 0);
  EXPECT_NE(on, 0);
  close(sock);
}

// The injected delay of 60 seconds is far above the limit of 5, so a Stop that waited for it would
// clearly fail.
TEST(DevServer, StopDoesNotWaitForInjectedDelays) {
  Options options;
  auto hang = FaultRule::FromJson(Json{{"prefix", "/ping"}, {"delay_ms", 60000}});
  ASSERT_TRUE(hang.ok());
  options.faults.push_back(*hang);
  DevServer server(options);
  ASSERT_TRUE(server.Start().ok());
  std::thread client([&] {
    httplib::Client c("127.0.0.1", server.port());
    // Longer than the delay, so the client does not give up first and it is Stop that ends the
    // request.
    c.set_read_timeout(120);
    c.Get("/api/v2.0/ping");
  });
  // Gives the request time to reach its delay; stopping earlier would not exercise the wake-up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto start = std::chrono::steady_clock::now();
  server.Stop();
  // Joined before the time is checked, so the limit also covers the client getting its connection
  // back.
  client.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(DevServer, InProcessRequestsSeeTheStore) {
  DevServer server(Options{});
  ASSERT_TRUE(server.Start().ok());
  httplib::Client c("127.0.0.1", server.port());
  c.set_basic_auth("admin", kDefaultAdminPassword);
  auto created = c.Post("/api/v2.0/projects", R"({"project_name":"x","public":true})", "application/json");
  // The result is empty when the connection itself failed, so it must be checked before
  // `created->status` is read.
  ASSERT_TRUE(created);
  EXPECT_EQ(created->status, 201);
  // Taken after the request, since the handler needs the same mutex and would block for ever.
  // Declared after `server`, it is also released before the server is destroyed.
  std::lock_guard lock(server.store().mu);
  ASSERT_NE(server.store().FindProjectByName("x"), nullptr);
  EXPECT_TRUE(server.store().FindProjectByName("x")->IsPublic());
}

// Covers both ways of writing a flag, "--port 8080" and "--seed=demo".
TEST(ParseOptions, ReadsFlagsAndEnvironment) {
  auto o = ParseOptions({"--port", "8080", "--seed=demo", "--fail", "/projects=500", "--drop",
                         "/ping", "--latency-ms", "100", "--user", "bob:pw:x"},
                        "EnvPass1");
  ASSERT_TRUE(o.ok()) << o.error().Text();
  EXPECT_EQ(o->port, 8080);
  EXPECT_EQ(o->seed, "demo");
  EXPECT_EQ(o->admin_password, "EnvPass1");
  EXPECT_EQ(o->latency_ms, 100);
  // The rules keep the order of the flags: "--fail" first, then "--drop".
  ASSERT_EQ(o->faults.size(), 2u);
  EXPECT_EQ(o->faults[0].status, 500);
  EXPECT_TRUE(o->faults[1].drop);
  ASSERT_EQ(o->extra_users.size(), 1u);
  // Split at the first colon, as BasicCredentials does, so a password may contain colons.
  EXPECT_EQ(o->extra_users[0].second, "pw:x");
  // The flag beats the environment's password, which beats the default; nullptr stands for an
  // unset variable.
  EXPECT_EQ(ParseOptions({"--admin-password", "Flag1"}, "EnvPass1")->admin_password, "Flag1");
  EXPECT_EQ(ParseOptions({}, nullptr)->admin_password, kDefaultAdminPassword);

  // Each inner list is one command line with one mistake: a value missing, out of range (70000 is
  // above 65535), without its counterpart ("--tls-key" alone) or of an unknown kind ("severe").
  const std::vector<std::vector<std::string>> refused = {
      {"--port"}, {"--port", "x"}, {"--port", "70000"}, {"--fail", "/p"}, {"--fail", "p=500"},
      {"--tls-key", "k"}, {"--user", "nopassword"}, {"--what"}, {"--scan-findings", "severe=1"},
      {"--scan-findings", "high=-1"}, {"--scan-findings", "high"}, {"--scan-status", "done"},
      {"--scan-millis", "-5"}};
  for (const auto& bad : refused)
    EXPECT_FALSE(ParseOptions(bad, nullptr).ok()) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
}

TEST(ParseOptions, ReadsScanOutcome) {
  auto o = ParseOptions(
      {"--scan-millis", "300", "--scan-findings", "CRITICAL=1,high=2,low=0,fixable=1", "--scan-status=error"}, nullptr);
  ASSERT_TRUE(o.ok()) << o.error().Text();
  EXPECT_EQ(o->scan_millis, 300);
  EXPECT_EQ(o->scan_outcome.status, "Error");
  ASSERT_TRUE(o->scan_outcome.findings.has_value());
  // Comparing the whole map shows that names take the table's spelling, that "low=0" leaves no
  // entry and that "fixable" is not stored as a severity.
  EXPECT_EQ(*o->scan_outcome.findings, (std::map<std::string, int64_t>{{"Critical", 1}, {"High", 2}}));
  EXPECT_EQ(o->scan_outcome.fixable, 1);
  auto plain = ParseOptions({}, nullptr);
  EXPECT_EQ(plain->scan_millis, 2000);
  EXPECT_EQ(plain->scan_outcome.status, "Success");
  EXPECT_FALSE(plain->scan_outcome.findings.has_value());  // made up from the digest
}

}  // namespace
}  // namespace skelda::devserver
