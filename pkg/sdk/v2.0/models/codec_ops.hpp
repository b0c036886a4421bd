// The model codec, type-erased: every value type has a small table of functions (encode, decode,
// is-empty). Models and containers get theirs from templates that only walk their members or
// elements; the JSON library itself is used by the leaf types and the access helpers, compiled
// once in codec.cpp. So compiling a model's codec (SKELDA_CODEC in its .cpp) stays cheap, and
// this header needs no JSON library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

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

struct ValueOps;

// How a value takes its JSON straight from the parser's events, without a tree in between
// (codec.cpp). A setter returns false when the value does not fit; decoding then starts over on
// the tree, which says what is wrong in the codec's own words.
struct DirectOps {
  enum class Kind { kLeaf, kOptional, kSequence, kMap, kModel };
  Kind kind = Kind::kLeaf;
  // Leaves: every setter the type accepts (null when it does not).
  bool (*set_bool)(void* value, bool b) = nullptr;
  bool (*set_int)(void* value, int64_t n) = nullptr;
  bool (*set_uint)(void* value, uint64_t n) = nullptr;
  bool (*set_float)(void* value, double d) = nullptr;
  bool (*set_string)(void* value, std::string&& s) = nullptr;
  // Optionals, sequences and maps: the element's table; how to reach the element.
  const ValueOps& (*element)() = nullptr;
  void* (*emplace)(void* value) = nullptr;                    // optional: the value inside
  void (*clear)(void* value) = nullptr;                       // sequence, map: before the first
  void* (*append)(void* value) = nullptr;                     // sequence: a new element at the end
  void (*finish)(void* value) = nullptr;                      // sequence: after the last
  void* (*slot)(void* value, const std::string& key) = nullptr;  // map: the element of a key
  // Models: the member of a JSON key, with its table; false for a key the model does not have.
  bool (*field)(void* value, const std::string& key, void** member, const ValueOps** ops) = nullptr;
};

struct ValueOps {
  void (*encode)(Json& out, const void* value);
  void (*decode)(const Json& in, void* value);  // `in` is not null; throws DecodeError
  bool (*empty)(const void* value);
  const DirectOps* direct = nullptr;  // null: decoded through the tree only
};

namespace detail {

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsMap : std::false_type {};
template <typename T> struct IsMap<std::map<std::string, T>> : std::true_type {};

// JSON access without the library in sight (codec.cpp).
void SetNull(Json& j);
void SetArray(Json& j);
void SetObject(Json& j);
Json& Append(Json& array);                     // a new null element at the end
Json& Member(Json& object, const char* key);   // added after the members already there
Json& Member(Json& object, const std::string& key);
bool IsNull(const Json& j);
bool IsArray(const Json& j);
bool IsObject(const Json& j);
size_t Size(const Json& array);
const Json& At(const Json& array, size_t index);
const Json* Find(const Json& object, const char* key);
void ForEachMember(const Json& object, void* context, void (*f)(void* context, const std::string& key, const Json& value));
[[noreturn]] void Fail(const char* expected, const Json& j);
// Decodes `in` into `value` unless it is null; a failure inside names `key` / `[index]` in its path.
void DecodeAt(const char* key, const Json& in, const ValueOps& ops, void* value);
void DecodeAt(const std::string& key, const Json& in, const ValueOps& ops, void* value);
void DecodeAtIndex(size_t index, const Json& in, const ValueOps& ops, void* value);
// The entry points behind DecodeJson, Decode and EncodeText.
// `reset` empties the value again when the direct read stops part way, so the tree starts afresh.
Status DecodeText(std::string_view text, const ValueOps& ops, void* value, const char* type_name,
                  void (*reset)(void* value));
Status DecodeValue(const Json& j, const ValueOps& ops, void* value, const char* type_name);
std::string EncodeCompact(const ValueOps& ops, const void* value);
Result<std::string> EncodeCompactStrict(const ValueOps& ops, const void* value);

// The leaf types, one table each (codec.cpp).
const ValueOps& LeafOps(const bool*);
const ValueOps& LeafOps(const int8_t*);
const ValueOps& LeafOps(const int16_t*);
const ValueOps& LeafOps(const int32_t*);
const ValueOps& LeafOps(const int64_t*);
const ValueOps& LeafOps(const uint8_t*);
const ValueOps& LeafOps(const uint16_t*);
const ValueOps& LeafOps(const uint32_t*);
const ValueOps& LeafOps(const uint64_t*);
const ValueOps& LeafOps(const float*);
const ValueOps& LeafOps(const double*);
const ValueOps& LeafOps(const std::string*);
const ValueOps& LeafOps(const DateTime*);
const ValueOps& LeafOps(const Json*);
const ValueOps& LeafOps(const RawJson*);

template <typename T>
concept Leaf = requires { LeafOps(static_cast<const T*>(nullptr)); };

}  // namespace detail

