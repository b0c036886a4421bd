// The scanner selection list.
#include "cmd/skelda/scanner/picker_view.hpp"

#include <utility>

#include "tui/choice.hpp"

namespace skelda::cmd::scanner {

// Offers registrations by name and gives back the UUID of the chosen one. Registrations that share
// a name are not merged: each keeps its own pair of name and UUID, in the order given.
Result<std::optional<std::string>> ScannerList(IOStreams& io,
                                               const std::vector<sdk::models::ScannerRegistration>& scanners) {
  std::vector<std::pair<std::string, std::string>> records;
  records.reserve(scanners.size());
  for (const auto& s : scanners) records.emplace_back(s.Name, s.UUID);
  return tui::selection::ChooseValue(io, records, "Scanner");
}

}  // namespace skelda::cmd::scanner
