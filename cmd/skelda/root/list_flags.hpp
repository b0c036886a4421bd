// The paging and filter flags that list commands share.
#pragma once

#include "api/list_flags.hpp"
#include "cli/command.hpp"

namespace skelda::root {

// --page (1), --page-size (10), --query/-q and --sort, bound to `flags`.
inline cli::Command& AddListFlags(cli::Command& cmd, api::ListFlags& flags) {
  return cmd.Int64Flag(&flags.Page, "page", 0, 1, "Page number")
      .Int64Flag(&flags.PageSize, "page-size", 0, 10, "Size of per page")
      .StringFlag(&flags.Q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&flags.Sort, "sort", 0, "", "Sort the resource list in ascending or descending order");
}

}  // namespace skelda::root
