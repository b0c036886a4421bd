// The model codec's JSON side: access helpers, the leaf types, paths in decoding errors, and the
// text entry points. Every model's codec runs through these.
#include "sdk/v2.0/models/codec.hpp"

#include "sdk/v2.0/models/json_events.hpp"

#include <functional>
#include <limits>

namespace skelda::sdk::models::detail {

// Turns JSON into model values and back through type-erased tables, one ValueOps per type, with
// the LeafOps overloads handing out those of the leaf types. DecodeText first lets DirectReader
// write parser events straight into the value; if that stops, the value is reset and the text is
// decoded again through a Json tree. Tree decoders throw DecodeError, DecodeAt and DecodeAtIndex
// add the path on its way out, and Decoded turns it into a Status. Both routes must accept the
// same values, since a caller cannot tell which one ran.
void SetNull(Json& j) { j = nullptr; }
void SetArray(Json& j) { j = Json::array(); }
void SetObject(Json& j) { j = Json::object(); }
// The reference holds only until the next Append to the same array, which may move its elements.
Json& Append(Json& array) {
  array.push_back(nullptr);
  return array.back();
}
// Inserts a null member when the key is absent, so this is for building; reading goes through
// Find.
Json& Member(Json& object, const char* key) { return object[key]; }
Json& Member(Json& object, const std::string& key) { return object[key]; }
bool IsNull(const Json& j) { return j.is_null(); }
bool IsArray(const Json& j) { return j.is_array(); }
bool IsObject(const Json& j) { return j.is_object(); }
size_t Size(const Json& array) { return array.size(); }
// The index is not checked and must be below Size(array).
const Json& At(const Json& array, size_t index) { return array[index]; }
// An absent key gives nullptr, while a member that is null gives a pointer to a null Json.
const Json* Find(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
void ForEachMember(const Json& object, void* context,
                   void (*f)(void* context, const std::string& key, const Json& value)) {
  for (auto it = object.begin(); it != object.end(); ++it) f(context, it.key(), it.value());
}

namespace {

// Only numbers show their value, as in "number 300"; strings, arrays and objects are named by
// kind, which keeps their contents out of error texts.
std::string KindOf(const Json& j) {
  if (j.is_number()) return "number " + j.dump();
  if (j.is_string()) return "string";
  if (j.is_boolean()) return "boolean";
  if (j.is_array()) return "array";
  if (j.is_object()) return "object";
  return std::string(j.type_name());
}

// Builds the error path from the inside out as the exception passes each level. A bad pattern in
// the second tag selector starts with an empty path, then becomes "pattern", "[1].pattern" and
// "tag_selectors[1].pattern"; an index joins without a dot.
template <typename F>
void AtStep(const std::string& step, F&& f) {
  try {
    f();
  } catch (const DecodeError& e) {
    throw DecodeError(e.Path().empty() ? step : (e.Path()[0] == '[' ? step + e.Path() : step + "." + e.Path()),
                      e.Reason());
  }
}

template <typename Int>
Int ReadInteger(const Json& j) {
  // A number written with a fraction is refused even when it is whole: 1.0 is a float here, not an
  // integer.
  if (!j.is_number_integer()) Fail("an integer", j);
  // Unsigned values are tested first, because reading one above the int64_t maximum as int64_t
  // would turn it negative.
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max()))
      throw DecodeError("", "number " + j.dump() + " out of range");
    return static_cast<Int>(u);
  }
  auto s = j.get<int64_t>();
  if constexpr (std::is_unsigned_v<Int>) {
    // The sign is tested before the cast below, which would turn -1 into the largest uint64_t and
    // let it pass for that type.
    if (s < 0) throw DecodeError("", "number " + j.dump() + " out of range");
    if (static_cast<uint64_t>(s) > std::numeric_limits<Int>::max())
      throw DecodeError("", "number " + j.dump() + " out of range");
  } else {
    if (s < std::numeric_limits<Int>::min() || s > std::numeric_limits<Int>::max())
      throw DecodeError("", "number " + j.dump() + " out of range");
  }
  return static_cast<Int>(s);
}

