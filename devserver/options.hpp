// Settings of the development server and their command-line form.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "devserver/faults.hpp"
#include "devserver/scans.hpp"

namespace skelda::devserver {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: a free port
  std::string admin_password = kDefaultAdminPassword;
  std::vector<std::pair<std::string, std::string>> extra_users;  // non-administrators
  std::string seed;            // "" or "demo"
  int64_t seed_projects = 0;   // bulk projects for benchmarks
  int64_t seed_artifacts = 0;  // bulk artifacts of bench/app for benchmarks
  int64_t seed_users = 0;      // bulk users for benchmarks
  int64_t latency_ms = 0;
  std::vector<FaultRule> faults;
  int64_t scan_millis = 2000;  // how long a started scan runs
  ScanOutcome scan_outcome;    // what every started scan ends with
  std::string tls_cert;
  std::string tls_key;
  int threads = 128;  // worker threads; each keep-alive connection holds one
};

inline constexpr const char* kAdminPasswordEnv = "SKELDA_DEVSERVER_ADMIN_PASSWORD";

// The help text of the skelda-devserver command.
std::string Usage();
// Reads the arguments (without the program name); the admin password falls back to the
// environment variable, then to the demo default. "--help" gives an Error with the usage text.
Result<Options> ParseOptions(const std::vector<std::string>& args, const char* env_password);

}  // namespace skelda::devserver
