// The registry picker: lists registries and lets the user choose one by name.
#pragma once

#include <cstdint>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::registry {

inline constexpr char kNoRegistrySelected[] = "no registry selected";

// The chosen registry's id. Without a terminal it fails before any request, naming the argument
// to pass; a failed listing or leaving without a choice is an error too.
Result<int64_t> GetRegistryIdFromUser(const cmd::CommandContext& ctx);

}  // namespace skelda::cmd::registry
