// docker-credential-skelda: the same binary, run under that name, speaks docker's credential
// helper protocol, so docker, podman and the other tools that read ~/.docker/config.json pull and
// push with the stored skelda logins.
//
//   get    a server URL on standard input; {"ServerURL","Username","Secret"} of the stored login
//          whose server has that host and port (the scheme does not matter)
//   list   {"<server>": "<user name>"} of every stored login, no secrets
//   store, erase: not done here (`skelda login` and `skelda logout` are); they fail
#pragma once

#include <string_view>
#include <vector>

#include "core/env.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd::docker {

inline constexpr std::string_view kHelperName = "docker-credential-skelda";
// docker tells "no such login" from a failure by this answer.
inline constexpr std::string_view kNotFound = "credentials not found in native keychain";

// Whether the program was started under the helper's name (the last part of argv[0]).
bool IsHelperProgram(std::string_view argv0);

// The host and port of a server address or of what docker asks for ("reg.example:5000",
// "https://Reg.Example/v2/"): lower case, without scheme, user information and path.
std::string ServerKey(std::string_view address);

// The stored login docker means by `server`: the current one when its server matches, else the
// first in file order whose server matches; null when none does.
const store::Credential* MatchLogin(const store::SkeldaConfig& config, std::string_view server);

// Runs one verb (`args` without the program name) and returns the exit status: 0, or 1 with the
// failure's message on standard output, where docker reads it.
int RunHelper(const std::vector<std::string>& args, IOStreams& io, const store::SkeldaConfig& config,
              store::KeyringProvider& secrets);

// main's entry: reads the configuration (creating nothing), and runs the verb of argv[1].
int HelperMain(int argc, char** argv, IOStreams& io, const Env& env, store::ConfigStore& config,
               store::KeyringProvider& secrets);

}  // namespace skelda::cmd::docker
