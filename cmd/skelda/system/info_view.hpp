// The `info` view: the record it shows (and prints as JSON/YAML) and its four attribute tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/models/model.hpp"
#include "sdk/v2.0/statistic.hpp"
#include "sdk/v2.0/systeminfo.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::system {

using Row = tui::tablelist::Row;

struct Volumes {
  uint64_t Free = 0;
  uint64_t Total = 0;
  SKELDA_MODEL(Volumes,
               SKELDA_FIELD(Free, "free", sdk::models::kOmitEmpty),
               SKELDA_FIELD(Total, "total", sdk::models::kOmitEmpty))
};

struct CLIInfoView {
  std::string Username;
  std::string RegistryAddress;
  bool IsSysAdmin = false;
  sdk::models::List<std::string> PreviouslyLoggedIn;
  std::string CLIVersion;
  std::string OSInfo;
  SKELDA_MODEL(CLIInfoView,
               SKELDA_FIELD(Username, "username"),
               SKELDA_FIELD(RegistryAddress, "registry_address"),
               SKELDA_FIELD(IsSysAdmin, "is_sys_admin"),
               SKELDA_FIELD(PreviouslyLoggedIn, "previously_logged_in"),
               SKELDA_FIELD(CLIVersion, "cli_version"),
               SKELDA_FIELD(OSInfo, "os"))
};

struct SystemInfo {
  sdk::models::Statistic Statistics;
  sdk::models::GeneralInfo General;  // a member may not share the record's own name
  Volumes VolumeInfo;
  CLIInfoView CLIInfo;
  SKELDA_MODEL(SystemInfo,
               SKELDA_FIELD(Statistics, "statistics"),
               SKELDA_FIELD(General, "system_info"),
               SKELDA_FIELD(VolumeInfo, "storage"),
               SKELDA_FIELD(CLIInfo, "cli_info"))
};

// The record of the two payloads, the first storage volume (zeros when there is none) and the
// client facts, which the caller fills in.
SystemInfo CreateSystemInfo(const sdk::models::GeneralInfo& general, const sdk::models::Statistic& stats,
                            const sdk::models::SystemInfo& volumes, CLIInfoView cli);

// The sections "System Info", "Statistics", "Storage" and "Skelda CLI Info", each a title line
// and its own table.
Status ListInfo(IOStreams& io, const SystemInfo& info);

// Draws one attribute table; when that fails prints "Error running table: <error>" on standard
// output and ends the process with status 1.
Status runTable(IOStreams& io, std::vector<Row> rows);


}  // namespace skelda::cmd::system
