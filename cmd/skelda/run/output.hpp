// Machine-readable output of payloads: JSON and YAML, chosen by the output-format setting.
// Payloads are encoded through their model codecs, so this header needs no JSON library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "encode/json.hpp"
#include "sdk/v2.0/models/model.hpp"
#include "sdk/v2.0/models/response.hpp"

namespace skelda::cmd {

using Json = sdk::models::Json;

// JSON text as our writer makes it (encode/json.hpp).
using encode::EncodeJson;

// The text and one newline on standard output.
void PrintPayloadInJSONFormat(const Json& payload, IOStreams& io);
// The YAML of the payload's JSON and one more newline (so the output ends with an empty line).
void PrintPayloadInYAMLFormat(const Json& payload, IOStreams& io);

// "json" or "yaml" (exactly); any other format is an error and prints nothing.
Status PrintFormat(const Json& payload, std::string_view format, IOStreams& io);

// Whether results can be printed in `format`: empty (the table), "json" or "yaml"; else the error
// PrintFormat would return. The pre-run step asks it, so no command starts work it cannot show.
Status CheckOutputFormat(std::string_view format);
// `cause` in a command's own words for a failure to print in `format` ("{}" in `words` stands for
// the format); as it is when the command has none. Words that end in a blank are the whole prefix.
Error WrapFormatFailure(std::string words, std::string_view format, Error cause);

// Fills `out` with the JSON form of `value`; null `encode` means "no payload at all" (nothing is
// printed for it, as opposed to null).
using EncodeFn = void (*)(Json& out, const void* value);
Status PrintEncoded(std::string_view format, IOStreams& io, EncodeFn encode, const void* value);

// A sequence of `count` elements; with "json" it is written element by element, so only one
// element's JSON form is held at a time (a long listing never sits beside a full document).
// `absent`: the sequence is null (an absent list).
using EncodeElementFn = void (*)(Json& out, const void* sequence, size_t index);
Status PrintSequence(std::string_view format, IOStreams& io, const void* sequence, size_t count, bool absent,
                     EncodeElementFn encode_element, EncodeFn encode_whole);

// A record whose last member, `key`, is a sequence: as PrintEncoded gives the whole, with the
// sequence written as PrintSequence writes one. `encode_head` encodes `whole` without the
// sequence's elements (the key is then dropped from it).
Status PrintRecordWithSequence(std::string_view format, IOStreams& io, EncodeFn encode_head, const std::string& key,
                               const void* sequence, size_t count, bool absent, EncodeElementFn encode_element,
                               EncodeFn encode_whole, const void* whole);

// A sequence printed as it arrives, part after part, holding one part at a time: the bytes are
// those PrintFormat gives for the whole. The sequence stands alone, or it is the last member `key`
// of the record `shell` (whose value for `key` is ignored). Only "json" and "yaml".
class SequenceStream {
 public:
  SequenceStream(std::string_view format, IOStreams& io);
  // `encode_shell` gives the record.
  SequenceStream(std::string_view format, IOStreams& io, EncodeFn encode_shell, const void* shell,
                 const std::string& key);

  // Appends one element's text (`encode` gives its JSON form) to `part` as it appears in the
  // output. Uses no state but the format, so parts are built side by side.
  void AppendElement(std::string& part, EncodeFn encode, const void* element) const;
  // Writes a part (from AppendElement) after those before it.
  void Write(const std::string& part);
  // Writes the end (the whole with an empty sequence when no element was written) and flushes.
  Status Finish();

 private:
  IOStreams& io_;
  bool json_;
  int level_ = 0;
  std::string open_, close_, empty_;
  bool started_ = false;
};

template <typename T> struct IsListResponse : std::false_type {};
template <typename T> struct IsListResponse<sdk::models::ListResponse<T>> : std::true_type {};

// Any payload with a model codec (models, lists of them, result records).
template <typename T>
Status PrintFormat(const T& payload, std::string_view format, IOStreams& io) {
  if constexpr (IsListResponse<T>::value) {
    // The head (every member but the payload) through the codec, the payload element by element.
    using Seq = decltype(payload.Payload);
    return PrintRecordWithSequence(
        format, io,
        [](Json& out, const void* v) {
          const T& whole = *static_cast<const T*>(v);
          T shell;
          shell.Link = whole.Link;
          shell.XTotalCount = whole.XTotalCount;
          sdk::models::EncodeTo(out, shell);
        },
        "Payload", &payload.Payload, payload.Payload.size(), payload.Payload.IsNull(),
        [](Json& out, const void* v, size_t i) { sdk::models::EncodeTo(out, (*static_cast<const Seq*>(v))[i]); },
        [](Json& out, const void* v) { sdk::models::EncodeTo(out, *static_cast<const T*>(v)); }, &payload);
  } else if constexpr (sdk::models::detail::IsList<T>::value || sdk::models::detail::IsVector<T>::value) {
    bool absent = false;
    if constexpr (sdk::models::detail::IsList<T>::value) absent = payload.IsNull();
    return PrintSequence(
        format, io, &payload, payload.size(), absent,
        [](Json& out, const void* v, size_t i) { sdk::models::EncodeTo(out, (*static_cast<const T*>(v))[i]); },
        [](Json& out, const void* v) { sdk::models::EncodeTo(out, *static_cast<const T*>(v)); });
  } else {
    return PrintEncoded(
        format, io, [](Json& out, const void* v) { sdk::models::EncodeTo(out, *static_cast<const T*>(v)); }, &payload);
  }
}
template <typename T>
Status PrintFormat(const std::optional<T>& payload, std::string_view format, IOStreams& io) {
  if (!payload) return PrintEncoded(format, io, nullptr, nullptr);
  return PrintFormat(*payload, format, io);
}
inline Status PrintFormat(std::nullptr_t, std::string_view format, IOStreams& io) {
  return PrintEncoded(format, io, nullptr, nullptr);
}

}  // namespace skelda::cmd
