// The immutable tag rule picker: lists a project's rules and lets the user choose one.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::tag {

inline constexpr char kNoImmutableRules[] = "no immutable tag rules found";
inline constexpr char kNoImmutableRuleSelected[] = "no immutable rule selected";

// The chosen rule's id. Without a terminal it fails before any request. A failed listing is
// "failed to list immutablility rule: <error>", a project without rules "no immutable tag rules
// found", leaving without a choice "no immutable rule selected".
Result<int64_t> GetImmutableTagRule(const cmd::CommandContext& ctx, const std::string& project_name);

}  // namespace skelda::cmd::tag
