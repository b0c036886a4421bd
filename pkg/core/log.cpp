// The logger's one bridge to spdlog.
#include "core/log.hpp"

#include <cstdlib>

#include <spdlog/spdlog.h>

namespace skelda::log {
namespace {

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::kDebug: return spdlog::level::debug;
    case Level::kInfo: return spdlog::level::info;
    case Level::kWarn: return spdlog::level::warn;
    case Level::kError: return spdlog::level::err;
    case Level::kFatal: return spdlog::level::critical;
  }
  return spdlog::level::info;
}

}  // namespace

bool Enabled(Level level) { return spdlog::default_logger_raw()->should_log(ToSpd(level)); }

void Write(Level level, std::string_view message) {
  spdlog::default_logger_raw()->log(ToSpd(level), "{}", message);
}

void WriteFatal(std::string_view message) {
  spdlog::default_logger_raw()->log(spdlog::level::critical, "{}", message);
  spdlog::default_logger_raw()->flush();
  std::exit(1);
}

}  // namespace skelda::log
