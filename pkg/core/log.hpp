// The process-wide logger (spdlog, header-only) and the fatal exit.
#pragma once

#include <cstdlib>
#include <utility>

#include <spdlog/spdlog.h>

namespace skelda::log {

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) { spdlog::debug(f, std::forward<Args>(args)...); }
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) { spdlog::info(f, std::forward<Args>(args)...); }
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) { spdlog::warn(f, std::forward<Args>(args)...); }
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) { spdlog::error(f, std::forward<Args>(args)...); }
// Fatal: logged (at critical level, shown as "fatal"), then the process ends with status 1.
template <typename... Args>
[[noreturn]] void Fatal(fmt::format_string<Args...> f, Args&&... args) {
  spdlog::critical(f, std::forward<Args>(args)...);
  spdlog::default_logger_raw()->flush();
  std::exit(1);
}

}  // namespace skelda::log
