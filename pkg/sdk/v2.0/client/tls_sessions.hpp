// The TLS sessions a transport keeps for resumption: the latest one per server and settings in
// memory, and one file per server and settings for the next processes, sealed with the key of
// stored passwords.
#pragma once

#include <openssl/ssl.h>

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

// What a kept session may be offered under: `text` names the host, port, SNI, proxy and every
// trust setting; `file` is the name of its file, "<server>-<settings>.tls", where <server> is
// the same for every key of one host and port (so a logout finds them all).
struct SessionKey {
  std::string text;
  std::string file;
};

// `proxy`: the proxy's authority, empty when connected directly; `trust`: TrustKeyText.
SessionKey MakeSessionKey(const std::string& host, const std::string& port, const std::string& proxy,
                          const std::string& trust);

// The trust settings as a key part, with what identifies the CA file's and folders' contents now
// (size and modification time), so a changed trust store makes earlier sessions unusable.
// `digest` hashes the in-memory PEM.
std::string TrustKeyText(const TlsTrust& trust, std::string (*digest)(std::string_view));

// The file of the server's sessions: the <server> part of SessionKey::file.
std::string SessionFilePrefix(const std::string& host, const std::string& port);

// A file is used only when it is a regular file (not a link), owned by this user, closed to group
// and others, unexpired, opened by the sealing functions and made for the same key. Anything else
// is a miss: the connection makes a full handshake and its new session replaces the file.
class TlsSessions {
 public:
  explicit TlsSessions(TlsSessionFiles files) : files_(std::move(files)) {}
  ~TlsSessions();
  TlsSessions(const TlsSessions&) = delete;
  TlsSessions& operator=(const TlsSessions&) = delete;

  // A copy of the session to offer for `key` (the caller frees it), or nullptr: the latest one
  // this process received, else the one on disk (read once per process and key).
  SSL_SESSION* Find(const SessionKey& key);
  // A session the server gave on a connection for `key` (taken over). After a full handshake
  // (`full`) its first one of the process is also written to disk (temporary file and rename).
  // After a resumed one, the first one replaces a kept file past half its life, keeping the time
  // of the full handshake that verified the server: a day after it, the file expires whatever
  // the tickets since.
  void Put(const SessionKey& key, SSL_SESSION* session, bool full);
  // The server refused the session offered for `key`: one read from disk is forgotten, and its
  // file removed unless this process has written a newer one.
  void Refused(const SessionKey& key);

 private:
  // What a file holds besides the session.
  struct Times {
    std::time_t expiry = 0;
    std::time_t verified = 0;  // the full handshake that checked the server
    std::time_t made = 0;      // the session's own time: when its ticket came
  };
  struct Entry {
    SSL_SESSION* session = nullptr;
    bool from_disk = false;  // `session` is the one read from the file
    bool disk_checked = false;
    bool written = false;  // this process wrote the file
    Times disk;            // of the file read, when one was
  };
  int Dir();  // the folder, opened and checked once (under mu_); -1: no files
  SSL_SESSION* Load(const SessionKey& key, Times& times);
  void Save(const SessionKey& key, SSL_SESSION* session, std::time_t verified);

  TlsSessionFiles files_;
  std::mutex mu_;
  std::map<std::string, Entry> entries_;  // by key text
  bool dir_checked_ = false;
  int dir_fd_ = -1;
};

// The newest moment a session may be offered: the shortest of the server's ticket lifetime (else
// the session's timeout), the certificate's notAfter and 24 hours after `verified`, the full
// handshake that checked the server.
std::time_t SessionExpiry(SSL_SESSION* session, std::time_t verified);

}  // namespace skelda::sdk::client
