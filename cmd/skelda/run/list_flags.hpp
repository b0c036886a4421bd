// The paging and filter flags that list commands share, and their page-size rule.
#pragma once

#include <cstdint>
#include <string>

#include "cli/command.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

// The paging and filter values a list command hands to its listing.
struct ListFlags {
  int64_t ProjectID = 0;
  std::string Scope;
  std::string Name;
  int64_t Page = 0;
  int64_t PageSize = 0;
  std::string Q;
  std::string Sort;
  bool Public = false;
};

// The largest page a list command asks for.
inline constexpr int64_t kMaxPageSize = 100;

// --page (1), --page-size (`default_page_size`), --query/-q and --sort, bound to `flags`.
inline cli::Command& AddListFlags(cli::Command& cmd, cmd::ListFlags& flags, int64_t default_page_size = 10,
                                  const char* page_size_help = "Size of per page") {
  return cmd.Int64Flag(&flags.Page, "page", 0, 1, "Page number")
      .Int64Flag(&flags.PageSize, "page-size", 0, default_page_size, page_size_help)
      .StringFlag(&flags.Q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&flags.Sort, "sort", 0, "", "Sort the resource list in ascending or descending order");
}

// A page size above kMaxPageSize is refused before any request.
inline Status CheckPageSize(const cmd::ListFlags& flags) {
  if (flags.PageSize > kMaxPageSize) return Error("page size should be less than or equal to 100");
  return Ok();
}

}  // namespace skelda::cmd
