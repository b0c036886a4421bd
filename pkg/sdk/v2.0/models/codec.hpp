// The codec behind the model declarations: a model's field table drives JSON encoding, strict
// decoding with clear messages, and walking the fields in declaration order. Included by the
// .cpp that compiles a model's codec (SKELDA_CODEC) and by code that builds JSON itself.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.hpp"
#include "sdk/v2.0/models/date_time.hpp"
#include "sdk/v2.0/models/model.hpp"
#include "sdk/v2.0/models/response.hpp"

namespace skelda::sdk::models {

// Thrown inside the codec only; Decode/DecodeJson turn it into an Error.
class DecodeError : public std::runtime_error {
 public:
  DecodeError(std::string path, std::string reason)
      : std::runtime_error(reason), path_(std::move(path)), reason_(std::move(reason)) {}
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

namespace detail {

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsMap : std::false_type {};
template <typename T> struct IsMap<std::map<std::string, T>> : std::true_type {};

inline std::string KindOf(const Json& j) {
  if (j.is_number_float()) return "number " + j.dump();
  if (j.is_number()) return "number " + j.dump();
  if (j.is_string()) return "string";
  if (j.is_boolean()) return "boolean";
  if (j.is_array()) return "array";
  if (j.is_object()) return "object";
  return std::string(j.type_name());
}

[[noreturn]] inline void Fail(const std::string& expected, const Json& j) {
  throw DecodeError("", "expected " + expected + ", got " + KindOf(j));
}

template <typename Int>
Int ReadInteger(const Json& j) {
  if (!j.is_number_integer()) Fail("an integer", j);
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max()))
      throw DecodeError("", "number " + j.dump() + " out of range");
    return static_cast<Int>(u);
  }
  auto s = j.get<int64_t>();
  if constexpr (std::is_unsigned_v<Int>) {
    if (s < 0) throw DecodeError("", "number " + j.dump() + " out of range");
    if (static_cast<uint64_t>(s) > std::numeric_limits<Int>::max())
      throw DecodeError("", "number " + j.dump() + " out of range");
  } else {
    if (s < std::numeric_limits<Int>::min() || s > std::numeric_limits<Int>::max())
      throw DecodeError("", "number " + j.dump() + " out of range");
  }
  return static_cast<Int>(s);
}

template <typename F>
void AtPath(const std::string& step, F&& f) {
  try {
    f();
  } catch (const DecodeError& e) {
    throw DecodeError(e.Path().empty() ? step : (e.Path()[0] == '[' ? step + e.Path() : step + "." + e.Path()),
                      e.Reason());
  }
}

template <typename F>
void AtIndex(size_t index, F&& f) {
  try {
    f();
  } catch (const DecodeError& e) {
    std::string step = std::to_string(index);
    step.insert(step.begin(), '[');
    step.push_back(']');
    throw DecodeError(e.Path().empty() ? step : (e.Path()[0] == '[' ? step + e.Path() : step + "." + e.Path()),
                      e.Reason());
  }
}

}  // namespace detail

template <typename T>
bool IsEmpty(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return !v;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return v == 0;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v.empty();
  } else if constexpr (detail::IsOptional<T>::value) {
    return !v.has_value();
  } else if constexpr (detail::IsList<T>::value || detail::IsVector<T>::value || detail::IsMap<T>::value) {
    return v.empty();
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return v.IsZero();
  } else if constexpr (std::is_same_v<T, Json>) {
    return v.is_null();
  } else if constexpr (std::is_same_v<T, RawJson>) {
    return v.text.empty() || v.text == "null";
  } else {
    return false;  // nested records are never empty
  }
}

template <typename T>
Json Encode(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return Json(v);
  } else if constexpr (detail::IsOptional<T>::value) {
    return v ? Encode(*v) : Json(nullptr);
  } else if constexpr (detail::IsList<T>::value || detail::IsVector<T>::value) {
    if constexpr (detail::IsList<T>::value) {
      if (v.IsNull()) return Json(nullptr);
    }
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Encode(e));
    return a;
  } else if constexpr (detail::IsMap<T>::value) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[k] = Encode(e);
    return o;
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return Json(v.String());
  } else if constexpr (std::is_same_v<T, Json>) {
    return v;
  } else if constexpr (std::is_same_v<T, RawJson>) {
    return v.text.empty() ? Json(nullptr) : Json::parse(v.text, nullptr, false);
  } else if constexpr (Model<T>) {
    Json o = Json::object();
    std::apply(
        [&](const auto&... f) {
          ((f.omit_empty && IsEmpty(v.*(f.member)) ? void() : void(o[f.json] = Encode(v.*(f.member)))), ...);
        },
        T::Fields());
    return o;
  } else {
    return Json(v);  // any other type with a to_json of its own
  }
}

