// ReportLine: standard error on a terminal, else the log.
#include "cmd/skelda/run/report.hpp"

#include <ostream>

#include "core/escape.hpp"
#include "core/log.hpp"

namespace skelda::cmd {

void ReportLine(const IOStreams& io, std::string_view line) {
  if (io.err_terminal && io.err) {
    *io.err << EscapeControl(line) << '\n' << std::flush;
    return;
  }
  if (log::Enabled(log::Level::kInfo)) log::Write(log::Level::kInfo, line);
}

}  // namespace skelda::cmd
