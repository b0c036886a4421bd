// Model declarations: a field table (member, JSON key, omit-when-empty) per record, and the
// codec entry points. Decoding and encoding are compiled once per model in its .cpp
// (SKELDA_CODEC in codec.hpp), so this header stays free of the JSON library.
//
//   struct Volume {
//     uint64_t Free = 0;
//     List<Disk> Disks;
//     SKELDA_MODEL(Volume,
//         SKELDA_FIELD(Free, "free", kOmitEmpty),
//         SKELDA_FIELD(Disks, "disks"))
//   };
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/result.hpp"
#include "sdk/v2.0/models/date_time.hpp"

namespace skelda::sdk::models {

using Json = nlohmann::ordered_json;

enum FieldFlags : unsigned { kAlways = 0, kOmitEmpty = 1 };

template <typename Owner, typename T>
struct Field {
  const char* name;  // the member's name, as attribute tables show it
  const char* json;  // the JSON key
  T Owner::*member;
  bool omit_empty;
};

template <typename Owner, typename T>
constexpr Field<Owner, T> MakeField(const char* name, const char* json, T Owner::*member,
                                    unsigned flags = kAlways) {
  return {name, json, member, (flags & kOmitEmpty) != 0};
}

#define SKELDA_FIELD(member, json_key, ...) \
  ::skelda::sdk::models::MakeField(#member, json_key, &Self::member __VA_OPT__(, ) __VA_ARGS__)

#define SKELDA_MODEL(Type, ...)                      \
  static constexpr const char* kModelName = #Type;   \
  static constexpr auto Fields() {                   \
    using Self = Type;                               \
    return std::make_tuple(__VA_ARGS__);             \
  }

template <typename T>
concept Model = requires { T::Fields(); T::kModelName; };

// A list that remembers whether it was absent: an absent list encodes as null, an empty one
// (decoded from [] or made with Empty()) as []. A list with elements is never null.
template <typename T>
class List : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  List() = default;
  // A list made by the program from a vector is present (an empty one encodes as []).
  List(const std::vector<T>& v) : std::vector<T>(v), present_(true) {}  // NOLINT: implicit on purpose
  List(std::vector<T>&& v) : std::vector<T>(std::move(v)), present_(true) {}  // NOLINT
  static List Empty() {
    List l;
    l.present_ = true;
    return l;
  }
  bool IsNull() const { return this->empty() && !present_; }
  void MarkPresent() { present_ = true; }

 private:
  bool present_ = false;
};

// Calls f(name, json_key, value) for every field, in declaration order.
template <Model T, typename F>
void ForEachField(const T& v, F&& f) {
  std::apply([&](const auto&... field) { (f(field.name, field.json, v.*(field.member)), ...); }, T::Fields());
}

// A JSON value kept as its compact text, for free-form members (rule parameters): the record
// stays light, and the value is written back with its keys in the order they came.
struct RawJson {
  std::string text;  // empty: null
  bool operator==(const RawJson&) const = default;
};

namespace detail {
template <typename T> struct IsList : std::false_type {};
template <typename T> struct IsList<List<T>> : std::true_type {};
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};
}  // namespace detail

template <typename T>
constexpr const char* TypeName() {
  if constexpr (Model<T>) return T::kModelName;
  else if constexpr (detail::IsList<T>::value || detail::IsVector<T>::value) return "list";
  else return "value";
}

// Parses JSON text and decodes it into `out`, an empty value; the error names the type and the
// path of the bad member. A name repeated in an object takes its last value, null included.
template <typename T>
Status DecodeJson(std::string_view text, T& out);
// Decodes a parsed JSON value.
template <typename T>
Status Decode(const Json& j, T& out);
// The JSON form of a value, members in model order.
template <typename T>
void EncodeTo(Json& out, const T& v);
// Compact JSON text of a value; invalid UTF-8 is replaced.
template <typename T>
std::string EncodeText(const T& v);
// Compact JSON text of a request body: a text that is not valid UTF-8 is an error, never changed.
template <typename T>
Result<std::string> EncodeBody(const T& v);

}  // namespace skelda::sdk::models