// The operations of one plain type T, with the branch picked at compile time. Each void pointer
// must point to a T, as nothing checks it at run time.
template <typename T>
struct Scalar {
  static void Encode(Json& out, const void* v) { out = *static_cast<const T*>(v); }
  static void Decode(const Json& in, void* v) {
    T& out = *static_cast<T*>(v);
    if constexpr (std::is_same_v<T, bool>) {
      if (!in.is_boolean()) Fail("a boolean", in);
      out = in.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      out = ReadInteger<T>(in);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!in.is_number()) Fail("a number", in);
      out = in.get<T>();
    } else {
      if (!in.is_string()) Fail("a string", in);
      out = in.get<std::string>();
    }
  }
  // Empty means false, zero or a string of no characters.
  static bool Empty(const void* v) {
    const T& x = *static_cast<const T*>(v);
    if constexpr (std::is_same_v<T, bool>) return !x;
    else if constexpr (std::is_arithmetic_v<T>) return x == 0;
    else return x.empty();
  }
  // Fills in only the setters that fit T. The reader tests a setter before calling it, so a string
  // arriving for an integer finds none and stops the direct route.
  static constexpr DirectOps MakeDirect() {
    DirectOps d;
    if constexpr (std::is_same_v<T, bool>) {
      d.set_bool = [](void* v, bool b) {
        *static_cast<T*>(v) = b;
        return true;
      };
    } else if constexpr (std::is_integral_v<T>) {
      // Receives the negative integers of a text. Out of range returns false instead of throwing:
      // -129 for an int8_t stops the reader, and the tree route then words the error.
      d.set_int = [](void* v, int64_t n) {
        if constexpr (std::is_unsigned_v<T>) {
          if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<T>::max()) return false;
        } else {
          if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return false;
        }
        *static_cast<T*>(v) = static_cast<T>(n);
        return true;
      };
      // The parser reports integers without a minus sign as unsigned, so a signed T needs this
      // setter too: 5 arrives here, -5 at set_int.
      d.set_uint = [](void* v, uint64_t n) {
        if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        *static_cast<T*>(v) = static_cast<T>(n);
        return true;
      };
    } else if constexpr (std::is_floating_point_v<T>) {
      d.set_float = [](void* v, double x) {
        *static_cast<T*>(v) = static_cast<T>(x);
        return true;
      };
      // A floating-point field also takes whole numbers, so that 3 decodes like 3.0, as it does in
      // Decode.
      d.set_int = [](void* v, int64_t n) {
        *static_cast<T*>(v) = static_cast<T>(n);
        return true;
      };
      d.set_uint = [](void* v, uint64_t n) {
        *static_cast<T*>(v) = static_cast<T>(n);
        return true;
      };
    } else {
      d.set_string = [](void* v, std::string&& s) {
        *static_cast<T*>(v) = std::move(s);
        return true;
      };
    }
    return d;
  }
  static constexpr DirectOps kDirect = MakeDirect();
  static constexpr ValueOps kOps{&Encode, &Decode, &Empty, &kDirect};
};

// Writes the value only once the text has parsed; a bad date-time stops the reader, and
// kDateTimeOps then reports it.
constexpr DirectOps kDateTimeDirect{.set_string = [](void* v, std::string&& s) {
  auto t = DateTime::Parse(s);
  if (!t) return false;
  *static_cast<DateTime*>(v) = *t;
  return true;
}};

const ValueOps kDateTimeOps{
    [](Json& out, const void* v) { out = static_cast<const DateTime*>(v)->String(); },
    [](const Json& in, void* v) {
      if (!in.is_string()) Fail("a date-time string", in);
      auto t = DateTime::Parse(in.get_ref<const std::string&>());
      if (!t) throw DecodeError("", "invalid date-time " + in.dump());
      *static_cast<DateTime*>(v) = *t;
    },
    [](const void* v) { return static_cast<const DateTime*>(v)->IsZero(); }, &kDateTimeDirect};

