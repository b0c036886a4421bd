// The view table of one scanner registration.
#include "cmd/skelda/scanner/details_view.hpp"

#include "store/config.hpp"
#include "encode/format.hpp"

namespace skelda::cmd::scanner {

namespace tablelist = tui::tablelist;

// Turns one scanner registration into a single table row and draws it under nine fixed columns.
// ViewScanner joins ViewScannerColumns and ViewScannerRow, which match by position alone, so a
// change to one needs the same change at the same index in the other.
std::vector<tablelist::Column> ViewScannerColumns() {
  return {{"Name", 12},          {"UUID", 40},       {"URL", 24},
          {"Default", 8},        {"Disabled", 8},    {"Skip Cert Verify", 16},
          {"Internal Addr", 16}, {"Created At", 16}, {"Updated At", 16}};
}

tablelist::Row ViewScannerRow(const sdk::models::ScannerRegistration& s, std::chrono::system_clock::time_point now) {
  auto text = [](bool b) { return std::string(b ? "true" : "false"); };
  auto created = encode::FormatCreatedTime(s.CreateTime.String(), now);
  auto updated = encode::FormatCreatedTime(s.UpdateTime.String(), now);
  return {s.Name,
          s.UUID,
          store::FormatUrl(s.URL),
          text(s.IsDefault),
          text(s.Disabled),
          text(s.SkipCertVerify),
          text(s.UseInternalAddr),
          created ? *created : "",
          updated ? *updated : ""};
}

Status ViewScanner(IOStreams& io, const sdk::models::ScannerRegistration& scanner) {
  return tablelist::ListTable(io, ViewScannerColumns(), {ViewScannerRow(scanner)});
}

}  // namespace skelda::cmd::scanner
