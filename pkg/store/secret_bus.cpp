// The Secret Service lookup on the D-Bus wire: SASL EXTERNAL authentication, Hello, then
// OpenSession("plain"), SearchItems and GetSecrets of org.freedesktop.Secret.Service.
//
// Written by hand: the packaged D-Bus libraries (GIO, libdbus, sd-bus) each load a tree of
// libraries whose start-up is what this avoids, and the subset needed is small. Only
// little-endian messages of the types these replies use are read; anything else gives up.
//
// The "plain" session carries the secret unencrypted over the bus socket, which only processes
// of the same user (or root) can reach or monitor, and any of those may ask the service for the
// secret themselves.
#include "store/secret_bus.hpp"
#include "core/text.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace skelda::store {
namespace {

using Clock = std::chrono::steady_clock;

// The whole lookup gives up after this; libsecret then tries in its own way.
constexpr auto kBudget = std::chrono::seconds(2);
// Larger messages are not answers to these calls.
constexpr uint32_t kMaxMessage = 1u << 20;

// Fetches one secret over a unix socket by speaking D-Bus directly. BusLookupSecret drives it: a
// Connection dials and authenticates, MethodCall builds requests with Writer, and ReplyTo pulls
// messages out of the receive buffer through DecodeBusMessage, which uses Reader. The Bus...
// functions then check a reply's type and signature before they unpack its body. One deadline
// covers the whole exchange, and a failure at any step ends in an empty optional. Replies must be
// awaited in the order they arrive, since ReplyTo drops the messages it passes over.
constexpr const char* kSecrets = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";
constexpr const char* kServiceInterface = "org.freedesktop.Secret.Service";

// ---- writing

class Writer {
 public:
  // Alignment is counted from the start of this buffer. A body can still be built on its own,
  // because MethodCall pads the header to a multiple of 8 before appending it.
  std::string buf;
  void Align(size_t n) {
    while (buf.size() % n) buf.push_back('\0');
  }
  void Byte(uint8_t v) { buf.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    Align(4);
    for (int i = 0; i < 4; ++i) buf.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) buf[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  }
  // The length leaves out the trailing NUL: "plain" takes 4 + 5 + 1 = 10 bytes when already
  // aligned.
  void Str(std::string_view s) {  // string or object path
    U32(static_cast<uint32_t>(s.size()));
    buf.append(s);
    buf.push_back('\0');
  }
  // Unlike Str, the length is a single byte and needs no alignment, so a signature is limited to
  // 255 characters.
  void Sig(std::string_view s) {
    Byte(static_cast<uint8_t>(s.size()));
    buf.append(s);
    buf.push_back('\0');
  }
  // An array: its length is patched in by End, counted from the first element (after the
  // padding to the elements' alignment).
  size_t BeginArray(size_t element_alignment) {
    U32(0);
    // The position is taken before the padding, since the length word comes first. In the search
    // body the length is at 0, four padding bytes follow and counting starts at 8.
    size_t at = buf.size() - 4;
    Align(element_alignment);
    starts_.push_back(buf.size());
    return at;
  }
  void EndArray(size_t at) {
    PatchU32(at, static_cast<uint32_t>(buf.size() - starts_.back()));
    starts_.pop_back();
  }