// Decodes `j` into `v`, throwing DecodeError. JSON null leaves `v` as it is; unknown keys are ignored.
template <typename T>
void DecodeInto(const Json& j, T& v) {
  if (j.is_null()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) detail::Fail("a boolean", j);
    v = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    v = detail::ReadInteger<T>(j);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) detail::Fail("a number", j);
    v = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) detail::Fail("a string", j);
    v = j.get<std::string>();
  } else if constexpr (detail::IsOptional<T>::value) {
    v.emplace();
    DecodeInto(j, *v);
  } else if constexpr (detail::IsList<T>::value || detail::IsVector<T>::value) {
    if (!j.is_array()) detail::Fail("an array", j);
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      detail::AtIndex(i, [&] { DecodeInto(j[i], v[i]); });
    if constexpr (detail::IsList<T>::value) v.MarkPresent();
  } else if constexpr (detail::IsMap<T>::value) {
    if (!j.is_object()) detail::Fail("an object", j);
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it)
      detail::AtPath(it.key(), [&] { DecodeInto(it.value(), v[it.key()]); });
  } else if constexpr (std::is_same_v<T, DateTime>) {
    if (!j.is_string()) detail::Fail("a date-time string", j);
    auto t = DateTime::Parse(j.get_ref<const std::string&>());
    if (!t) throw DecodeError("", "invalid date-time " + j.dump());
    v = *t;
  } else if constexpr (std::is_same_v<T, Json>) {
    v = j;
  } else if constexpr (std::is_same_v<T, RawJson>) {
    v.text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  } else if constexpr (Model<T>) {
    if (!j.is_object()) detail::Fail("an object", j);
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                auto it = j.find(f.json);
                if (it != j.end()) detail::AtPath(f.json, [&] { DecodeInto(*it, v.*(f.member)); });
              }(),
              ...);
        },
        T::Fields());
  } else {
    try {
      v = j.template get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw DecodeError("", e.what());
    }
  }
}


// Decodes a parsed JSON value; the error names the type and the path of the bad member.
template <typename T>
Status Decode(const Json& j, T& out) {
  try {
    DecodeInto(j, out);
    return Ok();
  } catch (const DecodeError& e) {
    std::string text = std::string("cannot decode ") + TypeName<T>();
    if (!e.Path().empty()) text += " at \"" + e.Path() + "\"";
    return Error(text + ": " + e.Reason());
  }
}

// Nesting deeper than this is refused before parsing: the parser, copies of values and our
// writers recurse once per level, and a server must not be able to exhaust the stack.
inline constexpr size_t kMaxJsonDepth = 1000;

namespace detail {
// Whether arrays and objects in the JSON text nest deeper than `limit` (brackets inside strings
// do not count).
inline bool NestsDeeper(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}
}  // namespace detail

// Parses JSON text and decodes it.
template <typename T>
Status DecodeJson(std::string_view text, T& out) {
  if (detail::NestsDeeper(text, kMaxJsonDepth))
    return Error("invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  Json j;
  try {
    j = Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Error(std::string("invalid JSON: ") + e.what());
  }
  return Decode(j, out);
}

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

template <typename T>
void EncodeTo(Json& out, const T& v) {
  out = Encode(v);
}
template <typename T>
std::string EncodeText(const T& v) {
  return Encode(v).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Compiles the codec of one type (and of the lists, optionals and result records made of it)
// in the .cpp that names it; every other file sees only the declarations in model.hpp.
#define SKELDA_CODEC_ONE(T)                                                                                 \
  template ::skelda::Status skelda::sdk::models::DecodeJson<T>(::std::string_view, T&);                     \
  template ::skelda::Status skelda::sdk::models::Decode<T>(const ::skelda::sdk::models::Json&, T&);         \
  template void skelda::sdk::models::EncodeTo<T>(::skelda::sdk::models::Json&, const T&);                   \
  template ::std::string skelda::sdk::models::EncodeText<T>(const T&);
#define SKELDA_CODEC(T)                                     \
  SKELDA_CODEC_ONE(T)                                       \
  SKELDA_CODEC_ONE(::skelda::sdk::models::List<T>)          \
  SKELDA_CODEC_ONE(std::vector<T>)                          \
  SKELDA_CODEC_ONE(std::optional<T>)                        \
  SKELDA_CODEC_ONE(::skelda::sdk::models::Response<T>)      \
  SKELDA_CODEC_ONE(::skelda::sdk::models::ListResponse<T>)

}  // namespace skelda::sdk::models