// There is no direct table here or in kRawJsonOps, so the reader collects such a member as a tree
// and hands it to this decoder.
const ValueOps kJsonOps{[](Json& out, const void* v) { out = *static_cast<const Json*>(v); },
                        [](const Json& in, void* v) { *static_cast<Json*>(v) = in; },
                        [](const void* v) { return static_cast<const Json*>(v)->is_null(); }};

const ValueOps kRawJsonOps{
    [](Json& out, const void* v) {
      const auto& raw = *static_cast<const RawJson*>(v);
      // Empty text stands for null and is not given to the parser, for which it would be
      // malformed.
      out = raw.text.empty() ? Json(nullptr) : Json::parse(raw.text, nullptr, false);
    },
    [](const Json& in, void* v) {
      // Stores compact text, so the spacing of the input is lost: { "a": 1 } is kept as {"a":1}.
      static_cast<RawJson*>(v)->text = in.dump(-1, ' ', false, Json::error_handler_t::replace);
    },
    [](const void* v) {
      const auto& raw = *static_cast<const RawJson*>(v);
      // Both spellings of null count as empty, in line with the encoder above.
      return raw.text.empty() || raw.text == "null";
    }};

// Decoding straight from the parser's events into the value. Any surprise (a type that does not
// fit, a value out of range, a member kept as JSON, malformed text) stops it with false, and the
// caller decodes through the tree instead, which words the error.
class DirectReader {
 public:
  using string_t = Json::string_t;
  // The root is the first pending target, so a top-level value takes the same route as a member's
  // value.
  DirectReader(void* root, const ValueOps& ops) : pending_(Target{root, &ops}) {}

  bool null() {
    return Scalar([](const DirectOps&, void*) { return true; }, [] { return Json(nullptr); }, /*is_null=*/true);
  }
  bool boolean(bool b) {
    return Scalar([b](const DirectOps& d, void* v) { return d.set_bool && d.set_bool(v, b); }, [b] { return Json(b); });
  }
  bool number_integer(Json::number_integer_t n) {
    return Scalar([n](const DirectOps& d, void* v) { return d.set_int && d.set_int(v, n); }, [n] { return Json(n); });
  }
  bool number_unsigned(Json::number_unsigned_t n) {
    return Scalar([n](const DirectOps& d, void* v) { return d.set_uint && d.set_uint(v, n); }, [n] { return Json(n); });
  }
  bool number_float(Json::number_float_t x, const string_t&) {
    return Scalar([x](const DirectOps& d, void* v) { return d.set_float && d.set_float(v, x); }, [x] { return Json(x); });
  }
  bool string(string_t& s) {
    // The string may be moved from because at most one of the two lambdas runs for an event.
    return Scalar([&s](const DirectOps& d, void* v) { return d.set_string && d.set_string(v, std::move(s)); },
                  [&s] { return Json(std::move(s)); });
  }
  // JSON text has no binary values; the event interface merely asks for this method.
  bool binary(Json::binary_t&) { return false; }