 private:
  // Start offsets of the arrays still open, innermost last; EndArray has to be called in the
  // reverse order of BeginArray.
  std::vector<size_t> starts_;
};

std::string MethodCall(uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member, std::string_view signature,
                       const std::string& body) {
  Writer w;
  w.Byte('l');
  w.Byte(1);  // method call
  // No flags: in particular, the one saying that no reply is expected stays off, as ReplyTo waits
  // for an answer.
  w.Byte(0);
  w.Byte(1);  // protocol version
  w.U32(static_cast<uint32_t>(body.size()));
  w.U32(serial);
  // The fixed part above takes 12 bytes and the array length 4, so the fields begin at offset 16,
  // already aligned to 8.
  size_t fields = w.BeginArray(8);
  // A header field is a struct of a code and a variant: it aligns to 8, then holds the code, the
  // value's type and the value.
  auto field = [&](uint8_t code, const char* type, std::string_view value) {
    w.Align(8);
    w.Byte(code);
    w.Sig(type);
    if (type[0] == 'g') w.Sig(value);
    else w.Str(value);
  };
  field(1, "o", path);
  if (!interface.empty()) field(2, "s", interface);
  field(3, "s", member);
  field(6, "s", destination);
  // A call without a body, such as Hello, has no signature field.
  if (!signature.empty()) field(8, "g", signature);
  // The array closes before the final padding, which D-Bus requires ahead of the body but does not
  // count in the array's length.
  w.EndArray(fields);
  w.Align(8);
  return w.buf + body;
}

// ---- reading

class Reader {
 public:
  // `base` is where `data` begins within the message, so that padding is worked out from the
  // message's start. `data` is a view and must outlive the reader.
  explicit Reader(std::string_view data, size_t base = 0) : data_(data), base_(base) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Pos() const { return pos_; }
  void Align(size_t n) {
    while ((base_ + pos_) % n) ++pos_;
    // Padding may run past the end of short input; that marks the reader as failed, and nothing
    // sets `ok_` back, so callers can do several reads and check once.
    if (pos_ > data_.size()) ok_ = false;
  }
  uint8_t Byte() {
    if (pos_ + 1 > data_.size()) return Fail(), 0;
    return static_cast<uint8_t>(data_[pos_++]);
  }
  uint32_t U32() {
    Align(4);
    if (!ok_ || pos_ + 4 > data_.size()) return Fail(), 0;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data_[pos_ + i]);
    pos_ += 4;
    return v;
  }
  std::string Str() {  // string or object path
    uint32_t n = U32();
    // The extra byte is the trailing NUL, which has to be present in the input but is not
    // returned.
    if (!ok_ || pos_ + n + 1 > data_.size()) return Fail(), std::string();
    std::string s(data_.substr(pos_, n));
    pos_ += n + 1;
    return s;
  }
  std::string Sig() {
    uint8_t n = Byte();
    if (!ok_ || pos_ + n + 1 > data_.size()) return Fail(), std::string();
    std::string s(data_.substr(pos_, n));
    pos_ += n + 1;
    return s;
  }
  // A byte array has no trailing NUL, and its length alone sets its extent, so a secret may
  // contain zero bytes.
  std::string Bytes() {  // ay
    uint32_t n = U32();
    if (!ok_ || pos_ + n > data_.size()) return Fail(), std::string();
    std::string s(data_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // The end offset of an array whose elements align to `alignment`.
  size_t ArrayEnd(size_t alignment) {
    uint32_t n = U32();
    // The padding before the first element is skipped and not counted in `n`, matching BeginArray.
    // On failure the current position is returned, so a loop up to it does not run.
    Align(alignment);
    if (!ok_ || pos_ + n > data_.size()) return Fail(), pos_;
    return pos_ + n;
  }
  void Fail() { ok_ = false; }

 private:
  std::string_view data_;
  size_t base_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class Connection {
 public:
  explicit Connection(Clock::time_point deadline) : deadline_(deadline) {}
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects to the first unix entry of the address we can dial (path or abstract).
  bool Dial(const std::string& address) {
    for (std::string_view entry : SplitBusList(address, ';'))
      if (DialEntry(entry)) return true;
    return false;
  }

  bool Authenticate() {
    std::string uid = std::to_string(getuid());
    std::string hex;
    // EXTERNAL takes the user id as the hex form of its decimal text: 1000 becomes "31303030".
    for (unsigned char c : uid) {
      hex += core::HexDigit(c >> 4, false);
      hex += core::HexDigit(c, false);
    }
    // The D-Bus protocol demands a single zero byte before the first authentication command.
    if (!Send(std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n")) return false;
    std::string line;
    while (line.find("\r\n") == std::string::npos) {
      // The reply may arrive in pieces; the limit stops a peer that keeps sending without ending
      // the line.
      if (line.size() > 512 || !Receive(line)) return false;
    }
    if (!line.starts_with("OK ")) return false;
    in_ = line.substr(line.find("\r\n") + 2);  // nothing should follow before BEGIN
    return Send("BEGIN\r\n");
  }

  bool Send(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      // MSG_NOSIGNAL turns a closed peer into an error return, where SIGPIPE would by default end
      // the whole process. A short write continues from `done`.
      ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!Wait(POLLOUT)) return false;
        continue;
      }
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Whether a wait ran out of time (rather than the bus closing or refusing).
  bool TimedOut() const { return timed_out_; }

  // The reply to `serial` (a return or an error); signals and other replies are passed over.
  bool ReplyTo(uint32_t serial, BusMessage& out) {
    for (;;) {
      BusMessage m;
      if (!Next(m)) return false;
      // Type 2 is a method return and 3 an error. Errors are handed over as well, so the caller
      // can give up at once instead of waiting for the deadline.
      if ((m.type == 2 || m.type == 3) && m.reply_serial == serial) {
        out = std::move(m);
        return true;
      }
    }
  }

 private:
  bool DialEntry(std::string_view entry) {
    if (!entry.starts_with("unix:")) return false;
    std::string path;
    bool abstract = false;
    for (std::string_view kv : SplitBusList(entry.substr(5), ',')) {
      size_t eq = kv.find('=');
      // Parts without "=" are skipped, and keys such as guid are ignored. An entry with neither
      // path nor abstract leaves `path` empty and is refused below.
      if (eq == std::string_view::npos) continue;
      std::string_view key = kv.substr(0, eq);
      std::string value = UnescapeBusValue(kv.substr(eq + 1));
      if (key == "path") path = value;
      if (key == "abstract") {
        path = value;
        abstract = true;
      }
    }
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    // Refuses a name that would not fit with its NUL, which trails a path and leads an abstract
    // name.
    if (path.empty() || path.size() + offset >= sizeof sa.sun_path) return false;
    std::memcpy(sa.sun_path + offset, path.data(), path.size());
    // An abstract name extends exactly as far as the length says, so extra zero bytes would name
    // another socket. With a two-byte family field, "/run/user/1000/bus" gives 2 + 18 + 1 = 21 and
    // the abstract "/tmp/dbus-abc" gives 2 + 1 + 13 = 16.
    socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), len) == 0) return true;
    if (errno == EINPROGRESS || errno == EAGAIN) {
      int err = 0;
      socklen_t n = sizeof err;
      // Being writable only means that a pending connect has ended; SO_ERROR tells whether it
      // succeeded.
      if (Wait(POLLOUT) && getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &n) == 0 && err == 0) return true;
    }
    ::close(fd_);
    // Cleared so that the destructor does not close the number again, and the next entry of the
    // address starts afresh.
    fd_ = -1;
    return false;
  }

