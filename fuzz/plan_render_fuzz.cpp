// The lines of a plan on any names and values: a plan made from a document (against a server
// that has none of it) and changes named by raw bytes (control characters, escape sequences,
// invalid UTF-8) are printed as valid UTF-8 without a control character, DEL, C1 control,
// bidirectional override or line separator, whatever the names hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cmd/skelda/config_as_code/plan.hpp"

namespace {

namespace cac = skelda::cmd::config_as_code;

[[noreturn]] void Fail(const std::string& what, const std::string& line) {
  std::fprintf(stderr, "plan render: %s\n--- line\n%s\n", what.c_str(), line.c_str());
  std::abort();
}

// Every code point of a printed line is one a terminal shows as it is.
void CheckLine(const std::string& line) {
  if (!cac::ValidUtf8(line)) Fail("not valid UTF-8", line);
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0) {
      len = 4, cp = c & 0x07;
    } else if (c >= 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if (c >= 0xC0) {
      len = 2, cp = c & 0x1F;
    }
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
        cp == 0x2028 || cp == 0x2029)
      Fail("a control character is printed raw (U+" + std::to_string(cp) + ")", line);
    i += len;
  }
}

void CheckChange(const cac::Change& c) {
  CheckLine(c.Line());
  CheckLine(c.Done());
  CheckLine(c.Failed());
}

}  // namespace

// The input is a document, then optionally a NUL and the raw bytes of a name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string text(input.substr(0, nul));
  const std::string name = nul == std::string_view::npos ? text : std::string(input.substr(nul + 1));

  auto doc = cac::ParseDocument(text, [&](const std::string&) { return std::optional<std::string>(name); });
  if (doc)
    for (const auto& c : cac::MakePlan(*doc, cac::ServerState{}, true).changes) CheckChange(c);

  cac::Planner plan(true);
  plan.Add('-', "label " + name, "", nullptr);
  {
    cac::Planner::Within within(plan, name, 0);
    plan.Add('~', "webhook " + name, "endpoint " + cac::Quoted(name) + " -> " + cac::Quoted(name + name), nullptr);
    plan.Add('+', "immutable rule (" + cac::ShowTexts({name, "", name}) + ")", "", nullptr);
  }
  for (const auto& c : plan.changes) CheckChange(c);
  return 0;
}
