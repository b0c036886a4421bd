// Splitting of PROJECT/REPOSITORY[:TAG|@DIGEST] and the decimal check: what is accepted must
// put back together to the text given, with the separators where the rules put them.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cmd/skelda/run/parse.hpp"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "parse: %s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

// The reference for IsDecimal: an optional minus, then digits only, within the range of a 64-bit
// integer. The checks before strtoll are needed because strtoll itself skips leading blanks and
// takes a "+".
bool StrtollDecimal(const std::string& s) {
  if (s.empty() || !(s[0] == '-' || (s[0] >= '0' && s[0] <= '9'))) return false;
  if (s == "-") return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  // strtoll reports overflow through errno and does not clear it on success, so an old ERANGE
  // would otherwise refuse a good number. 9223372036854775808, one past the maximum, is refused
  // here.
  errno = 0;
  char* end = nullptr;
  std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // Any text with a slash must split, even a lone "/", and the project must end at the first
  // slash: "a/b/c" gives "a" and "b/c".
  if (auto pr = skelda::cmd::ParseProjectRepo(text)) {
    if (pr->project.find('/') != std::string::npos) Fail("the project holds a slash", text);
    if (pr->project + "/" + pr->repo != text) Fail("project and repository do not make the text", text);
  } else if (text.find('/') != std::string_view::npos) {
    Fail("a text with a slash is refused", text);
  }

  if (auto ref = skelda::cmd::ParseProjectRepoReference(text)) {
    if (ref->project.find('/') != std::string::npos) Fail("the project holds a slash", text);
    // One "@" anywhere makes it a digest, split at the first "@": "p/r:1@d" gives "r:1" and "d".
    // Otherwise the tag starts after the last colon, so "p/r:1:2" gives "r:1" and "2".
    bool digest = text.find('@') != std::string_view::npos;
    std::string joined = ref->project + "/" + ref->repo + (digest ? "@" : ":") + ref->reference;
    if (joined != text) Fail("the parts do not make the text", text);
    if (digest && (ref->project + ref->repo).find('@') != std::string::npos) Fail("a digest split late", text);
    if (!digest && ref->reference.find(':') != std::string::npos) Fail("a tag split early", text);
  }

  std::string s(text);
  if (skelda::cmd::IsDecimal(text) != StrtollDecimal(s)) Fail("the decimal check disagrees", text);
  return 0;
}