template <typename T>
const ValueOps& OpsOf();

namespace detail {

template <typename T>
struct Composite;  // the encode/decode/empty of containers and models

template <typename T>
struct Composite<std::optional<T>> {
  static constexpr DirectOps kDirect{.kind = DirectOps::Kind::kOptional,
                                     .element = &OpsOf<T>,
                                     .emplace = [](void* v) -> void* {
                                       auto& o = *static_cast<std::optional<T>*>(v);
                                       o.emplace();
                                       return &*o;
                                     }};
  static void Encode(Json& out, const void* v) {
    const auto& o = *static_cast<const std::optional<T>*>(v);
    if (!o) SetNull(out);
    else OpsOf<T>().encode(out, &*o);
  }
  static void Decode(const Json& in, void* v) {
    auto& o = *static_cast<std::optional<T>*>(v);
    o.emplace();
    OpsOf<T>().decode(in, &*o);
  }
  static bool Empty(const void* v) { return !static_cast<const std::optional<T>*>(v)->has_value(); }
};

template <typename Seq, typename T>
struct SequenceOps {
  static constexpr DirectOps kDirect{.kind = DirectOps::Kind::kSequence,
                                     .element = &OpsOf<T>,
                                     .clear = [](void* v) { static_cast<Seq*>(v)->clear(); },
                                     .append = [](void* v) -> void* { return &static_cast<Seq*>(v)->emplace_back(); },
                                     .finish =
                                         [](void* v) {
                                           if constexpr (IsList<Seq>::value) static_cast<Seq*>(v)->MarkPresent();
                                         }};
  static void Encode(Json& out, const void* v) {
    const auto& s = *static_cast<const Seq*>(v);
    if constexpr (IsList<Seq>::value) {
      if (s.IsNull()) return SetNull(out);
    }
    SetArray(out);
    const ValueOps& ops = OpsOf<T>();
    for (const auto& e : s) ops.encode(Append(out), &e);
  }
  static void Decode(const Json& in, void* v) {
    auto& s = *static_cast<Seq*>(v);
    if (!IsArray(in)) Fail("an array", in);
    s.clear();
    s.resize(Size(in));
    const ValueOps& ops = OpsOf<T>();
    for (size_t i = 0; i < s.size(); ++i) DecodeAtIndex(i, At(in, i), ops, &s[i]);
    if constexpr (IsList<Seq>::value) s.MarkPresent();
  }
  static bool Empty(const void* v) { return static_cast<const Seq*>(v)->empty(); }
};
template <typename T>
struct Composite<List<T>> : SequenceOps<List<T>, T> {};
template <typename T>
struct Composite<std::vector<T>> : SequenceOps<std::vector<T>, T> {};

template <typename T>
struct Composite<std::map<std::string, T>> {
  using Map = std::map<std::string, T>;
  static constexpr DirectOps kDirect{
      .kind = DirectOps::Kind::kMap,
      .element = &OpsOf<T>,
      .clear = [](void* v) { static_cast<Map*>(v)->clear(); },
      .slot = [](void* v, const std::string& key) -> void* { return &(*static_cast<Map*>(v))[key]; }};
  static void Encode(Json& out, const void* v) {
    SetObject(out);
    const ValueOps& ops = OpsOf<T>();
    for (const auto& [k, e] : *static_cast<const Map*>(v)) ops.encode(Member(out, k), &e);
  }
  static void Decode(const Json& in, void* v) {
    if (!IsObject(in)) Fail("an object", in);
    auto& m = *static_cast<Map*>(v);
    m.clear();
    ForEachMember(in, &m, [](void* context, const std::string& key, const Json& value) {
      auto& map = *static_cast<Map*>(context);
      DecodeAt(key, value, OpsOf<T>(), &map[key]);
    });
  }
  static bool Empty(const void* v) { return static_cast<const Map*>(v)->empty(); }
};

template <Model T>
struct Composite<T> {
  static bool Field(void* v, const std::string& key, void** member, const ValueOps** ops) {
    T& m = *static_cast<T*>(v);
    bool found = false;
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                if (found || key != f.json) return;
                found = true;
                auto& target = m.*(f.member);
                *member = &target;
                *ops = &OpsOf<std::remove_cvref_t<decltype(target)>>();
              }(),
              ...);
        },
        T::Fields());
    return found;
  }
  static constexpr DirectOps kDirect{.kind = DirectOps::Kind::kModel, .field = &Field};
  static void Encode(Json& out, const void* v) {
    const T& m = *static_cast<const T*>(v);
    SetObject(out);
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                const auto& member = m.*(f.member);
                const ValueOps& ops = OpsOf<std::remove_cvref_t<decltype(member)>>();
                if (!(f.omit_empty && ops.empty(&member))) ops.encode(Member(out, f.json), &member);
              }(),
              ...);
        },
        T::Fields());
  }
  static void Decode(const Json& in, void* v) {
    if (!IsObject(in)) Fail("an object", in);
    T& m = *static_cast<T*>(v);
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                auto& member = m.*(f.member);
                if (const Json* j = Find(in, f.json))
                  DecodeAt(f.json, *j, OpsOf<std::remove_cvref_t<decltype(member)>>(), &member);
              }(),
              ...);
        },
        T::Fields());
  }
  static bool Empty(const void*) { return false; }  // nested records are never empty
};

}  // namespace detail

