// JSON encoding of payloads (our own writer, for the escaping and number forms we need) and
// the PrintFormat dispatch.
#include "cmd/skelda/run/output.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include "core/fanout.hpp"
#include "cmd/skelda/run/yaml_emit.hpp"

namespace skelda::cmd {
namespace {

// Sequence output: the most elements per block, blocks encoded side by side per window, and the
// length from which that pays for its threads (a page of 100 records with their nested lists
// takes milliseconds to encode).
constexpr size_t kBlockElements = 256;
constexpr size_t kWindowBlocks = 8;
constexpr size_t kSideBySideElements = 32;

// Printable ASCII that JSON output writes as it is.
bool PlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&'; }

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (size_t pos = 0; pos < s.size();) {
    // Runs of plain ASCII (most of any answer) are copied whole.
    size_t run = pos;
    while (run < s.size() && PlainAscii(static_cast<unsigned char>(s[run]))) ++run;
    if (run > pos) {
      out.append(s, pos, run - pos);
      pos = run;
      continue;
    }
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                              static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
    if (n <= 0) {  // an invalid byte
      out += "\\ufffd";
      ++pos;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Controls (C0 and C1), the HTML-sensitive <>&, and the JavaScript line separators.
        if (cp < 0x20 || cp == '<' || cp == '>' || cp == '&' || (cp >= 0x7f && cp <= 0x9f) ||
            cp == 0x2028 || cp == 0x2029) {
          static constexpr char kHex[] = "0123456789abcdef";
          const auto u = static_cast<unsigned>(cp);
          const char buf[6] = {'\\', 'u', kHex[(u >> 12) & 0xf], kHex[(u >> 8) & 0xf], kHex[(u >> 4) & 0xf], kHex[u & 0xf]};
          out.append(buf, sizeof buf);
        } else {
          out.append(s, pos, static_cast<size_t>(n));
        }
    }
    pos += static_cast<size_t>(n);
  }
  out += '"';
}

// Shortest text that reads back as the same double: plain digits between 1e-6 and 1e21,
// exponent form outside, as JavaScript and most JSON writers do (3.0 is written 3).
void AppendFloat(std::string& out, double f) {
  if (!std::isfinite(f)) {
    out += "null";
    return;
  }
  char buf[64];
  double a = std::fabs(f);
  bool exp = a != 0 && (a < 1e-6 || a >= 1e21);
  auto r = std::to_chars(buf, buf + sizeof buf, f, exp ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buf, r.ptr);
  if (exp) {  // e-07 -> e-7
    auto e = text.find('e');
    if (e != std::string::npos && e + 3 < text.size() && text[e + 1] == '-' && text[e + 2] == '0')
      text.erase(e + 2, 1);
  }
  out += text;
}

void Indent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

void Append(std::string& out, const Json& v, int level) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(v.get<int64_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
    case Json::value_t::number_float: AppendFloat(out, v.get<double>()); break;
    case Json::value_t::string: AppendString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::binary: {
      Json bytes = Json::array();
      for (auto b : v.get_binary()) bytes.push_back(b);
      Append(out, bytes, level);
      break;
    }
    case Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        break;
      }
      out += "[\n";
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ",\n";
        first = false;
        Indent(out, level + 1);
        Append(out, item, level + 1);
      }
      out += '\n';
      Indent(out, level);
      out += ']';
      break;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        break;
      }
      out += "{\n";
      bool first = true;
      for (const auto& [key, item] : v.items()) {
        if (!first) out += ",\n";
        first = false;
        Indent(out, level + 1);
        AppendString(out, key);
        out += ": ";
        Append(out, item, level + 1);
      }
      out += '\n';
      Indent(out, level);
      out += '}';
      break;
    }
  }
}

Status Flushed(IOStreams& io) {
  io.out->flush();
  if (!*io.out) return Error("failed to write the output");
  return Ok();
}

}  // namespace

std::string EncodeJson(const Json& value) {
  std::string out;
  Append(out, value, 0);
  return out;
}

void PrintPayloadInJSONFormat(const Json& payload, IOStreams& io) {
  std::string text = EncodeJson(payload);
  text += '\n';
  io.out->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void PrintPayloadInYAMLFormat(const Json& payload, IOStreams& io) {
  std::string text = EmitYaml(payload);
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
      Indent(text, level + 1);
      Json element;
      encode_element(element, sequence, i);
      Append(text, element, level + 1);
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
  Indent(close, level);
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
    Indent(text, 1);
    AppendString(text, k);
    text += ": ";
    Append(text, v, 1);
    text += ",\n";
  }
  Indent(text, 1);
  AppendString(text, key);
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
    const std::string text = EmitYaml(shell);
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
    Indent(part, level_ + 1);
    Append(part, element, level_ + 1);
  } else {
    AppendYamlItem(part, element);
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
