// The logger's one bridge to spdlog: its sinks, layouts and levels, and writing a line.
#include "core/log.hpp"

#include "core/escape.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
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


// Our level names: critical is what log::Fatal writes, so it shows as "fatal".
class LevelName : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    std::string_view name;
    switch (msg.level) {
      case spdlog::level::trace: name = "trace"; break;
      case spdlog::level::debug: name = "debug"; break;
      case spdlog::level::info: name = "info"; break;
      case spdlog::level::warn: name = "warning"; break;
      case spdlog::level::err: name = "error"; break;
      case spdlog::level::critical: name = "fatal"; break;
      default: name = "off"; break;
    }
    dest.append(name.data(), name.data() + name.size());
  }
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelName>(); }
};

std::unique_ptr<spdlog::formatter> Layout(const char* pattern) {
  auto f = std::make_unique<spdlog::pattern_formatter>();
  f->add_flag<LevelName>('*').set_pattern(pattern);
  return f;
}

// Set once the logger discards its lines (no --verbose).
bool discarding = false;

}  // namespace

void Init() {
  auto logger = std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  logger->set_formatter(Layout("level=%* msg=%v"));
  logger->set_level(spdlog::level::info);
  spdlog::set_default_logger(std::move(logger));
}

void Configure(bool verbose) {
  auto& logger = *spdlog::default_logger_raw();
  if (verbose) {
    logger.set_formatter(Layout("time=%Y-%m-%dT%H:%M:%S%z level=%* msg=%v"));
    logger.set_level(spdlog::level::debug);
  } else {
    logger.sinks().clear();
    logger.sinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
    discarding = true;
  }
}


bool Enabled(Level level) { return spdlog::default_logger_raw()->should_log(ToSpd(level)); }

// Log lines carry server words and file contents: no terminal control in them is written raw.
void Write(Level level, std::string_view message) {
  spdlog::default_logger_raw()->log(ToSpd(level), "{}", EscapeControl(message));
}

void WriteAlways(Level level, std::string_view message) {
  if (!discarding) {
    Write(level, message);
    spdlog::default_logger_raw()->flush();
    return;
  }
  static constexpr std::string_view kNames[] = {"debug", "info", "warning", "error", "fatal"};
  fmt::print(stderr, "level={} msg={}\n", kNames[static_cast<int>(level)], EscapeControl(message));
  std::fflush(stderr);
}

void WriteFatal(std::string_view message) {
  // The process ends here: its reason is shown even when the other lines are discarded.
  WriteAlways(Level::kFatal, message);
  std::exit(1);
}

}  // namespace skelda::log