  bool Wait(short events) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    pollfd p{fd_, events, 0};
    int r = 0;
    if (left > 0) {
      do r = ::poll(&p, 1, static_cast<int>(left));
      while (r < 0 && errno == EINTR);
    }
    if (r == 0) timed_out_ = true;
    return r > 0 && !(p.revents & (POLLERR | POLLNVAL));
  }

  // Appends whatever arrives next.
  bool Receive(std::string& into) {
    char buf[4096];
    for (;;) {
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n > 0) {
        into.append(buf, static_cast<size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!Wait(POLLIN)) return false;
        continue;
      }
      return false;
    }
  }

  bool Next(BusMessage& m) {
    for (;;) {
      size_t used = 0;
      // Decoding comes before receiving because one recv can bring several replies; the bytes
      // after the first message stay in `in_` for the next call.
      switch (DecodeBusMessage(in_, m, used)) {
        case BusDecode::kMessage:
          in_.erase(0, used);
          return true;
        case BusDecode::kRefused:
          return false;
        case BusDecode::kNeedMore:
          if (!Receive(in_)) return false;
      }
    }
  }

  Clock::time_point deadline_;
  int fd_ = -1;
  std::string in_;
  bool timed_out_ = false;
};

using core::HexValue;

}  // namespace

BusDecode DecodeBusMessage(std::string_view in, BusMessage& m, size_t& used) {
  // 16 bytes hold the fixed header and the length of the field array, enough to work out the size
  // of the whole message.
  if (in.size() < 16) return BusDecode::kNeedMore;
  if (in[0] != 'l' || in[3] != 1) return BusDecode::kRefused;  // little-endian, version 1 only
  Reader fixed(in.substr(0, 16));
  fixed.Byte();
  m = BusMessage{};
  m.type = fixed.Byte();
  fixed.Byte();
  fixed.Byte();
  const uint32_t body_len = fixed.U32();
  fixed.U32();  // serial
  const uint32_t fields_len = fixed.U32();
  // Checked before waiting for more input, so a huge announced length is refused instead of being
  // buffered.
  if (body_len > kMaxMessage || fields_len > kMaxMessage) return BusDecode::kRefused;
  // Rounds up to the 8-byte boundary where the body starts: 61 bytes of fields end at 77, so the
  // body begins at 80.
  const size_t header = (16 + size_t{fields_len} + 7) / 8 * 8;
  if (in.size() < header + body_len) return BusDecode::kNeedMore;
  Reader fields(in.substr(16, fields_len), 16);
  while (fields.ok() && !fields.AtEnd()) {
    fields.Align(8);
    if (fields.AtEnd()) break;
    const uint8_t code = fields.Byte();
    const std::string type = fields.Sig();
    if (type == "u") {
      uint32_t v = fields.U32();
      if (code == 5) m.reply_serial = v;
    } else if (type == "s" || type == "o") {
      // Read only to step over the value; path, interface, member, sender and the like are not
      // needed to match a reply.
      fields.Str();
    } else if (type == "g") {
      std::string sig = fields.Sig();
      if (code == 8) m.signature = sig;
    } else {
      // The length of a value of unknown type cannot be told, so the fields after it could not be
      // found.
      return BusDecode::kRefused;
    }
  }
  if (!fields.ok()) return BusDecode::kRefused;
  m.body = std::string(in.substr(header, body_len));
  used = header + body_len;
  return BusDecode::kMessage;
}

