// The values known from the compiler's own target macros.
#include "cmd/skelda/internal/version/version.hpp"

namespace skelda::version {

namespace {

#if defined(__linux__)
constexpr std::string_view kOs = "linux";
#elif defined(__APPLE__)
constexpr std::string_view kOs = "darwin";
#elif defined(__FreeBSD__)
constexpr std::string_view kOs = "freebsd";
#else
// An unknown system is no build error; the text then starts with the slash, as in "/amd64".
constexpr std::string_view kOs = "";
#endif

#if defined(__x86_64__)
constexpr std::string_view kArch = "amd64";
#elif defined(__aarch64__)
constexpr std::string_view kArch = "arm64";
#elif defined(__i386__)
constexpr std::string_view kArch = "386";
#elif defined(__arm__)
constexpr std::string_view kArch = "arm";
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::string_view kArch = "riscv64";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// A big-endian 64-bit PowerPC target does not match here and ends up with the empty value.
constexpr std::string_view kArch = "ppc64le";
#elif defined(__s390x__)
constexpr std::string_view kArch = "s390x";
#else
constexpr std::string_view kArch = "";
#endif

// Joined at compile time into static storage, so the view System returns stays valid.
// "linux/amd64" takes 5 + 1 + 5 = 11 characters; a text too long for the array would fail to
// compile.
constexpr auto kSystem = [] {
  struct Buf { char data[32]{}; size_t size = 0; } b;
  for (char c : kOs) b.data[b.size++] = c;
  b.data[b.size++] = '/';
  for (char c : kArch) b.data[b.size++] = c;
  return b;
}();

}  // namespace

std::string_view System() { return {kSystem.data, kSystem.size}; }

// The values are matched by position and share one type, so a wrong order would compile unnoticed.
BuildValues Current() { return {Version(), ToolchainVersion(), GitCommit(), BuildTime(), System()}; }

}  // namespace skelda::version
