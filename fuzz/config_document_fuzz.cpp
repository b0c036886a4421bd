// The configuration document reader on any text, with variables: it returns a document or an
// error and never ends the process; a document it takes is written back (YAML and JSON) as a text
// that reads again to the same document without looking up a single variable (every `$` of a
// value is written `$$`), and the YAML holds no raw DEL.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cmd/skelda/config_as_code/document.hpp"

namespace {

namespace cac = skelda::cmd::config_as_code;

[[noreturn]] void Fail(const std::string& what, const std::string& a, const std::string& b = {}) {
  std::fprintf(stderr, "config document: %s\n--- first\n%s\n--- second\n%s\n", what.c_str(), a.c_str(), b.c_str());
  std::abort();
}

}  // namespace

// The input is the document, then optionally a NUL and the value every set variable has; a
// variable whose name starts with U is unset.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string text(input.substr(0, nul));
  const std::string value = nul == std::string_view::npos ? "v" : std::string(input.substr(nul + 1));
  const cac::EnvLookup env = [&](const std::string& name) -> std::optional<std::string> {
    if (!name.empty() && name[0] == 'U') return std::nullopt;
    return value;
  };
  auto doc = cac::ParseDocument(text, env);
  if (!doc) return 0;
  const cac::EnvLookup none = [&](const std::string& name) -> std::optional<std::string> {
    Fail("a written document looks up " + name, text);
  };
  const std::string yaml = cac::DocumentYaml(*doc);
  if (yaml.find('\x7f') != std::string::npos) Fail("a raw DEL is written", yaml);
  for (const std::string& written : {yaml, cac::DocumentJson(*doc).dump()}) {
    auto back = cac::ParseDocument(written, none);
    if (!back) Fail("the written document is refused: " + back.error().Text(), written);
    const std::string again = cac::DocumentYaml(*back);
    if (again != yaml) Fail("the written document reads back different", yaml, again);
  }
  return 0;
}
