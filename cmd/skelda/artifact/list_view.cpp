// The artifact table.
#include "cmd/skelda/artifact/list_view.hpp"

#include <algorithm>

#include "encode/format.hpp"

namespace skelda::cmd::artifact {

namespace tablelist = tui::tablelist;

std::vector<tablelist::Column> ListArtifactColumns() {
  return {{"ID", 8},        {"Tags", 16}, {"Artifact Digest", 20}, {"Type", 8}, {"Size", 12}, {"Vulnerabilities", 16},
          {"Push Time", 16}};
}

std::string TagsCell(const sdk::models::Artifact& a) {
  if (a.Tags.empty()) return "-";
  std::string out;
  for (const auto& t : a.Tags) {
    if (!out.empty()) out += ", ";
    out += t.Name;
  }
  return out;
}

// The overview holds the same scan once per report type asked for, so the totals are not added
// up: the cell shows the largest (a report without a summary counts 0).
std::string VulnerabilitiesCell(const sdk::models::Artifact& a) {
  int64_t total = 0;
  for (const auto& [kind, report] : a.ScanOverview)
    if (report.Summary) total = std::max(total, report.Summary->Total);
  return std::to_string(total);
}

std::vector<tablelist::Row> ListArtifactRows(const std::vector<sdk::models::Artifact>& artifacts,
                                             std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(artifacts.size());
  for (const auto& a : artifacts) {
    auto pushed = encode::FormatCreatedTime(a.PushTime.String(), now);
    rows.push_back({std::to_string(a.ID), TagsCell(a), a.Digest.substr(0, 16), a.Type, encode::FormatSize(a.Size),
                    VulnerabilitiesCell(a), pushed ? *pushed : ""});
  }
  return rows;
}

Status ListArtifacts(IOStreams& io, const std::vector<sdk::models::Artifact>& artifacts) {
  return tablelist::ListTable(io, ListArtifactColumns(), ListArtifactRows(artifacts));
}

}  // namespace skelda::cmd::artifact
