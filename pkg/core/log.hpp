// The process-wide logger and the fatal exit. Call sites format with fmt; only log.cpp sees
// spdlog, which keeps the (heavy) logging headers out of every other translation unit.
#pragma once

#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace skelda::log {

enum class Level { kDebug, kInfo, kWarn, kError, kFatal };

// Standard error, "level=<level> msg=<text>", info and above: the defaults until Configure.
void Init();
// Verbose: debug and above with RFC 3339 timestamps; otherwise every line is discarded, except a
// fatal one (the reason the process ends is always shown). Messages are written with control
// characters escaped.
void Configure(bool verbose);

bool Enabled(Level level);
void Write(Level level, std::string_view message);
// A line shown whatever the configuration (a warning the user must see, such as a secret open to
// others): through the logger when it writes, else on standard error in the default layout.
void WriteAlways(Level level, std::string_view message);
// Fatal: logged (shown as "fatal"), then the process ends with status 1.
[[noreturn]] void WriteFatal(std::string_view message);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  if (Enabled(Level::kDebug)) Write(Level::kDebug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  if (Enabled(Level::kInfo)) Write(Level::kInfo, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  if (Enabled(Level::kWarn)) Write(Level::kWarn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  if (Enabled(Level::kError)) Write(Level::kError, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
[[noreturn]] void Fatal(fmt::format_string<Args...> f, Args&&... args) {
  WriteFatal(fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace skelda::log