namespace detail {
// The direct decoding table of a composite that has one.
template <typename C>
constexpr const DirectOps* DirectOfImpl() {
  if constexpr (requires { C::kDirect; }) return &C::kDirect;
  else return nullptr;
}
}  // namespace detail
template <typename C>
constexpr const DirectOps* DirectOf() {
  return detail::DirectOfImpl<C>();
}

template <typename T>
const ValueOps& OpsOf() {
  if constexpr (detail::Leaf<T>) {
    return detail::LeafOps(static_cast<const T*>(nullptr));
  } else {
    static constexpr ValueOps ops{&detail::Composite<T>::Encode, &detail::Composite<T>::Decode,
                                  &detail::Composite<T>::Empty, DirectOf<detail::Composite<T>>()};
    return ops;
  }
}

template <typename T>
Status DecodeJson(std::string_view text, T& out) {
  return detail::DecodeText(text, OpsOf<T>(), &out, TypeName<T>(), [](void* v) { *static_cast<T*>(v) = T(); });
}
template <typename T>
Status Decode(const Json& j, T& out) {
  return detail::DecodeValue(j, OpsOf<T>(), &out, TypeName<T>());
}
template <typename T>
void EncodeTo(Json& out, const T& v) {
  OpsOf<T>().encode(out, &v);
}
template <typename T>
std::string EncodeText(const T& v) {
  return detail::EncodeCompact(OpsOf<T>(), &v);
}
template <typename T>
Result<std::string> EncodeBody(const T& v) {
  return detail::EncodeCompactStrict(OpsOf<T>(), &v);
}

}  // namespace skelda::sdk::models

// Compiles the codec of one type (and of the lists, optionals and result records made of it)
// in the .cpp that names it; every other file sees only the declarations in model.hpp.
#define SKELDA_CODEC_ONE(T)                                                                                 \
  template ::skelda::Status skelda::sdk::models::DecodeJson<T>(::std::string_view, T&);                     \
  template ::skelda::Status skelda::sdk::models::Decode<T>(const ::skelda::sdk::models::Json&, T&);         \
  template void skelda::sdk::models::EncodeTo<T>(::skelda::sdk::models::Json&, const T&);                   \
  template ::std::string skelda::sdk::models::EncodeText<T>(const T&);                                     \
  template ::skelda::Result<::std::string> skelda::sdk::models::EncodeBody<T>(const T&);
#define SKELDA_CODEC(T)                                     \
  SKELDA_CODEC_ONE(T)                                       \
  SKELDA_CODEC_ONE(::skelda::sdk::models::List<T>)          \
  SKELDA_CODEC_ONE(std::vector<T>)                          \
  SKELDA_CODEC_ONE(std::optional<T>)                        \
  SKELDA_CODEC_ONE(::skelda::sdk::models::Response<T>)      \
  SKELDA_CODEC_ONE(::skelda::sdk::models::ListResponse<T>)
