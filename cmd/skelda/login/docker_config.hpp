// `login --docker`: the login's host handed to docker's credential helper in docker's own
// config.json ("credHelpers": {"<host>": "skelda"}), every other byte of the file kept.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

// The helper's name as docker writes it: docker runs docker-credential-<name>.
inline constexpr std::string_view kDockerHelper = "skelda";

// $DOCKER_CONFIG/config.json, else ~/.docker/config.json. It reads the variables of `env`.
Result<std::string> DockerConfigPath(const Env& env);

// The host and port docker names a registry by: "https://reg.example:8443/api/v2.0" gives
// "reg.example:8443".
std::string DockerHost(std::string_view server_address);

// `text` (a config.json, or empty for none) with credHelpers[host] set to the helper: inserted into
// an existing credHelpers, or credHelpers added as the first key, in the indentation the file
// uses; a value there for the host that names another helper is replaced. Nothing else changes.
// nullopt when the file says so already. Text that is no JSON object, or a credHelpers that is no
// object, is an error.
Result<std::optional<std::string>> WithCredHelper(std::string_view text, std::string_view host);

// Applies WithCredHelper to the file at `path` and rewrites it atomically (symlinks followed), keeping
// its mode; a missing file is created 0600 (its folder 0700). Returns whether the file changed.
Result<bool> AddDockerCredHelper(const std::string& path, std::string_view host);

}  // namespace skelda::cmd
