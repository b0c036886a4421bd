// Argument splitting for project, repository and reference.
#include "cmd/skelda/run/parse.hpp"

#include <charconv>
#include <cstdint>

#include "core/log.hpp"

namespace skelda::cmd {

// Splits compound command arguments at their separators and tells whether a text is a whole
// decimal number. The reference form is cut in two stages: first the tag or digest comes off the
// end, then what is left is split at its first slash. Only the separators are required, so an
// empty project, repository or tag passes through as an empty string.
Result<ProjectRepo> ParseProjectRepo(std::string_view text) {
  auto slash = text.find('/');
  if (slash == std::string_view::npos)
    return Error("invalid project/repository format: " + std::string(text));
  return ProjectRepo{std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

Result<ProjectRepoReference> ParseProjectRepoReference(std::string_view text) {
  log::Info("Parsing input: {}", text);
  std::string_view path, reference;
  // The "@" is tried first because a digest holds a colon itself: "p/r@sha256:abc" cut at its last
  // ":" would give the path "p/r@sha256".
  if (auto at = text.find('@'); at != std::string_view::npos) {
    path = text.substr(0, at);
    reference = text.substr(at + 1);
  } else if (auto colon = text.rfind(':'); colon != std::string_view::npos) {
    path = text.substr(0, colon);
    reference = text.substr(colon + 1);
  } else {
    return Error("invalid reference format: " + std::string(text));
  }
  // Only the path is searched, so a slash behind the separator does not count: "host:5000/p/r"
  // leaves "host" and is refused.
  auto slash = path.find('/');
  if (slash == std::string_view::npos)
    return Error(
        "invalid format, expected <project>/<repository>:<tag> or <project>/<repository>@<digest>, got: " +
        std::string(text));
  return ProjectRepoReference{std::string(path.substr(0, slash)), std::string(path.substr(slash + 1)),
                              std::string(reference)};
}

bool IsDecimal(std::string_view text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses trailing text: "1x" parses as 1 but stops before the "x". A number
  // beyond 64 bits sets ec.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace skelda::cmd
