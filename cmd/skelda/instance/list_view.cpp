// The preheat instance table.
#include "cmd/skelda/instance/list_view.hpp"

#include <ctime>

namespace skelda::cmd::instance {

namespace tablelist = tui::tablelist;

// Uses localtime_r, which fills the caller's struct and not a shared static one. The usual result
// is 19 characters plus the terminator, well inside the buffer. In a UTC zone, 0 gives "1970-01-01
// 00:00:00".
std::string FormatSetupTimestamp(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// The eleven columns are matched with the cells of ListInstanceRows by position, so a column added
// or moved here needs the same change there.
std::vector<tablelist::Column> ListInstanceColumns() {
  return {{"ID", 6},       {"Name", 12},      {"Provider", 12},       {"Endpoint", 24},
          {"Status", 12},  {"Auth Mode", 10}, {"Description", 12},    {"Default", 8},
          {"Insecure", 8}, {"Enabled", 8},    {"Setup Timestamp", 20}};
}

// Builds one row per instance in the order received, with booleans spelled out as "true" or
// "false".
std::vector<tablelist::Row> ListInstanceRows(const std::vector<sdk::models::Instance>& instances) {
  auto text = [](bool b) { return std::string(b ? "true" : "false"); };
  std::vector<tablelist::Row> rows;
  rows.reserve(instances.size());
  for (const auto& i : instances)
    rows.push_back({std::to_string(i.ID), i.Name, i.Vendor, i.Endpoint, i.Status, i.AuthMode, i.Description,
                    text(i.Default), text(i.Insecure), text(i.Enabled), FormatSetupTimestamp(i.SetupTimestamp)});
  return rows;
}

Status ListInstances(IOStreams& io, const std::vector<sdk::models::Instance>& instances) {
  return tablelist::ListTable(io, ListInstanceColumns(), ListInstanceRows(instances));
}

}  // namespace skelda::cmd::instance
