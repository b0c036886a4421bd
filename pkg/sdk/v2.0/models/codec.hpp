// The codec with the JSON library in view: encoding a value to a JSON tree, decoding from one,
// the emptiness rule of omit-empty fields, and the nesting limit. For code that builds or reads
// JSON itself (tests, the info view); model files compile their codec through SKELDA_CODEC.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/v2.0/models/codec_ops.hpp"

namespace skelda::sdk::models {

namespace detail {
// Any other type with a to_json of its own (records that the output layer prints).
template <typename T>
  requires(!Model<T> && !Leaf<T> && requires(Json& j, const T& v) { to_json(j, v); })
struct Composite<T> {
  static void Encode(Json& out, const void* v) { to_json(out, *static_cast<const T*>(v)); }
  static void Decode(const Json& in, void* v) {
    if constexpr (requires(T& out) { from_json(in, out); }) {
      try {
        from_json(in, *static_cast<T*>(v));
      } catch (const nlohmann::json::exception& e) {
        throw DecodeError("", e.what());
      }
    } else {
      throw DecodeError("", "no decoder for this value");
    }
  }
  static bool Empty(const void*) { return false; }
};
}  // namespace detail

// Whether an omit-empty field with this value is left out.
template <typename T>
bool IsEmpty(const T& v) {
  return OpsOf<T>().empty(&v);
}

template <typename T>
Json Encode(const T& v) {
  Json j;
  OpsOf<T>().encode(j, &v);
  return j;
}

// Decodes `j` into `v`, throwing DecodeError. JSON null leaves `v` as it is; unknown keys are ignored.
template <typename T>
void DecodeInto(const Json& j, T& v) {
  if (!j.is_null()) OpsOf<T>().decode(j, &v);
}

// Nesting deeper than this is refused before parsing: the parser, copies of values and our
// writers recurse once per level, and a server must not be able to exhaust the stack.
inline constexpr size_t kMaxJsonDepth = 1000;

namespace detail {
// Whether arrays and objects in the JSON text nest deeper than `limit` (brackets inside strings
// do not count).
bool NestsDeeper(std::string_view text, size_t limit);
}  // namespace detail

// nlohmann hooks, so `Json j = model;` and `j.get<Model>()` work (the latter may throw DecodeError).
template <Model T>
void to_json(Json& j, const T& v) {
  j = Encode(v);
}
template <Model T>
void from_json(const Json& j, T& v) {
  DecodeInto(j, v);
}
template <typename T>
void to_json(Json& j, const List<T>& v) {
  j = Encode(v);
}
inline void to_json(Json& j, const DateTime& v) { j = v.String(); }

}  // namespace skelda::sdk::models
