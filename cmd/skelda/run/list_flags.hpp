// The paging and filter flags that list commands share, and their page-size rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/command.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

// The paging and filter values a list command hands to its listing.
struct ListFlags {
  int64_t project_id = 0;
  std::string scope;
  std::string name;
  int64_t page = 0;
  int64_t page_size = 0;
  std::string q;
  std::string sort;
  bool is_public = false;
};

// The largest page a list command asks for.
inline constexpr int64_t kMaxPageSize = 100;

// --page (1), --page-size (`default_page_size`), --query/-q and --sort, bound to `flags`.
inline cli::Command& AddListFlags(cli::Command& cmd, cmd::ListFlags& flags, int64_t default_page_size = 10,
                                  const char* page_size_help = "Size of per page") {
  return cmd.Int64Flag(&flags.page, "page", 0, 1, "Page number")
      .Int64Flag(&flags.page_size, "page-size", 0, default_page_size, page_size_help)
      .StringFlag(&flags.q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&flags.sort, "sort", 0, "", "Sort the resource list in ascending or descending order");
}

// A page size above kMaxPageSize is refused before any request.
inline Status CheckPageSize(const cmd::ListFlags& flags) {
  if (flags.page_size > kMaxPageSize) return Error("page size should be less than or equal to 100");
  return Ok();
}

// After a one-page listing of `shown` rows: when rows follow it in the server's `total`
// (X-Total-Count), says so on standard error ("Showing 10 of 15 artifacts; --page 2 for more"),
// only while standard output and standard error are both terminals, so a pipe never sees it.
// A page size of 0 (the server's own) counts as `shown`.
void TellMoreRows(const IOStreams& io, const ListFlags& flags, size_t shown, int64_t total, std::string_view what);

}  // namespace skelda::cmd
