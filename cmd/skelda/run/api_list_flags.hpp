// ListFlags: the paging and filter values handed to list operations.
#pragma once

#include <cstdint>
#include <string>

namespace skelda::cmd {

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

}  // namespace skelda::cmd