  bool start_object(size_t) {
    // Counted before the capture and skip tests, so containers inside captured or skipped members
    // use up the same limit; the end events count down just as early.
    if (++depth_ > kMaxJsonDepth) return false;
    // An open capture takes events ahead of skipping and of the stack, which stay untouched until
    // it finishes.
    if (capture_) return CaptureOpen(Json::object());
    if (Skipping(+1)) return true;
    auto t = Next();
    if (!t) return false;
    if (!t->ops->direct) return StartCapture(*t, Json::object());
    const DirectOps& d = *t->ops->direct;
    if (d.kind == DirectOps::Kind::kModel) {
      // A model is not cleared, so members absent from the text keep the values they had. A map or
      // sequence is cleared before it is filled.
      stack_.push_back({*t, false, seen_.size()});
      return true;
    }
    if (d.kind == DirectOps::Kind::kMap) {
      d.clear(t->value);
      stack_.push_back({*t, false, seen_.size()});
      return true;
    }
    return false;
  }
  bool key(string_t& k) {
    if (capture_) {
      capture_->key = std::move(k);
      return true;
    }
    if (skip_depth_ > 0) return true;
    if (stack_.empty()) return false;
    const Target& top = stack_.back().target;
    const DirectOps& d = *top.ops->direct;
    if (d.kind == DirectOps::Kind::kMap) {
      // Gets the entry for this key; a repeated key leads to the same slot, which FirstTime then
      // refuses.
      void* slot = d.slot(top.value, k);
      if (!FirstTime(slot)) return false;
      pending_ = Target{slot, &d.element()};
      return true;
    }
    void* member = nullptr;
    const ValueOps* ops = nullptr;
    if (d.field(top.value, k, &member, &ops)) {
      if (!FirstTime(member)) return false;
      pending_ = Target{member, ops};
    } else {
      skip_next_ = true;  // a member the model does not have
    }
    return true;
  }
  bool end_object() {
    --depth_;
    if (capture_) return CaptureClose();
    if (Skipping(-1)) return true;
    if (stack_.empty()) return false;
    // Forgets this object's members, leaving those of the enclosing object as they were.
    seen_.resize(stack_.back().seen_start);
    stack_.pop_back();
    return true;
  }
  bool start_array(size_t) {
    if (++depth_ > kMaxJsonDepth) return false;
    if (capture_) return CaptureOpen(Json::array());
    if (Skipping(+1)) return true;
    auto t = Next();
    if (!t) return false;
    if (!t->ops->direct) return StartCapture(*t, Json::array());
    // An array is accepted only for a sequence; for a model, map or leaf the reader stops and the
    // tree route reports the mismatch.
    if (t->ops->direct->kind != DirectOps::Kind::kSequence) return false;
    t->ops->direct->clear(t->value);
    stack_.push_back({*t, true, seen_.size()});
    return true;
  }
  bool end_array() {
    --depth_;
    if (capture_) return CaptureClose();
    if (Skipping(-1)) return true;
    if (stack_.empty() || !stack_.back().is_array) return false;
    const Target& top = stack_.back().target;
    // Runs for empty arrays too, and before pop_back, since top refers into the stack.
    top.ops->direct->finish(top.value);
    stack_.pop_back();
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // A place to write and the operations of its type. It owns nothing, and the two must match.
  struct Target {
    void* value;
    const ValueOps* ops;
  };
  struct Frame {
    Target target;
    bool is_array;
    size_t seen_start;  // where this object's members begin in seen_
  };

  // Whether the member (or map slot) is named for the first time in the innermost object. A
  // repeated name stops the reader: the tree path gives it the last value, null included, and
  // a merge of two objects or a null after a value would decode otherwise here.
  bool FirstTime(const void* place) {
    // Looks only at the innermost object's members. A nested model can share its address with its
    // own first member, so searching the outer entries as well could report a repeat that is not
    // there.
    for (size_t i = stack_.back().seen_start; i < seen_.size(); ++i)
      if (seen_[i] == place) return false;
    seen_.push_back(place);
    return true;
  }

  // Inside a skipped member: +1 / -1 for a container that opens or closes there. A container that
  // opens where a skipped member's value is due starts the skipping.
  bool Skipping(int change) {
    if (skip_depth_ > 0) {
      // For an unknown member "x": {"a": [1]}, the opening brace sets the depth to 1, the bracket
      // makes it 2, and the two closings bring it to 1 and 0. The next key is then read normally.
      skip_depth_ += change;
      return true;
    }
    if (skip_next_ && change > 0) {
      skip_next_ = false;
      skip_depth_ = 1;
      return true;
    }
    return false;
  }

  // Where the next value goes: a new element of the array being read, else the pending target
  // (a member, a map slot, the root), with optionals opened when the value is not null.
  std::optional<Target> Next(bool is_null = false) {
    std::optional<Target> t;
    if (!stack_.empty() && stack_.back().is_array) {
      const Target& seq = stack_.back().target;
      // The element is added even for null, so [null] yields one element with its initial value.
      t = Target{seq.ops->direct->append(seq.value), &seq.ops->direct->element()};
    } else {
      t = pending_;
      // Each target serves one value; a value that comes without a fresh key finds none and stops
      // the reader.
      pending_.reset();
    }
    // Null returns before the loop below, so an optional is not given a value by it.
    if (!t || is_null) return t;
    // A loop rather than a single test, so that an optional within an optional is opened down to
    // the inner value.
    while (t->ops->direct && t->ops->direct->kind == DirectOps::Kind::kOptional) {
      const DirectOps& d = *t->ops->direct;
      t = Target{d.emplace(t->value), &d.element()};
    }
    return t;
  }

  // Common route of null, booleans, numbers and strings. The order matters: a capture keeps the
  // value, a skipped member drops it, and only then is a target used up. The set callback returns
  // false when the type has no fitting setter or the value is out of range.
  template <typename Set, typename AsJson>
  bool Scalar(Set&& set, AsJson&& as_json, bool is_null = false) {
    if (capture_) return CaptureValue(as_json());
    if (skip_depth_ > 0) return true;
    if (skip_next_) {
      skip_next_ = false;
      return true;
    }
    auto t = Next(is_null);
    if (!t) return false;
    if (is_null) return true;  // null leaves the value as it is
    if (!t->ops->direct) return StartCapture(*t, as_json());
    if (t->ops->direct->kind != DirectOps::Kind::kLeaf) return false;
    return set(*t->ops->direct, t->value);
  }

  // A value whose type decodes through the tree alone (a member kept as JSON): its tree is built
  // from the events, then handed to the type's decoder, as the tree path would.
  struct Capture {
    Target target;
    Json root;
    // These pointers stay valid because only the innermost container grows, and the children it
    // may move are already closed.
    std::vector<Json*> open;  // the containers being filled, innermost last
    std::string key;          // the key of the next value in the innermost object
  };

  bool StartCapture(const Target& t, Json first) {
    const bool container = first.is_object() || first.is_array();
    // The tree is put in its final place before its address is taken below. A scalar is complete
    // at once and needs no open container.
    capture_.emplace(Capture{t, std::move(first), {}, {}});
    if (!container) return FinishCapture();
    capture_->open.push_back(&capture_->root);
    return true;
  }
  // Where a value read inside the capture goes: the innermost array's end, or the key's slot.
  Json* CapturePlace(Json&& v) {
    Json& parent = *capture_->open.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    Json& slot = parent[capture_->key];  // a repeated key keeps its place and takes the new value
    slot = std::move(v);
    return &slot;
  }
  bool CaptureValue(Json&& v) {
    CapturePlace(std::move(v));
    return true;
  }
  bool CaptureOpen(Json&& container) {
    capture_->open.push_back(CapturePlace(std::move(container)));
    return true;
  }
  bool CaptureClose() {
    capture_->open.pop_back();
    // Closing the outermost container completes the tree; closing an inner one returns to its
    // parent.
    return capture_->open.empty() ? FinishCapture() : true;
  }
  bool FinishCapture() {
    // The capture is moved out and reset before decoding, so that later events take the normal
    // route again.
    Capture done = std::move(*capture_);
    capture_.reset();
    try {
      done.target.ops->decode(done.root, done.target.value);
    } catch (...) {
      return false;  // the tree path words the error
    }
    return true;
  }

  std::optional<Target> pending_;
  std::vector<Frame> stack_;
  std::vector<const void*> seen_;  // the members named so far in the open objects
  std::optional<Capture> capture_;
  // Set by a key the model lacks and cleared by the first event of its value.
  bool skip_next_ = false;
  // Number of containers open inside the member being skipped; 0 when none is.
  int skip_depth_ = 0;
  size_t depth_ = 0;  // nesting is capped as on the tree path, which then says so
};

// Only DecodeError becomes a Status; other exceptions pass through. With type name "Label", a
// number 5 at name reads: cannot decode Label at "name": expected a string, got number 5.
Status Decoded(const char* type_name, const std::function<void()>& decode) {
  try {
    decode();
    return Ok();
  } catch (const DecodeError& e) {
    std::string text = std::string("cannot decode ") + type_name;
    if (!e.Path().empty()) text += " at \"" + e.Path() + "\"";
    return Error(text + ": " + e.Reason());
  }
}

}  // namespace

