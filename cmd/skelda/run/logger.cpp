// The process-wide logger's set-up for the command shell.
#include "cmd/skelda/run/logger.hpp"

#include "core/log.hpp"

namespace skelda::cmd {

void InitLogger() { log::Init(); }

void ConfigureLogger(bool verbose) { log::Configure(verbose); }

}  // namespace skelda::cmd
