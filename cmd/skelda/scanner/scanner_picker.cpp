// The scanner picker.
#include "cmd/skelda/scanner/scanner_picker.hpp"

#include "cmd/skelda/scanner/scanner_calls.hpp"
#include "cmd/skelda/scanner/picker_view.hpp"

namespace skelda::cmd::scanner {

// Asks the user to choose a registration and returns its UUID. The terminal check must stay ahead
// of the listing, so that a run without a terminal fails before any request.
Result<std::string> GetScannerIdFromUser(const cmd::CommandContext& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the scanner", "pass the scanner name as an argument"));
  auto scanners = cmd::scanner::ListAllScanners(ctx.client);
  if (!scanners) return Error::Wrap("failed to list scanners", scanners.error());
  auto uuid = cmd::scanner::ScannerList(ctx.io, *scanners);
  if (!uuid) return uuid.error();
  // No choice and a choice with an empty UUID both end as kAborted, so a successful result is not
  // empty.
  if (!*uuid || (*uuid)->empty()) return Error(kNoScannerSelected, ErrorKind::kAborted);
  return **uuid;
}

}  // namespace skelda::cmd::scanner
