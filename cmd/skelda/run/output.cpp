// Printing payloads in the output format: the PrintFormat dispatch and sequences written as they
// are encoded.
#include "cmd/skelda/run/output.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include "core/fanout.hpp"
#include "encode/json.hpp"
#include "encode/yaml_emit.hpp"

namespace skelda::cmd {
namespace {

// Sequence output: the most elements per block, blocks encoded side by side per window, and the
// length from which that pays for its threads (a page of 100 records with their nested lists
// takes milliseconds to encode).
constexpr size_t kBlockElements = 256;
constexpr size_t kWindowBlocks = 8;
constexpr size_t kSideBySideElements = 32;


Status Flushed(IOStreams& io) {
  io.out->flush();
  if (!*io.out) return Error("failed to write the output");
  return Ok();
}

}  // namespace


void PrintPayloadInJSONFormat(const Json& payload, IOStreams& io) {
  std::string text = EncodeJson(payload);
  text += '\n';
  io.out->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void PrintPayloadInYAMLFormat(const Json& payload, IOStreams& io) {
  std::string text = encode::EmitYaml(payload);
  text += '\n';
  io.out->write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// A non-empty sequence as Append writes an array at `level`, from its opening bracket to its
// closing one. Elements are encoded in blocks, the blocks of a window side by side (each
// element's text depends on it alone), and written in order: a long listing's output costs a
// fraction of the time, and no more than one window of text is held at once.
void WriteSequence(IOStreams& io, int level, const void* sequence, size_t count, EncodeElementFn encode_element) {
  auto encode_range = [&](std::string& text, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      if (i) text += ",\n";
      encode::AppendIndent(text, level + 1);
      Json element;
      encode_element(element, sequence, i);
      encode::AppendJson(text, element, level + 1);
    }
  };
  auto write = [&](const std::string& text) { io.out->write(text.data(), static_cast<std::streamsize>(text.size())); };
  write("[\n");
  if (count < kSideBySideElements) {
    std::string text;
    encode_range(text, 0, count);
    write(text);
  } else {
    // Blocks of at most kBlockElements, at least kWindowBlocks of them when there are few elements.
    const size_t block = std::min(kBlockElements, (count + kWindowBlocks - 1) / kWindowBlocks);
    std::vector<std::string> blocks(kWindowBlocks);
    for (size_t window = 0; window < count; window += kWindowBlocks * block) {
      const size_t n = std::min(kWindowBlocks, (count - window + block - 1) / block);
      core::RunSideBySide(n, [&](size_t b) -> Status {
        const size_t begin = window + b * block;
        blocks[b].clear();
        encode_range(blocks[b], begin, std::min(count, begin + block));
        return Ok();
      });
      for (size_t b = 0; b < n; ++b) write(blocks[b]);
    }
  }
  std::string close = "\n";
  encode::AppendIndent(close, level);
  close += ']';
  write(close);
}

}  // namespace

Status PrintSequence(std::string_view format, IOStreams& io, const void* sequence, size_t count, bool absent,
                     EncodeElementFn encode_element, EncodeFn encode_whole) {
  if (format != "json" || absent || count == 0) return PrintEncoded(format, io, encode_whole, sequence);
  WriteSequence(io, 0, sequence, count, encode_element);
  io.out->write("\n", 1);
  return Flushed(io);
}

Status PrintRecordWithSequence(std::string_view format, IOStreams& io, EncodeFn encode_head, const std::string& key,
                               const void* sequence, size_t count, bool absent, EncodeElementFn encode_element,
                               EncodeFn encode_whole, const void* whole) {
  if (format != "json" || absent || count == 0) return PrintEncoded(format, io, encode_whole, whole);
  Json head;
  encode_head(head, whole);
  head.erase(key);
  std::string text = "{\n";
  for (const auto& [k, v] : head.items()) {
    encode::AppendIndent(text, 1);
    encode::AppendJsonString(text, k);
    text += ": ";
    encode::AppendJson(text, v, 1);
    text += ",\n";
  }
  encode::AppendIndent(text, 1);
  encode::AppendJsonString(text, key);
  text += ": ";
  io.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  WriteSequence(io, 1, sequence, count, encode_element);
  io.out->write("\n}\n", 3);
  return Flushed(io);
}

namespace {
// Stands for the sequence in the record's text; plain in both formats.
constexpr std::string_view kPlaceholder = "SKELDA_SEQUENCE_PLACEHOLDER";
}  // namespace

SequenceStream::SequenceStream(std::string_view format, IOStreams& io) : io_(io), json_(format == "json") {
  if (json_) {
    open_ = "[\n";
    close_ = "\n]\n";
    empty_ = "[]\n";
  } else {
    close_ = "\n";
    empty_ = "[]\n\n";
  }
}

SequenceStream::SequenceStream(std::string_view format, IOStreams& io, EncodeFn encode_shell, const void* value,
                               const std::string& key)
    : io_(io), json_(format == "json"), level_(1) {
  Json shell = Json::object();
  if (encode_shell) encode_shell(shell, value);
  shell[key] = std::string(kPlaceholder);
  if (json_) {
    const std::string text = EncodeJson(shell);
    const std::string mark = "\"" + std::string(kPlaceholder) + "\"";
    const size_t at = text.rfind(mark);
    const std::string head = text.substr(0, at), tail = text.substr(at + mark.size()) + "\n";
    open_ = head + "[\n";
    close_ = "\n  ]" + tail;
    empty_ = head + "[]" + tail;
  } else {
    const std::string text = encode::EmitYaml(shell);
    const std::string mark = ": " + std::string(kPlaceholder) + "\n";
    const size_t at = text.rfind(mark);
    const std::string head = text.substr(0, at), tail = text.substr(at + mark.size()) + "\n";
    open_ = head + ":\n";  // the items at the key's column
    close_ = tail;
    empty_ = head + ": []\n" + tail;
  }
}

void SequenceStream::AppendElement(std::string& part, EncodeFn encode, const void* value) const {
  Json element;
  encode(element, value);
  if (json_) {
    if (!part.empty()) part += ",\n";
    encode::AppendIndent(part, level_ + 1);
    encode::AppendJson(part, element, level_ + 1);
  } else {
    encode::AppendYamlItem(part, element);
  }
}

void SequenceStream::Write(const std::string& part) {
  if (part.empty()) return;
  std::string text;
  if (!started_) text = open_;
  else if (json_) text = ",\n";
  started_ = true;
  text += part;
  io_.out->write(text.data(), static_cast<std::streamsize>(text.size()));
}

Status SequenceStream::Finish() {
  const std::string& end = started_ ? close_ : empty_;
  io_.out->write(end.data(), static_cast<std::streamsize>(end.size()));
  return Flushed(io_);
}

Status PrintEncoded(std::string_view format, IOStreams& io, EncodeFn encode, const void* value) {
  if (format != "json" && format != "yaml") return PrintFormat(Json(), format, io);
  if (!encode) return Flushed(io);
  Json payload;
  encode(payload, value);
  return PrintFormat(payload, format, io);
}

namespace {
Error UnknownFormat(std::string_view format) {
  return Error("unable to output in the specified '" + std::string(format) + "' format");
}
}  // namespace

Status PrintFormat(const Json& payload, std::string_view format, IOStreams& io) {
  if (format == "json") {
    PrintPayloadInJSONFormat(payload, io);
    return Flushed(io);
  }
  if (format == "yaml") {
    PrintPayloadInYAMLFormat(payload, io);
    return Flushed(io);
  }
  return UnknownFormat(format);
}

Status CheckOutputFormat(std::string_view format) {
  if (format.empty() || format == "json" || format == "yaml") return Ok();
  return UnknownFormat(format);
}

}  // namespace skelda::cmd

namespace skelda::cmd {

Error WrapFormatFailure(std::string words, std::string_view format, Error cause) {
  if (words.empty()) return cause;
  if (size_t at = words.find("{}"); at != std::string::npos) words.replace(at, 2, format);
  if (words.back() != ' ') return Error::Wrap(words, std::move(cause));
  std::string text = words + cause.Text();  // before `cause` is handed over
  return Error::WrapText(std::move(text), std::move(cause));
}

}  // namespace skelda::cmd
