// Complete listings: counting the elements of a page without decoding it.
#include "sdk/v2.0/client/paging.hpp"

namespace skelda::sdk::client::detail {

Params PageOf(Params base, int64_t page) {
  return base.SetQuery("page", std::to_string(page)).SetQuery("page_size", std::to_string(kListAllPageSize));
}

std::optional<size_t> CountArrayElements(std::string_view json) {
  size_t i = 0;
  auto skip_space = [&] {
    while (i < json.size() && (json[i] == ' ' || json[i] == '\n' || json[i] == '\r' || json[i] == '\t')) ++i;
  };
  skip_space();
  if (i >= json.size() || json[i] != '[') return std::nullopt;
  ++i;
  skip_space();
  if (i < json.size() && json[i] == ']') {
    ++i;
    skip_space();
    return i == json.size() ? std::optional<size_t>(0) : std::nullopt;
  }
  size_t count = 1;
  int depth = 0;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      for (++i; i < json.size() && json[i] != '"'; ++i)
        if (json[i] == '\\') ++i;
      if (i >= json.size()) return std::nullopt;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == '}' || (c == ']' && depth > 0)) {
      if (--depth < 0) return std::nullopt;
    } else if (c == ']') {
      ++i;
      skip_space();
      return i == json.size() ? std::optional<size_t>(count) : std::nullopt;
    } else if (c == ',' && depth == 0) {
      ++count;
    }
  }
  return std::nullopt;
}

}  // namespace skelda::sdk::client::detail
