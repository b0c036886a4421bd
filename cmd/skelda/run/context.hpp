// The context of one command invocation: its streams, the chosen output format, the API client
// (built on first use), the configuration store, the secret store and the prompter. Command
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

// An API client built once, on the first Get, from its source; concurrent first calls wait for
// one build and share its result, a failure included.
class LazyClient {
 public:
  using Source = std::function<Result<ClientPtr>()>;
  explicit LazyClient(Source source) : source_(std::move(source)) {}
  LazyClient(const LazyClient&) = delete;
  LazyClient& operator=(const LazyClient&) = delete;

  const Result<ClientPtr>& Get() const {
    return once_.Get([this] { return source_(); });
  }
  // The client with a background request context, as every operation wrapper uses it.
  Result<ClientContext> Use() const {
    const auto& client = Get();
    if (!client) return client.error();
    return ClientContext{{}, *client};
  }

  // A client that is already built (in-process tests).
  static LazyClient Of(ClientPtr client) {
    return LazyClient([client] { return Result<ClientPtr>(client); });
  }

 private:
  Source source_;
  mutable OnceResult<ClientPtr> once_;
};

// The process's secret store: the one ChooseKeyringProvider picks, chosen when first used.
store::KeyringProvider& ProcessSecrets();

using Client = LazyClient;

// Progress of a complete listing: pages fetched, and the number of pages (0 when not known).
using OnPage = std::function<void(int64_t pages_done, int64_t pages_total)>;
// Progress of work on a known number of items.
using OnItem = std::function<void(size_t done, size_t total)>;

struct CommandContext {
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

// The process's own client: built once from the current credential (GetClient).
const LazyClient& ProcessClient();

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

// A client for a stored credential, its password decrypted with the key in `secrets`.
Result<ClientPtr> ClientForCredential(const store::Credential& credential, store::KeyringProvider& secrets);

}  // namespace skelda::cmd
