// Kept TLS sessions: in memory, and in files of a private folder beside the other caches.
#include "sdk/v2.0/client/tls_sessions.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/log.hpp"
#include "sdk/v2.0/client/proxy.hpp"
#include "sdk/v2.0/client/tls_library.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {
namespace {

// The file's plain text: magic, key length (4 bytes), key, expiry and verification time (8 bytes
// each, seconds since 1970), the session (DER).
constexpr std::string_view kMagic = "skelda-tls-session 1\n";
constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr std::time_t kMaxAge = 24 * 60 * 60;

// A file name part, not a secret: FNV-1a of the text as 16 hex digits.
std::string NameHash(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 0x100000001b3ULL;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = kHex[h & 0xf];
  return out;
}

void PutNumber(std::string& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

bool TakeNumber(std::string_view& in, uint64_t& v, int bytes) {
  if (in.size() < static_cast<size_t>(bytes)) return false;
  v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(in[static_cast<size_t>(i)]);
  in.remove_prefix(static_cast<size_t>(bytes));
  return true;
}

// "<size>:<mtime ns>" of a path as it is now; "-" when it cannot be read.
std::string StatText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "-";
  return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

// Every missing folder of `path` (absolute) made 0700.
void MakePrivateDirs(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  ::mkdir(path.c_str(), 0700);
}

std::atomic<unsigned> g_temp_counter{0};

}  // namespace

std::string SessionFilePrefix(const std::string& host, const std::string& port) { return NameHash(host + " " + port); }

SessionKey MakeSessionKey(const std::string& host, const std::string& port, const std::string& proxy,
                          const std::string& trust) {
  // An address is checked as such and sent without SNI.
  const std::string sni = AddressBytes(host).empty() ? host : "";
  SessionKey key;
  key.text = "host=" + host + "\nport=" + port + "\nsni=" + sni + "\nproxy=" + proxy + "\n" + trust;
  key.file = SessionFilePrefix(host, port) + "-" + NameHash(key.text) + ".tls";
  return key;
}

std::string TrustKeyText(const TlsTrust& trust, std::string (*digest)(std::string_view)) {
  std::string out = "ca_file=" + trust.ca_file;
  if (!trust.ca_file.empty()) out += " " + StatText(trust.ca_file);
  out += "\nca_dir=" + trust.ca_dir;
  std::string_view dirs = trust.ca_dir;
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (!dir.empty()) out += " " + StatText(dir);
    dirs = colon == std::string_view::npos ? "" : dirs.substr(colon + 1);
  }
  out += "\nca_pem=" + (trust.ca_pem.empty() ? std::string() : digest(trust.ca_pem));
  out += std::string("\nverify=") + (trust.verify ? "on" : "off");
  return out;
}

std::time_t SessionExpiry(SSL_SESSION* session, std::time_t verified) {
  std::time_t end = verified + kMaxAge;
  const std::time_t made = static_cast<std::time_t>(Tls().SSL_SESSION_get_time(session));
  unsigned long lifetime = Tls().SSL_SESSION_get_ticket_lifetime_hint(session);
  if (lifetime == 0) lifetime = static_cast<unsigned long>(std::max<long>(0, Tls().SSL_SESSION_get_timeout(session)));
  end = std::min(end, made + static_cast<std::time_t>(lifetime));
  if (X509* cert = Tls().SSL_SESSION_get0_peer(session)) {
    struct tm tm {};
    if (const ASN1_TIME* not_after = Tls().X509_get0_notAfter(cert); not_after && Tls().ASN1_TIME_to_tm(not_after, &tm))
      end = std::min(end, timegm(&tm));
    else
      end = 0;  // no readable end of the certificate: nothing is kept
  }
  return end;
}

