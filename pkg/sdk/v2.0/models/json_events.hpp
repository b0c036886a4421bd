// A fast reader of JSON text into the event calls of nlohmann's SAX interface (null, boolean,
// number_integer, number_unsigned, number_float, string, start_object, key, end_object,
// start_array, end_array), for decoding answers straight into models.
//
// Written here because nlohmann's own lexer reads a character at a time through an input
// adapter and costs most of the time of decoding a long listing; this one copies runs of plain
// characters at once. It is never more lenient than nlohmann's parser and, on text both accept,
// makes the same calls with the same values. Anything it does not take on (a surrogate escape,
// an integer too large for 64 bits, a number out of the range of double, a byte-order mark) ends
// it with false, like malformed text does: the caller then parses with nlohmann, which decides
// and words the error.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelda::sdk::models::detail {

namespace json_events {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence at p (before end), or 0 (the Unicode table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past U+10FFFF).
inline size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = p[0];
  auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xbf) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (b >= 0xc2 && b <= 0xdf) return cont(1) ? 2 : 0;
  if (b == 0xe0) return cont(1, 0xa0) && cont(2) ? 3 : 0;
  if ((b >= 0xe1 && b <= 0xec) || b == 0xee || b == 0xef) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xed) return cont(1, 0x80, 0x9f) && cont(2) ? 3 : 0;
  if (b == 0xf0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xf1 && b <= 0xf3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b == 0xf4) return cont(1, 0x80, 0x8f) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

template <typename Handler>
class Reader {
 public:
  Reader(std::string_view text, Handler& handler)
      : p_(text.data()), end_(text.data() + text.size()), handler_(handler) {}

  bool Run() {
    SkipSpace();
    if (!Value()) return false;
    for (;;) {
      SkipSpace();
      if (stack_.empty()) return p_ == end_;
      const bool in_object = stack_.back() == '{';
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        SkipSpace();
        if (in_object && !Key()) return false;
        if (!Value()) return false;
      } else if (*p_ == (in_object ? '}' : ']')) {
        ++p_;
        stack_.pop_back();
        if (!(in_object ? handler_.end_object() : handler_.end_array())) return false;
      } else {
        return false;
      }
    }
  }

 private:
  void SkipSpace() {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
  }

  // `"name"`, blanks and ':' of an object member.
  bool Key() {
    if (p_ == end_ || *p_ != '"' || !String()) return false;
    if (!handler_.key(text_)) return false;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    SkipSpace();
    return true;
  }

  // A value; a container is opened here and closed by Run's loop.
  bool Value() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        ++p_;
        if (!handler_.start_object(static_cast<size_t>(-1))) return false;
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
          ++p_;
          return handler_.end_object();
        }
        stack_.push_back('{');
        return Key() && Value();
      case '[':
        ++p_;
        if (!handler_.start_array(static_cast<size_t>(-1))) return false;
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
          ++p_;
          return handler_.end_array();
        }
        stack_.push_back('[');
        return Value();
      case '"':
        return String() && handler_.string(text_);
      case 't': return Word("true") && handler_.boolean(true);
      case 'f': return Word("false") && handler_.boolean(false);
      case 'n': return Word("null") && handler_.null();
      default: return Number();
    }
  }

  bool Word(std::string_view w) {
    if (static_cast<size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  // The string at p_ (its opening quote) into text_.
  bool String() {
    text_.clear();
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++p_;
      }
      text_.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        size_t n = Utf8Length(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        text_.append(p_, n);
        p_ += n;
        continue;
      }
      // An escape.
      if (++p_ == end_) return false;
      switch (*p_++) {
        case '"': text_ += '"'; break;
        case '\\': text_ += '\\'; break;
        case '/': text_ += '/'; break;
        case 'b': text_ += '\b'; break;
        case 'f': text_ += '\f'; break;
        case 'n': text_ += '\n'; break;
        case 'r': text_ += '\r'; break;
        case 't': text_ += '\t'; break;
        case 'u': {
          if (end_ - p_ < 4) return false;
          uint32_t cp = 0;
          for (int i = 0; i < 4; ++i) {
            int h = HexDigit(p_[i]);
            if (h < 0) return false;
            cp = cp * 16 + static_cast<uint32_t>(h);
          }
          p_ += 4;
          if (cp >= 0xd800 && cp <= 0xdfff) return false;  // pairs are left to nlohmann
          AppendUtf8(text_, cp);
          break;
        }
        default: return false;
      }
    }
  }

  bool Number() {
    const char* start = p_;
    bool negative = false, integer = true;
    if (p_ != end_ && *p_ == '-') {
      negative = true;
      ++p_;
    }
    if (p_ == end_ || !IsDigit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    if (integer && negative) {
      int64_t v = 0;
      auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      return handler_.number_integer(v);
    }
    if (integer) {
      uint64_t v = 0;
      auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      return handler_.number_unsigned(v);
    }
    double v = 0;
    auto r = std::from_chars(start, p_, v);
    if (r.ec != std::errc() || r.ptr != p_) return false;
    token_.assign(start, p_);
    return handler_.number_float(v, token_);
  }

  const char* p_;
  const char* end_;
  Handler& handler_;
  std::vector<char> stack_;  // '{' or '[' of each open container
  std::string text_;         // the last string or key
  std::string token_;        // the text of the last float
};

}  // namespace json_events

// Reads `text` into `handler`'s calls; false when the text is malformed, when the handler
// refuses a call, or when the text holds something left to nlohmann (see above).
template <typename Handler>
bool ReadJsonEvents(std::string_view text, Handler& handler) {
  return json_events::Reader<Handler>(text, handler).Run();
}

}  // namespace skelda::sdk::models::detail
