// The `info` view: building its record and drawing its four sections.
#include "cmd/skelda/system/info_view.hpp"

#include <cctype>
#include <cstdlib>

#include "sdk/v2.0/models/codec.hpp"
#include "cmd/skelda/system/info_rows.hpp"
#include "encode/format.hpp"
#include "cmd/skelda/run/output.hpp"

namespace skelda::cmd::system {

namespace {
template <typename T>
Status renderSectionTable(IOStreams& io, std::string_view title, const T& section) {
  *io.out << "\n  " << title << ":\n";
  return runTable(io, createRows(section, *io.out));
}
}  // namespace

namespace detail {

std::string BannerText(const std::string& text) {
  // A banner nested too deep to be a message record is shown as it is (the parser would
  // otherwise recurse without bound on server text).
  if (sdk::models::detail::NestsDeeper(text, sdk::models::kMaxJsonDepth)) return text;
  cmd::Json j;
  try {
    j = cmd::Json::parse(text);
  } catch (const cmd::Json::exception&) {
    return text;
  }
  if (j.is_null()) return "";
  if (!j.is_object()) return text;
  auto it = j.find("message");
  if (it == j.end()) {
    // Keys match without regard to case, as the server's own decoder does.
    for (auto k = j.begin(); k != j.end(); ++k) {
      std::string key = k.key();
      for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (key == "message") it = k;
    }
  }
  if (it == j.end() || it->is_null()) return "";
  if (!it->is_string()) return text;
  return it->get<std::string>();
}

std::string StorageSize(int64_t bytes) { return encode::FormatSize(bytes); }

}  // namespace detail

SystemInfo CreateSystemInfo(const sdk::models::GeneralInfo& general, const sdk::models::Statistic& stats,
                            const sdk::models::SystemInfo& volumes, CLIInfoView cli) {
  SystemInfo info;
  info.Statistics = stats;
  info.General = general;
  if (!volumes.Storage.empty()) {
    info.VolumeInfo.Free = volumes.Storage.front().Free;
    info.VolumeInfo.Total = volumes.Storage.front().Total;
  }
  info.CLIInfo = std::move(cli);
  return info;
}

Status runTable(IOStreams& io, std::vector<Row> rows) {
  const int height = static_cast<int>(rows.size());
  auto model = tui::tablelist::NewModel({{"Attribute", 32}, {"Value", 32}}, std::move(rows), height);
  if (auto st = tui::tablelist::Run(io, model); !st) return tui::tablelist::Reported(io, "Error running table:", st.error());
  return Ok();
}

Status ListInfo(IOStreams& io, const SystemInfo& info) {
  SKELDA_TRY(renderSectionTable(io, "System Info", info.General));
  SKELDA_TRY(renderSectionTable(io, "Statistics", info.Statistics));
  SKELDA_TRY(renderSectionTable(io, "Storage", info.VolumeInfo));
  SKELDA_TRY(renderSectionTable(io, "Skelda CLI Info", info.CLIInfo));
  return Ok();
}

}  // namespace skelda::cmd::system

SKELDA_CODEC_ONE(skelda::cmd::system::SystemInfo)