TlsSessions::~TlsSessions() {
  for (auto& [key, e] : entries_)
    if (e.session) Tls().SSL_SESSION_free(e.session);
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

int TlsSessions::Dir() {
  if (dir_checked_) return dir_fd_;
  dir_checked_ = true;
  if (files_.dir.empty() || files_.dir[0] != '/' || !files_.seal || !files_.open) return -1;
  MakePrivateDirs(files_.dir);
  int fd = ::open(files_.dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    log::Debug("tls: no kept sessions: open {}: {}", files_.dir, std::strerror(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    log::Debug("tls: no kept sessions: {} is not a folder of this user's alone", files_.dir);
    ::close(fd);
    return -1;
  }
  dir_fd_ = fd;
  return dir_fd_;
}

SSL_SESSION* TlsSessions::Load(const SessionKey& key, Times& times) {
  int dir = Dir();
  if (dir < 0) return nullptr;
  int fd = ::openat(dir, key.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  std::string sealed;
  const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      (st.st_mode & 077) == 0 && st.st_size > 0 && static_cast<size_t>(st.st_size) <= kMaxFileBytes;
  if (usable) {
    sealed.resize(static_cast<size_t>(st.st_size));
    ssize_t n = ::read(fd, sealed.data(), sealed.size());
    sealed.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  ::close(fd);
  if (!usable) {
    log::Debug("tls: kept session {} ignored: not a private regular file of this user", key.file);
    return nullptr;
  }
  auto plain = files_.open(sealed);
  if (!plain) {
    log::Debug("tls: kept session {} ignored: {}", key.file, plain.error().Text());
    return nullptr;
  }
  std::string_view in = *plain;
  uint64_t key_len = 0, expiry = 0, verified = 0;
  if (!in.starts_with(kMagic)) return nullptr;
  in.remove_prefix(kMagic.size());
  if (!TakeNumber(in, key_len, 4) || in.size() < key_len || in.substr(0, key_len) != key.text) return nullptr;
  in.remove_prefix(key_len);
  if (!TakeNumber(in, expiry, 8) || !TakeNumber(in, verified, 8)) return nullptr;
  if (static_cast<std::time_t>(expiry) <= std::time(nullptr)) {
    log::Debug("tls: kept session {} expired", key.file);
    ::unlinkat(dir, key.file.c_str(), 0);
    return nullptr;
  }
  const auto* der = reinterpret_cast<const unsigned char*>(in.data());
  SSL_SESSION* s = Tls().d2i_SSL_SESSION(nullptr, &der, static_cast<long>(in.size()));
  if (s && !Tls().SSL_SESSION_is_resumable(s)) {
    Tls().SSL_SESSION_free(s);
    s = nullptr;
  }
  if (s)
    times = {static_cast<std::time_t>(expiry), static_cast<std::time_t>(verified),
             static_cast<std::time_t>(Tls().SSL_SESSION_get_time(s))};
  return s;
}

void TlsSessions::Save(const SessionKey& key, SSL_SESSION* session, std::time_t verified) {
  int dir = Dir();
  if (dir < 0) return;
  const std::time_t expiry = SessionExpiry(session, verified);
  if (expiry <= std::time(nullptr)) return;
  int len = Tls().i2d_SSL_SESSION(session, nullptr);
  if (len <= 0) return;
  std::string plain(kMagic);
  PutNumber(plain, key.text.size(), 4);
  plain += key.text;
  PutNumber(plain, static_cast<uint64_t>(expiry), 8);
  PutNumber(plain, static_cast<uint64_t>(verified), 8);
  size_t at = plain.size();
  plain.resize(at + static_cast<size_t>(len));
  auto* out = reinterpret_cast<unsigned char*>(plain.data() + at);
  Tls().i2d_SSL_SESSION(session, &out);
  auto sealed = files_.seal(plain);
  std::fill(plain.begin(), plain.end(), '\0');
  if (!sealed) return;
  const std::string temp =
      key.file + "." + std::to_string(::getpid()) + "." + std::to_string(++g_temp_counter) + ".tmp";
  int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string_view rest = *sealed;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.remove_prefix(static_cast<size_t>(n));
  }
  // A cache: no fsync. A file cut short by a crash fails to open and is replaced.
  const bool ok = ::close(fd) == 0 && rest.empty() && ::renameat(dir, temp.c_str(), dir, key.file.c_str()) == 0;
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
}

SSL_SESSION* TlsSessions::Find(const SessionKey& key) {
  std::lock_guard lock(mu_);
  Entry& e = entries_[key.text];
  if (!e.disk_checked) {
    e.disk_checked = true;
    if (!e.session && (e.session = Load(key, e.disk))) e.from_disk = true;
  }
  // A copy of its own for each connection: OpenSSL marks a connection's session as not
  // resumable when the connection ends without a close_notify.
  return e.session ? Tls().SSL_SESSION_dup(e.session) : nullptr;
}

void TlsSessions::Put(const SessionKey& key, SSL_SESSION* session, bool full) {
  std::time_t verified = 0;
  {
    std::lock_guard lock(mu_);
    Entry& e = entries_[key.text];
    e.disk_checked = true;  // a session of this process is newer than the file
    if (e.session) Tls().SSL_SESSION_free(e.session);
    e.session = session;
    e.from_disk = false;
    if (e.written) return;
    const std::time_t now = std::time(nullptr);
    if (full)
      verified = now;
    else if (e.disk.verified != 0 && 2 * now >= e.disk.expiry + e.disk.made)
      verified = e.disk.verified;  // a resumed session was verified when its first one was made
    if (verified == 0 || Dir() < 0) return;
    e.written = true;
    Tls().SSL_SESSION_up_ref(session);
  }
  // Written outside the lock: a connection starting meanwhile finds its session at once.
  Save(key, session, verified);
  Tls().SSL_SESSION_free(session);
}

void TlsSessions::Refused(const SessionKey& key) {
  std::lock_guard lock(mu_);
  Entry& e = entries_[key.text];
  if (e.from_disk && e.session) {
    Tls().SSL_SESSION_free(e.session);
    e.session = nullptr;
    e.from_disk = false;
  }
  if (!e.written)
    if (int dir = Dir(); dir >= 0) ::unlinkat(dir, key.file.c_str(), 0);
}

void ForgetTlsSessions(const std::string& dir, std::string_view url) {
  auto target = ParseTarget(url);
  if (!target || dir.empty()) return;
  const std::string prefix = SessionFilePrefix(target->host, target->port) + "-";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  std::vector<std::string> names;
  while (dirent* ent = ::readdir(d))
    if (std::string_view(ent->d_name).starts_with(prefix)) names.emplace_back(ent->d_name);
  for (const auto& name : names) ::unlinkat(fd, name.c_str(), 0);
  ::closedir(d);
}

}  // namespace skelda::sdk::client
