// A change's one-line report ("Deleted project team-a"): the one channel for saying that a change
// succeeded, apart from the lines a command prints as its result on standard output.
#pragma once

#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "core/iostreams.hpp"

namespace skelda::cmd {

// On a terminal the line goes to standard error (control characters escaped), so a person sees
// what changed; off one it is an information-level log line (shown under --verbose only), so a
// script's output stays exactly what the command prints.
void ReportLine(const IOStreams& io, std::string_view line);

template <typename... Args>
void Report(const IOStreams& io, fmt::format_string<Args...> f, Args&&... args) {
  ReportLine(io, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace skelda::cmd
