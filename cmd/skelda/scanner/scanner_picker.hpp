// The scanner picker: lists the registrations and lets the user choose one by name.
#pragma once

#include <string>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::scanner {

inline constexpr char kNoScannerSelected[] = "no scanner selected";

// The chosen registration's UUID. Without a terminal it fails before any request, naming the
// argument to pass; a failed listing and leaving without a choice are errors.
Result<std::string> GetScannerIdFromUser(const cmd::CommandContext& ctx);

}  // namespace skelda::cmd::scanner
