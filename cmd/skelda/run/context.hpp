// The context of one command invocation: its streams, the chosen output format, the API client
// (built on first use), the configuration store, the secret store and the prompter, all taken
// from main's Factory. Command bodies and pickers take what they need from it instead of
// reaching for process-wide state, so a test can run them in-process against a test server.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/env.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/prompter.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {

class JqFilter;

// Progress of a complete listing: pages fetched, and the number of pages (0 when not known).
using OnPage = std::function<void(int64_t pages_done, int64_t pages_total)>;
// Progress of work on a known number of items.
using OnItem = std::function<void(size_t done, size_t total)>;

struct CommandEnv {
  IOStreams& io;
  std::string format;  // "" (table), "json" or "yaml"; anything else fails when printing
  const LazyClient& client;
  store::ConfigStore& config;
  store::KeyringProvider& secrets;
  // The questions asked on a terminal; by default over `io`.
  std::shared_ptr<Prompter> prompter = std::make_shared<TerminalPrompter>(io);
  // The command's own words for a failure to print in `format` ("{}" stands for the format);
  // empty when it has none (cli::Command::FormatFailure).
  std::string format_failure;
  // The environment's variables and clock, from main's Factory; null: an empty environment.
  const Env* env = nullptr;

  // The time now, from the environment's clock (the system clock without an environment).
  std::chrono::system_clock::time_point Now() const {
    static const MapEnv kNoEnvironment;
    return (env ? *env : static_cast<const Env&>(kNoEnvironment)).Now();
  }
  // The --jq filter every printed result goes through (run/jq.hpp); null without the flag.
  std::shared_ptr<const JqFilter> jq;
  // The stored login --context names; "" when not given (the login in use: ChooseLogin).
  std::string context;

  // The process's client for sdk calls, built on first use; the error of building it otherwise.
  Result<std::reference_wrapper<const ApiClient>> Api() const {
    const auto& built = client.Get();
    if (!built) return built.error();
    return std::cref(**built);
  }
};

// Everything a command may use, built once by main and handed down: to the root (RootCmd), to
// every body through its context (RunWith), and by the pre-run step to the client source. The
// secret store given is expected to choose the real store on first use (store::ChosenKeyring),
// and the client is built on the first request from the login the pre-run step chose. Nothing
// below main reads process-wide state: a test builds a Factory over a MapEnv and its own stores.
class Factory {
 public:
  // The client source: BuildClient from these pieces and the chosen --context, unless
  // `client_source` is given (tests).
  Factory(const Env& env, store::ConfigStore& config, store::KeyringProvider& secrets,
          std::shared_ptr<Prompter> prompter = nullptr, LazyClient::Source client_source = nullptr)
      : env(env),
        config(config),
        secrets(secrets),
        prompter(std::move(prompter)),
        client(client_source ? std::move(client_source) : LazyClient::Source([this] {
          return BuildClient(this->env, this->config, this->secrets, context, trace);
        })) {}
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  const Env& env;
  store::ConfigStore& config;
  store::KeyringProvider& secrets;
  std::shared_ptr<Prompter> prompter;  // null: a TerminalPrompter over each invocation's streams
  // The controlling terminal every invocation's questions go through (IOStreams::tty); null: none.
  Terminal* terminal = nullptr;
  const LazyClient client;

  // Set by the pre-run step, before any body runs.
  std::string format;   // the output format: the flag, else the configuration file's, else ""
  std::string context;  // the stored credential --context names; "" when not given
  std::shared_ptr<const JqFilter> jq;  // the --jq filter; null without the flag
  bool trace = false;                  // -v -v: the HTTP trace on standard error
};

}  // namespace skelda::cmd