std::optional<std::string> BusSessionPath(const BusMessage& reply) {
  if (reply.type != 2 || reply.signature != "vo") return std::nullopt;
  Reader r(reply.body);
  // The variant carries its own type. Its string has to be read, though unused, because the
  // session path comes after it.
  if (r.Sig() != "s") return std::nullopt;
  r.Str();
  std::string session = r.Str();
  if (!r.ok() || session.empty()) return std::nullopt;
  return session;
}

std::optional<std::vector<std::string>> BusUnlockedItems(const BusMessage& reply) {
  if (reply.type != 2 || reply.signature != "aoao") return std::nullopt;
  Reader r(reply.body);
  // The reply holds two arrays, the unlocked items first and the locked ones second; just the
  // first is read. An empty one gives an empty vector, while a malformed reply gives nullopt.
  size_t end = r.ArrayEnd(4);
  std::vector<std::string> unlocked;
  while (r.ok() && r.Pos() < end) unlocked.push_back(r.Str());
  if (!r.ok()) return std::nullopt;
  return unlocked;
}

std::optional<std::string> BusSecretOf(const BusMessage& reply, std::string_view item) {
  if (reply.type != 2 || reply.signature != "a{o(oayays)}") return std::nullopt;
  Reader r(reply.body);
  size_t end = r.ArrayEnd(8);
  while (r.ok() && r.Pos() < end) {
    // Dictionary entries align to 8, and so does the struct inside each one, hence the second
    // Align after the path.
    r.Align(8);
    const std::string path = r.Str();
    r.Align(8);
    r.Str();    // the session
    r.Bytes();  // parameters: none for "plain"
    std::string value = r.Bytes();
    r.Str();  // content type
    // The entry must be for the item asked about, and a read that ran off the end does not count.
    if (r.ok() && path == item) return value;
  }
  return std::nullopt;
}

std::vector<std::string_view> SplitBusList(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // `<=` keeps the last part even when empty: "a;" gives "a" and "", and "" gives one empty part.
  // The parts are views into `s`.
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) end = s.size();
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string UnescapeBusValue(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    // "sp%20ace" becomes "sp ace"; a "%" without two hex digits after it is copied as it stands.
    if (v[i] == '%' && i + 2 < v.size() && HexValue(v[i + 1]) >= 0 && HexValue(v[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(v[i + 1]) * 16 + HexValue(v[i + 2]));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

std::optional<std::string> BusLookupSecret(const std::string& bus_address, std::string_view service,
                                           std::string_view user, bool* silent) {
  Connection c(Clock::now() + kBudget);
  // Told on every way out.
  struct TellSilence {
    const Connection& c;
    bool* silent;
    ~TellSilence() {
      if (silent) *silent = c.TimedOut();
    }
  } tell{c, silent};
  if (!c.Dial(bus_address) || !c.Authenticate()) return std::nullopt;

  // Hello, opening the session and the search go out together; none depends on another's answer.
  Writer open;
  open.Str("plain");
  open.Sig("s");
  open.Str("");
  Writer search;
  size_t dict = search.BeginArray(8);
  for (auto [k, v] : {std::pair<std::string_view, std::string_view>{"service", service}, {"username", user}}) {
    search.Align(8);
    search.Str(k);
    search.Str(v);
  }
  search.EndArray(dict);
  if (!c.Send(MethodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", "", "") +
              MethodCall(2, kSecrets, kServicePath, kServiceInterface, "OpenSession", "sv", open.buf) +
              MethodCall(3, kSecrets, kServicePath, kServiceInterface, "SearchItems", "a{ss}", search.buf)))
    return std::nullopt;

  BusMessage hello, session_reply, found;
  if (!c.ReplyTo(1, hello) || hello.type != 2) return std::nullopt;
  if (!c.ReplyTo(2, session_reply)) return std::nullopt;
  const std::optional<std::string> session = BusSessionPath(session_reply);
  if (!session) return std::nullopt;

  if (!c.ReplyTo(3, found)) return std::nullopt;
  const auto unlocked = BusUnlockedItems(found);
  if (!unlocked || unlocked->empty()) return std::nullopt;  // not there, or locked: libsecret's case

  Writer get;
  size_t items = get.BeginArray(4);
  get.Str(unlocked->front());
  get.EndArray(items);
  get.Str(*session);
  BusMessage secrets;
  if (!c.Send(MethodCall(4, kSecrets, kServicePath, kServiceInterface, "GetSecrets", "aoo", get.buf)) ||
      !c.ReplyTo(4, secrets))
    return std::nullopt;
  return BusSecretOf(secrets, unlocked->front());
}

}  // namespace skelda::store
