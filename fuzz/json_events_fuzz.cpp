// The fast JSON event reader against nlohmann's parser on any text: whatever the fast reader
// accepts, nlohmann accepts too, with the same calls and the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/v2.0/models/json_events.hpp"

namespace {

using Json = nlohmann::ordered_json;

// Writes every call as one line.
struct Recorder {
  using string_t = std::string;
  // The whole run of calls as text, one line per call, so two readers are compared by comparing
  // two strings.
  std::string log;
  bool null() { return Line("null"); }
  bool boolean(bool b) { return Line(b ? "true" : "false"); }
  bool number_integer(int64_t n) { return Line("int " + std::to_string(n)); }
  bool number_unsigned(uint64_t n) { return Line("uint " + std::to_string(n)); }
  // The value is logged by its 64 bits, so 0.0 and -0.0 count as different and no rounding in
  // printing can hide a difference in the last digit. The source text passed as the second
  // argument is left out of the log.
  bool number_float(double x, const std::string&) {
    char buf[64];
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    std::snprintf(buf, sizeof buf, "float %016llx", static_cast<unsigned long long>(bits));
    return Line(buf);
  }
  // The length in front keeps the log unambiguous when the text itself holds line breaks: a string
  // of "a", a newline and "null" logs as "string 6:", not as a string followed by a null call.
  bool string(std::string& s) { return Line("string " + std::to_string(s.size()) + ":" + s); }
  bool binary(Json::binary_t&) { return Line("binary"); }
  // The size hint is ignored, so readers that pass different hints still compare equal.
  bool start_object(size_t) { return Line("{"); }
  bool key(std::string& k) { return Line("key " + std::to_string(k.size()) + ":" + k); }
  bool end_object() { return Line("}"); }
  bool start_array(size_t) { return Line("["); }
  bool end_array() { return Line("]"); }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
  bool Line(const std::string& s) {
    log += s;
    log += '\n';
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Recorder fast;
  // A refusal by the fast reader ends the run without a verdict; only texts it accepts are held
  // against nlohmann.
  if (!skelda::sdk::models::detail::ReadJsonEvents(text, fast)) return 0;
  Recorder slow;
  if (!Json::sax_parse(text.begin(), text.end(), &slow)) {
    std::fprintf(stderr, "json events: accepted what nlohmann refuses\n");
    std::abort();
  }
  if (fast.log != slow.log) {
    std::fprintf(stderr, "json events: other calls than nlohmann's\n--- fast\n%s--- nlohmann\n%s", fast.log.c_str(),
                 slow.log.c_str());
    std::abort();
  }
  return 0;
}
