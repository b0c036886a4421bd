// The credential-helper protocol over the stored logins.
#include "cmd/skelda/docker/helper.hpp"

#include <sys/stat.h>

#include <cctype>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "cmd/skelda/run/context.hpp"
#include "core/escape.hpp"
#include "core/log.hpp"
#include "store/encryption.hpp"

namespace skelda::cmd::docker {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

int Fail(IOStreams& io, std::string_view message) {
  *io.out << EscapeControl(message) << "\n" << std::flush;
  return 1;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

int Get(IOStreams& io, const store::SkeldaConfig& config, store::KeyringProvider& secrets) {
  const std::string input(std::istreambuf_iterator<char>(*io.in), {});
  const std::string_view server = Trimmed(input);
  if (server.empty()) return Fail(io, "no server URL on standard input");
  const store::Credential* login = MatchLogin(config, server);
  if (!login) return Fail(io, kNotFound);
  auto key = store::ReadEncryptionKey(secrets);
  if (!key) return Fail(io, "failed to get encryption key: " + key.error().Text());
  auto password = store::Decrypt(*key, login->password);
  if (!password) return Fail(io, "failed to decrypt the password of " + login->name + ": " + password.error().Text());
  Json answer = {{"ServerURL", std::string(server)}, {"Username", login->username}, {"Secret", *password}};
  *io.out << Dump(answer) << "\n" << std::flush;
  return 0;
}

int List(IOStreams& io, const store::SkeldaConfig& config) {
  Json answer = Json::object();
  for (const auto& c : config.credentials)
    if (!answer.contains(c.server_address)) answer[c.server_address] = c.username;
  *io.out << Dump(answer) << "\n" << std::flush;
  return 0;
}

}  // namespace

bool IsHelperProgram(std::string_view argv0) {
  size_t slash = argv0.rfind('/');
  return argv0.substr(slash == std::string_view::npos ? 0 : slash + 1) == kHelperName;
}

std::string ServerKey(std::string_view address) {
  address = Trimmed(address);
  if (size_t sep = address.find("://"); sep != std::string_view::npos) address.remove_prefix(sep + 3);
  address = address.substr(0, address.find_first_of("/?#"));
  if (size_t at = address.rfind('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
  std::string key(address);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

const store::Credential* MatchLogin(const store::SkeldaConfig& config, std::string_view server) {
  const std::string wanted = ServerKey(server);
  if (wanted.empty()) return nullptr;
  const store::Credential* first = nullptr;
  for (const auto& c : config.credentials) {
    if (ServerKey(c.server_address) != wanted) continue;
    if (c.name == config.current_credential_name) return &c;
    if (!first) first = &c;
  }
  return first;
}

int RunHelper(const std::vector<std::string>& args, IOStreams& io, const store::SkeldaConfig& config,
              store::KeyringProvider& secrets) {
  const std::string verb = args.empty() ? "" : args[0];
  if (verb == "get") return Get(io, config, secrets);
  if (verb == "list") return List(io, config);
  if (verb == "store" || verb == "erase") {
    // docker sends the credentials on standard input: read them, keep nothing.
    std::string ignored(std::istreambuf_iterator<char>(*io.in), {});
    return Fail(io, verb + " is not supported by " + std::string(kHelperName) + ": use `skelda " +
                        (verb == "store" ? "login" : "logout") + "` instead");
  }
  *io.err << "Usage: " << kHelperName << " <get|list|store|erase>\n"
          << "The docker credential helper of skelda: `get` reads a server URL on standard input.\n"
          << std::flush;
  return 1;
}

int HelperMain(int argc, char** argv, IOStreams& io, const Env& env, store::ConfigStore& store,
               store::KeyringProvider& secrets) {
  // Nothing but the protocol's answers: docker reads standard output, and shows standard error.
  log::Configure(false);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  store::SkeldaConfig config;
  if (!args.empty() && (args[0] == "get" || args[0] == "list")) {
    auto path = store::DetermineConfigPath(env, "", false);
    if (!path) return Fail(io, path.error().Text());
    // No configuration file yet: no stored login.
    struct stat info;
    if (::stat(path->c_str(), &info) == 0) {
      if (Status loaded = store.LoadReadOnly(*path); !loaded) return Fail(io, loaded.error().Text());
      auto current = store.Current();
      if (!current) return Fail(io, current.error().Text());
      config = std::move(*current);
    }
  }
  return RunHelper(args, io, config, secrets);
}

}  // namespace skelda::cmd::docker