// Throws with an empty path, as the place is known only to the callers that AtStep passes through.
[[noreturn]] void Fail(const char* expected, const Json& j) {
  throw DecodeError("", std::string("expected ") + expected + ", got " + KindOf(j));
}

void DecodeAt(const std::string& key, const Json& in, const ValueOps& ops, void* value) {
  // Null leaves the value unchanged, just as DirectReader does.
  if (in.is_null()) return;
  AtStep(key, [&] { ops.decode(in, value); });
}
// Separate from the std::string overload so that the key is turned into a string only after the
// null test.
void DecodeAt(const char* key, const Json& in, const ValueOps& ops, void* value) {
  if (in.is_null()) return;
  AtStep(key, [&] { ops.decode(in, value); });
}
void DecodeAtIndex(size_t index, const Json& in, const ValueOps& ops, void* value) {
  if (in.is_null()) return;
  AtStep("[" + std::to_string(index) + "]", [&] { ops.decode(in, value); });
}

// Scans the text without parsing it and does not check that brackets match. With limit 1, [[1]] is
// too deep at its second bracket, while ["["] is not, because brackets inside strings do not
// count.
bool NestsDeeper(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // Steps over the escaped character, so that \" does not end the string.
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

Status DecodeValue(const Json& j, const ValueOps& ops, void* value, const char* type_name) {
  return Decoded(type_name, [&] {
    if (!j.is_null()) ops.decode(j, value);
  });
}

Status DecodeText(std::string_view text, const ValueOps& ops, void* value, const char* type_name,
                  void (*reset)(void* value)) {
  // A type without a direct table goes to the tree at once.
  if (ops.direct) {
    DirectReader reader(value, ops);
    if (ReadJsonEvents(text, reader)) return Ok();
    reset(value);  // what the reader set before it stopped is not the tree's to merge with
  }
  // Comes before the parse, so no tree deeper than the limit is built. Getting this far need not
  // mean an error: {"id":1,"id":2} stops the reader, yet the tree decodes it with id 2.
  if (NestsDeeper(text, kMaxJsonDepth))
    return Error("invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  Json j;
  try {
    j = Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Error(std::string("invalid JSON: ") + e.what());
  }
  return DecodeValue(j, ops, value, type_name);
}

std::string EncodeCompact(const ValueOps& ops, const void* value) {
  Json j;
  ops.encode(j, value);
  // Invalid UTF-8 in a string is written as the replacement character instead of making dump
  // throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<std::string> EncodeCompactStrict(const ValueOps& ops, const void* value) {
  Json j;
  ops.encode(j, value);
  try {
    return j.dump();
  } catch (const nlohmann::json::type_error&) {
    return Error("a text in it is not valid UTF-8");
  }
}

// The overload is chosen by the pointer's type alone. The pointer is never read, so a null of the
// right type will do.
const ValueOps& LeafOps(const bool*) { return Scalar<bool>::kOps; }
const ValueOps& LeafOps(const int8_t*) { return Scalar<int8_t>::kOps; }
const ValueOps& LeafOps(const int16_t*) { return Scalar<int16_t>::kOps; }
const ValueOps& LeafOps(const int32_t*) { return Scalar<int32_t>::kOps; }
const ValueOps& LeafOps(const int64_t*) { return Scalar<int64_t>::kOps; }
const ValueOps& LeafOps(const uint8_t*) { return Scalar<uint8_t>::kOps; }
const ValueOps& LeafOps(const uint16_t*) { return Scalar<uint16_t>::kOps; }
const ValueOps& LeafOps(const uint32_t*) { return Scalar<uint32_t>::kOps; }
const ValueOps& LeafOps(const uint64_t*) { return Scalar<uint64_t>::kOps; }
const ValueOps& LeafOps(const float*) { return Scalar<float>::kOps; }
const ValueOps& LeafOps(const double*) { return Scalar<double>::kOps; }
const ValueOps& LeafOps(const std::string*) { return Scalar<std::string>::kOps; }
const ValueOps& LeafOps(const DateTime*) { return kDateTimeOps; }
const ValueOps& LeafOps(const Json*) { return kJsonOps; }
const ValueOps& LeafOps(const RawJson*) { return kRawJsonOps; }

}  // namespace skelda::sdk::models::detail
