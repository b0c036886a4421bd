#include "core/json_span.hpp"

namespace skelda::core {
namespace {
bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

size_t JsonStringEnd(std::string_view s, size_t start) {
  for (size_t i = start + 1; i < s.size(); ++i) {
    if (s[i] == '\\')
      ++i;
    else if (s[i] == '"')
      return i + 1;
  }
  return s.size();
}

size_t JsonValueEnd(std::string_view s, size_t start) {
  if (start >= s.size()) return start;
  if (s[start] == '"') return JsonStringEnd(s, start);
  if (s[start] == '{' || s[start] == '[') {
    int depth = 0;
    for (size_t i = start; i < s.size(); ++i) {
      if (s[i] == '"') {
        i = JsonStringEnd(s, i) - 1;
      } else if (s[i] == '{' || s[i] == '[') {
        ++depth;
      } else if ((s[i] == '}' || s[i] == ']') && --depth == 0) {
        return i + 1;
      }
    }
    return s.size();
  }
  size_t i = start;
  while (i < s.size() && !Space(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
  return i;
}

size_t JsonSkipSpace(std::string_view s, size_t start) {
  while (start < s.size() && Space(s[start])) ++start;
  return start;
}

}  // namespace skelda::core
