// The scanner selection list.
#include "views/scanner/select/select.hpp"

#include <utility>

#include "views/base/selection/result.hpp"

namespace skelda::views::scanner {

// Pairs each scanner's name with its UUID and hands the pairs to the shared chooser, whose result
// is returned unchanged.
Result<std::optional<std::string>> ScannerList(IOStreams& io,
                                               const std::vector<sdk::models::ScannerRegistration>& scanners) {
  std::vector<std::pair<std::string, std::string>> records;
  records.reserve(scanners.size());
  // Name first, UUID second: both are strings, so swapping them would still compile.
  for (const auto& s : scanners) records.emplace_back(s.Name, s.UUID);
  return base::selection::ChooseValue(io, records, "Scanner");
}

}  // namespace skelda::views::scanner
