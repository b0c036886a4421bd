// Splitting of the compound arguments PROJECT/REPOSITORY[:TAG|@DIGEST], and numeric arguments.
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::cmd {

struct ProjectRepo {
  std::string project;
  std::string repo;  // may contain further "/"
  bool operator==(const ProjectRepo&) const = default;
};

struct ProjectRepoReference {
  std::string project;
  std::string repo;
  std::string reference;  // a tag, or a digest such as sha256:...
  bool operator==(const ProjectRepoReference&) const = default;
};

// "a/b/c" gives project "a", repository "b/c".
Result<ProjectRepo> ParseProjectRepo(std::string_view text);

// A whole decimal number that fits 64 bits ("12", "-3"; not "", "1x", " 1").
bool IsDecimal(std::string_view text);

// "p/r:tag" or "p/r@digest"; a digest is split at the first "@", a tag at the last ":".
Result<ProjectRepoReference> ParseProjectRepoReference(std::string_view text);

}  // namespace skelda::cmd
