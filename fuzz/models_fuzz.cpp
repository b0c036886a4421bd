// Every model through the codec: the first byte picks a model (or a list of it), the rest is the
// JSON text a server might send. A decoded value must encode, decode again and encode to the
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/v2.0/models/codec.hpp"
#include "sdk/v2.0/models/model.hpp"
#include "sdk/v2.0/models/response.hpp"

#define SKELDA_FUZZ_MODEL(T)
#include "fuzz_models.inc"
#undef SKELDA_FUZZ_MODEL

namespace {

using namespace skelda::sdk::models;  // NOLINT: the generated list names the models unqualified
using StringMap = std::map<std::string, std::string>;

template <typename T>
void RoundTrip(const char* name, std::string_view text) {
  T value{};
  auto decoded = DecodeJson(text, value);
  // Decoding straight from the text gives what decoding through nlohmann's tree gives.
  Json tree = Json::parse(text.begin(), text.end(), nullptr, false);
  if (!tree.is_discarded() && !detail::NestsDeeper(text, kMaxJsonDepth)) {
    T through_tree{};
    auto st = Decode(tree, through_tree);
    if (st.ok() != decoded.ok() || (st.ok() && EncodeText(through_tree) != EncodeText(value)) ||
        (!st.ok() && st.error().Text() != decoded.error().Text())) {
      std::fprintf(stderr, "models: %s: the text and the tree decode differently\n  text: %s\n  tree: %s\n", name,
                   decoded.ok() ? EncodeText(value).c_str() : decoded.error().Text().c_str(),
                   st.ok() ? EncodeText(through_tree).c_str() : st.error().Text().c_str());
      std::abort();
    }
  }
  if (!decoded) return;
  std::string first = EncodeText(value);
  T again{};
  auto st = DecodeJson(first, again);
  if (!st) {
    std::fprintf(stderr, "models: %s: the encoding does not decode: %s\n  %s\n", name, st.error().Text().c_str(),
                 first.c_str());
    std::abort();
  }
  std::string second = EncodeText(again);
  if (first != second) {
    std::fprintf(stderr, "models: %s: the round trip changes the value\n  first:  %s\n  second: %s\n", name,
                 first.c_str(), second.c_str());
    std::abort();
  }
}

using Runner = void (*)(const char*, std::string_view);
struct Entry {
  const char* name;
  Runner one;
  Runner list;
};

constexpr Entry kModels[] = {
#define SKELDA_FUZZ_MODEL(T) {#T, &RoundTrip<T>, &RoundTrip<List<T>>},
#include "fuzz_models.inc"
#undef SKELDA_FUZZ_MODEL
};
constexpr size_t kCount = sizeof kModels / sizeof kModels[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Entry& e = kModels[data[0] % kCount];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80)
    e.list(e.name, text);
  else
    e.one(e.name, text);
  return 0;
}
