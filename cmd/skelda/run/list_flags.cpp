// TellMoreRows: the note under a listing that shows one page of several.
#include "cmd/skelda/run/list_flags.hpp"

#include <algorithm>
#include <ostream>

#include <fmt/core.h>

namespace skelda::cmd {

void TellMoreRows(const IOStreams& io, const ListFlags& flags, size_t shown, int64_t total, std::string_view what) {
  if (!io.out_terminal || !io.err_terminal || !io.err || shown == 0) return;
  const auto rows = static_cast<int64_t>(shown);
  const int64_t page = std::max<int64_t>(flags.page, 1);
  const int64_t page_size = flags.page_size > 0 ? flags.page_size : rows;
  if (total <= (page - 1) * page_size + rows) return;
  *io.err << fmt::format("Showing {} of {} {}; --page {} for more\n", rows, total, what, page + 1) << std::flush;
}

}  // namespace skelda::cmd
