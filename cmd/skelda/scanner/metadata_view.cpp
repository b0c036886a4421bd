// The metadata of a scanner adapter, drawn once (not interactive).
#include "cmd/skelda/scanner/metadata_view.hpp"

#include <algorithm>

#include "tui/table.hpp"

namespace skelda::cmd::scanner {

namespace tablelist = tui::tablelist;

namespace {

// Columns as given, or as ColumnsFor draws them on `fit_to` when it is set.
std::string Render(const IOStreams* fit_to, std::vector<tablelist::Column> columns, std::vector<tablelist::Row> rows) {
  // Read before `rows` is moved into the model. The table is as tall as its data: the three info
  // rows give a height of 3, an empty property map gives 0.
  const int height = static_cast<int>(rows.size());
  if (fit_to) columns = tablelist::ColumnsFor(*fit_to, std::move(columns));
  return tablelist::NewModel(std::move(columns), std::move(rows), height).View() + "\n";
}

std::string BuildInfoTable(const IOStreams* fit_to, const sdk::models::Scanner& s) {
  return Render(fit_to, {{"Key", 16}, {"Value", 20}}, {{"Name", s.Name}, {"Vendor", s.Vendor}, {"Version", s.Version}});
}

std::string BuildCapabilityTables(const IOStreams* fit_to,
                                  const std::vector<sdk::models::ScannerCapability>& capabilities) {
  std::string out;
  for (size_t i = 0; i < capabilities.size(); ++i) {
    const auto& c = capabilities[i];
    std::vector<tablelist::Row> rows;
    // Runs to the longer of the two lists and fills the shorter one with blanks: 2 consumed and 5
    // produced types give 5 rows, the last 3 with an empty left cell. The types in a row share
    // only their index.
    for (size_t r = 0; r < std::max(c.ConsumesMimeTypes.size(), c.ProducesMimeTypes.size()); ++r)
      rows.push_back({r < c.ConsumesMimeTypes.size() ? c.ConsumesMimeTypes[r] : "",
                      r < c.ProducesMimeTypes.size() ? c.ProducesMimeTypes[r] : ""});
    // Each capability gets a table of its own, numbered from 1 in its header, so index 0 is
    // "Capability #1".
    out += Render(fit_to, {{"Capability #" + std::to_string(i + 1) + " - Consumes", 48}, {"Produces", 48}},
                  std::move(rows));
  }
  return out;
}

std::string BuildPropertyTable(const IOStreams* fit_to, const std::map<std::string, std::string>& properties) {
  std::vector<tablelist::Row> rows;
  // A std::map is walked in key order, so the properties come out sorted by name.
  for (const auto& [k, v] : properties) rows.push_back({k, v});
  return Render(fit_to, {{"Property", 48}, {"Value", 48}}, std::move(rows));
}

}  // namespace

// The three section lines are written even when a section has no data: without capabilities,
// "[Capabilities]" is followed directly by "[Properties]".
std::string ScannerMetadataText(const sdk::models::ScannerAdapterMetadata& m, const IOStreams* fit_to) {
  return "[Scanner Info]\n" + BuildInfoTable(fit_to, m.ScannerInfo) + "[Capabilities]\n" +
         BuildCapabilityTables(fit_to, m.Capabilities) + "[Properties]\n" + BuildPropertyTable(fit_to, m.Properties);
}

Status DisplayScannerMetadata(IOStreams& io, const sdk::models::ScannerAdapterMetadata& metadata) {
  *io.out << ScannerMetadataText(metadata, &io);
  io.out->flush();
  return Ok();
}

}  // namespace skelda::cmd::scanner
