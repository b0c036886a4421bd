// The metadata of a scanner adapter, drawn once (not interactive).
#include "cmd/skelda/scanner/metadata_view.hpp"

#include <algorithm>

#include "tui/table.hpp"

namespace skelda::cmd::scanner {

namespace tablelist = tui::tablelist;

namespace {

std::string Render(std::vector<tablelist::Column> columns, std::vector<tablelist::Row> rows) {
  const int height = static_cast<int>(rows.size());
  return tablelist::NewModel(std::move(columns), std::move(rows), height).View() + "\n";
}

std::string BuildInfoTable(const sdk::models::Scanner& s) {
  return Render({{"Key", 16}, {"Value", 20}}, {{"Name", s.Name}, {"Vendor", s.Vendor}, {"Version", s.Version}});
}

std::string BuildCapabilityTables(const std::vector<sdk::models::ScannerCapability>& capabilities) {
  std::string out;
  for (size_t i = 0; i < capabilities.size(); ++i) {
    const auto& c = capabilities[i];
    std::vector<tablelist::Row> rows;
    for (size_t r = 0; r < std::max(c.ConsumesMimeTypes.size(), c.ProducesMimeTypes.size()); ++r)
      rows.push_back({r < c.ConsumesMimeTypes.size() ? c.ConsumesMimeTypes[r] : "",
                      r < c.ProducesMimeTypes.size() ? c.ProducesMimeTypes[r] : ""});
    out += Render({{"Capability #" + std::to_string(i + 1) + " - Consumes", 48}, {"Produces", 48}}, std::move(rows));
  }
  return out;
}

std::string BuildPropertyTable(const std::map<std::string, std::string>& properties) {
  std::vector<tablelist::Row> rows;
  for (const auto& [k, v] : properties) rows.push_back({k, v});
  return Render({{"Property", 48}, {"Value", 48}}, std::move(rows));
}

}  // namespace

std::string ScannerMetadataText(const sdk::models::ScannerAdapterMetadata& m) {
  return "[Scanner Info]\n" + BuildInfoTable(m.ScannerInfo) + "[Capabilities]\n" +
         BuildCapabilityTables(m.Capabilities) + "[Properties]\n" + BuildPropertyTable(m.Properties);
}

Status DisplayScannerMetadata(IOStreams& io, const sdk::models::ScannerAdapterMetadata& metadata) {
  *io.out << ScannerMetadataText(metadata);
  io.out->flush();
  return Ok();
}

}  // namespace skelda::cmd::scanner
