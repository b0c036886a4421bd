// createRows: the attribute/value rows of one record, walked field by field in declaration order.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sdk/v2.0/models/codec.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::system {

using Row = tui::tablelist::Row;

namespace detail {

// The message of a banner: the `message` of a JSON object, else the text itself.
std::string BannerText(const std::string& text);
std::string StorageSize(int64_t bytes);

template <typename T>
std::string Text(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<T, sdk::models::DateTime>) {
    return v.String();
  } else {
    return sdk::models::Encode(v).dump();
  }
}

template <typename T>
void AppendField(std::string_view name, const T& v, std::vector<Row>& rows) {
  using sdk::models::detail::IsList;
  using sdk::models::detail::IsOptional;
  using sdk::models::detail::IsVector;
  if constexpr (IsOptional<T>::value) {
    if (!v) rows.push_back({std::string(name), "<nil>"});
    else AppendField(name, *v, rows);
  } else if constexpr (IsList<T>::value || IsVector<T>::value) {
    bool first = true;
    for (const auto& e : v) {
      rows.push_back({first ? std::string(name) : std::string(), Text(e)});
      first = false;
    }
  } else if constexpr (sdk::models::Model<T>) {
    sdk::models::ForEachField(v, [&](const char* n, const char*, const auto& f) { AppendField(n, f, rows); });
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    rows.push_back({std::string(name), name == "TotalStorageConsumption" ? StorageSize(static_cast<int64_t>(v))
                                                                        : Text(v)});
  } else if constexpr (std::is_same_v<T, std::string>) {
    rows.push_back({std::string(name), name == "BannerMessage" ? BannerText(v) : v});
  } else {
    rows.push_back({std::string(name), Text(v)});
  }
}

}  // namespace detail

// One row per field; see the rules in AppendField: absent values show "<nil>", lists one row per
// element (the name on the first only), nested records inline, date-times in RFC 3339 with
// milliseconds. Anything that is not a record gives no rows and a message on `out`.
template <typename T>
std::vector<Row> createRows(const T& value, std::ostream& out) {
  std::vector<Row> rows;
  if constexpr (std::is_pointer_v<T>) {
    if (value) return createRows(*value, out);
    out << "Error: Expected a struct or pointer to a struct\n";
  } else if constexpr (sdk::models::Model<T>) {
    detail::AppendField("", value, rows);
  } else {
    out << "Error: Expected a struct or pointer to a struct\n";
  }
  return rows;
}

}  // namespace skelda::cmd::system
