// The build values of this binary: version, git commit, build time, toolchain and OS/arch.
#pragma once

#include <string_view>

namespace skelda::version {

// Set by the build (see CMakeLists.txt); "0.1.0" unless the build gives another version.
std::string_view Version();
std::string_view GitCommit();
std::string_view BuildTime();
std::string_view ToolchainVersion();  // the compiler that built the binary, e.g. "GCC 12.2.0"
// "<os>/<arch>" of the target the binary was compiled for, e.g. "linux/amd64"; either part is
// empty when the compiler does not say.
std::string_view System();

// One set of values, so the version text can be produced for any of them.
struct BuildValues {
  std::string_view version, toolchain_version, git_commit, build_time, system;
};
BuildValues Current();

}  // namespace skelda::version
