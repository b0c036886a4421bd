// The scanner list table.
#include "cmd/skelda/scanner/list_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::scanner {

namespace tablelist = tui::tablelist;

// Builds and draws the table of several registrations. ListScannerRows makes seven cells for each
// registration, in the order of ListScannerColumns, and ListScanners draws the rows or reports why
// they could not be made.
std::vector<tablelist::Column> ListScannerColumns() {
  return {{"Name", 12},   {"Description", 24}, {"Disabled", 12}, {"URL", 24},
          {"Default", 8}, {"Internal", 12},    {"Created", 12}};
}

Result<std::vector<tablelist::Row>> ListScannerRows(const std::vector<sdk::models::ScannerRegistration>& scanners,
                                                    std::chrono::system_clock::time_point now) {
  auto text = [](bool b) { return std::string(b ? "true" : "false"); };
  std::vector<tablelist::Row> rows;
  rows.reserve(scanners.size());
  for (const auto& s : scanners) {
    SKELDA_ASSIGN_OR_RETURN(auto created, encode::FormatCreatedTime(s.CreateTime.String(), now));
    rows.push_back(
        {s.Name, s.Description, text(s.Disabled), s.URL, text(s.IsDefault), text(s.UseInternalAddr), created});
  }
  return rows;
}

Status ListScanners(IOStreams& io, const std::vector<sdk::models::ScannerRegistration>& scanners) {
  // `now` is left to its default, taken once for the call, so the rows share one reference time.
  auto rows = ListScannerRows(scanners);
  if (!rows) return tablelist::Reported(io, "Error formatting created time:", rows.error());
  return tablelist::ListTable(io, ListScannerColumns(), std::move(*rows));
}

}  // namespace skelda::cmd::scanner
