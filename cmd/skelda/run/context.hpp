// CommandEnv, the environment of one command invocation: its streams, the chosen output format,
// the API client (built on first use), the configuration store, the secret store and the
// prompter. Command
// bodies and pickers take what they need from it instead of reaching for process-wide state, so
// a test can run them in-process against a test server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/prompter.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {

// Progress of a complete listing: pages fetched, and the number of pages (0 when not known).
using OnPage = std::function<void(int64_t pages_done, int64_t pages_total)>;
// Progress of work on a known number of items.
using OnItem = std::function<void(size_t done, size_t total)>;

struct CommandEnv {
  IOStreams& io;
  std::string format;  // "" (table), "json" or "yaml"; anything else fails when printing
  const LazyClient& client;
  store::ConfigStore& config = store::ProcessConfig();
  store::KeyringProvider& secrets = ProcessSecrets();
  // The questions asked on a terminal; by default over `io`.
  std::shared_ptr<Prompter> prompter = std::make_shared<TerminalPrompter>(io);
  // The command's own words for a failure to print in `format` ("{}" stands for the format);
  // empty when it has none (cli::Command::FormatFailure).
  std::string format_failure;

  // The process's client for sdk calls, built on first use; the error of building it otherwise.
  Result<std::reference_wrapper<const ApiClient>> Api() const {
    const auto& built = client.Get();
    if (!built) return built.error();
    return std::cref(**built);
  }
};

// What every invocation's context shares: main builds the pieces once and installs them before
// running the command tree; RunWith hands them to every body. Until something is installed (an
// in-process test) they are the process's configuration store, secret store and client, and a
// terminal prompter over each invocation's streams.
struct SharedPieces {
  store::ConfigStore* config = nullptr;
  store::KeyringProvider* secrets = nullptr;
  const LazyClient* client = nullptr;
  std::shared_ptr<Prompter> prompter;  // null: a TerminalPrompter over the invocation's streams
};
// Not thread-safe: called once, before any command runs.
void InstallPieces(SharedPieces pieces);
const SharedPieces& Pieces();

}  // namespace skelda::cmd
