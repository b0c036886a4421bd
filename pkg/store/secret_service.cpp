// The desktop keyring over libsecret. The library (and with it GLib, GIO and D-Bus) is loaded
// with dlopen only when a session bus socket exists, so runs without a bus pay nothing.
#include "store/secret_service.hpp"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "store/secret_bus.hpp"
#include "core/text.hpp"

// Types and prototypes only: nothing of libsecret is linked.
#include <libsecret/secret.h>

namespace skelda::store {
namespace {

constexpr const char* kLibrary = "libsecret-1.so.0";
constexpr const char* kLoginCollection = "/org/freedesktop/secrets/collection/login";
constexpr const char* kContentType = "text/plain; charset=utf8";

bool IsSocket(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string RuntimeDirBus(const Env& env) {
  const char* dir = env.Get("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return {};
  std::string path = std::string(dir) + "/bus";
  return IsSocket(path) ? path : std::string();
}

std::string EscapeValue(std::string_view v) {
  std::string out;
  for (unsigned char c : v) {
    if (std::isalnum(c) || std::strchr("-_/.\\*", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += core::HexDigit(c >> 4, false);
      out += core::HexDigit(c, false);
    }
  }
  return out;
}

// Whether one entry of a bus address can be reached without starting anything.
bool EntryReachable(std::string_view entry, const Env& env) {
  size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view transport = entry.substr(0, colon);
  if (transport == "tcp" || transport == "nonce-tcp") return true;
  if (transport != "unix") return false;  // autolaunch, unixexec, launchd, ...: never
  for (std::string_view param : SplitBusList(entry.substr(colon + 1), ',')) {
    size_t eq = param.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = param.substr(0, eq);
    std::string value = UnescapeBusValue(param.substr(eq + 1));
    if (key == "path" && IsSocket(value)) return true;
    if (key == "abstract" && !value.empty()) return true;
    if (key == "runtime" && value == "yes" && !RuntimeDirBus(env).empty()) return true;
  }
  return false;
}

// Function pointers typed from the real prototypes. GLib and GIO symbols are looked up through
// the libsecret handle, which searches its dependencies too.
struct SecretLib {
  decltype(&secret_service_store_sync) store = nullptr;
  decltype(&secret_password_lookup_binary_sync) lookup = nullptr;
  decltype(&secret_password_clear_sync) clear = nullptr;
  decltype(&secret_value_new) value_new = nullptr;
  decltype(&secret_value_get) value_get = nullptr;
  decltype(&secret_value_unref) value_unref = nullptr;
  decltype(&secret_service_get_sync) service_get = nullptr;
  decltype(&g_dbus_proxy_get_cached_property) cached_property = nullptr;
  decltype(&g_variant_get_objv) get_objv = nullptr;
  decltype(&g_variant_unref) variant_unref = nullptr;
  decltype(&g_free) free = nullptr;
  decltype(&g_hash_table_new) hash_table_new = nullptr;
  decltype(&g_hash_table_insert) hash_table_insert = nullptr;
  decltype(&g_hash_table_unref) hash_table_unref = nullptr;
  decltype(&g_str_hash) str_hash = nullptr;
  decltype(&g_str_equal) str_equal = nullptr;
  decltype(&g_object_unref) object_unref = nullptr;
  decltype(&g_error_free) error_free = nullptr;
  std::string load_error;  // empty when every symbol was found
  std::string collection;  // where new entries go, chosen on first store
};

std::mutex g_mutex;  // one libsecret call at a time; guards g_lib, g_bus_read and g_bus_silent
SecretLib* g_lib = nullptr;

// The last secret read on the bus directly: start-up's check that the keyring holds the key and
// the command's own read of it then make one lookup. Storing or removing anything forgets it.
struct BusRead {
  std::string service, user, secret;
};
std::optional<BusRead> g_bus_read;
// The bus let a direct lookup's time pass without an answer: nothing else is asked of it. Loading
// libsecret to ask again would wait once more, and GLib would still be starting when the command
// has given up on the keyring and exits.
bool g_bus_silent = false;
constexpr const char* kBusSilent = "system keyring not available: the D-Bus session bus did not answer";

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& fn, std::string& error) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  if (!fn && error.empty()) error = std::string("libsecret is missing ") + name;
  return fn != nullptr;
}

// Loads libsecret once. Called with g_mutex held and a reachable bus address.
SecretLib& Load(const std::string& bus_address) {
  if (g_lib) return *g_lib;
  g_lib = new SecretLib();  // lives until the process ends
  // GIO reads the address from the environment; giving it only what we found keeps it from
  // falling back to autolaunch.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus_address.c_str(), 1);
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    g_lib->load_error = std::string("system keyring not available: ") + (why ? why : kLibrary);
    return *g_lib;
  }
  std::string& e = g_lib->load_error;
  Resolve(handle, "secret_service_store_sync", g_lib->store, e);
  Resolve(handle, "secret_password_lookup_binary_sync", g_lib->lookup, e);
  Resolve(handle, "secret_password_clear_sync", g_lib->clear, e);
  Resolve(handle, "secret_value_new", g_lib->value_new, e);
  Resolve(handle, "secret_value_get", g_lib->value_get, e);
  Resolve(handle, "secret_value_unref", g_lib->value_unref, e);
  Resolve(handle, "secret_service_get_sync", g_lib->service_get, e);
  Resolve(handle, "g_dbus_proxy_get_cached_property", g_lib->cached_property, e);
  Resolve(handle, "g_variant_get_objv", g_lib->get_objv, e);
  Resolve(handle, "g_variant_unref", g_lib->variant_unref, e);
  Resolve(handle, "g_free", g_lib->free, e);
  Resolve(handle, "g_hash_table_new", g_lib->hash_table_new, e);
  Resolve(handle, "g_hash_table_insert", g_lib->hash_table_insert, e);
  Resolve(handle, "g_hash_table_unref", g_lib->hash_table_unref, e);
  Resolve(handle, "g_str_hash", g_lib->str_hash, e);
  Resolve(handle, "g_str_equal", g_lib->str_equal, e);
  Resolve(handle, "g_object_unref", g_lib->object_unref, e);
  Resolve(handle, "g_error_free", g_lib->error_free, e);
  if (!e.empty()) e = "system keyring not available: " + e;
  return *g_lib;
}

// The loaded library, or why the keyring cannot be used. Called with g_mutex held.
Result<SecretLib*> Ready(const Env& env) {
  if (g_bus_silent) return Error(kBusSilent);
  if (!g_lib) {
    std::optional<std::string> bus = FindSessionBus(env);
    if (!bus) return Error("system keyring not available: no D-Bus session bus");
    Load(*bus);
  }
  if (!g_lib->load_error.empty()) return Error(g_lib->load_error);
  return g_lib;
}

const SecretSchema& Schema() {
  // Lookups match the two attributes only, whatever schema name an entry carries.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "skelda-cli";
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return schema;
}

Error TakeError(SecretLib& lib, GError* err) {
  Error e(err && err->message ? err->message : "unknown Secret Service error");
  if (err) lib.error_free(err);
  return e;
}

// The login collection when the service has one, else the default collection's alias.
const char* Collection(SecretLib& lib) {
  if (!lib.collection.empty()) return lib.collection.c_str();
  GError* err = nullptr;
  SecretService* service = lib.service_get(SECRET_SERVICE_NONE, nullptr, &err);
  if (!service) {
    if (err) lib.error_free(err);
    return SECRET_COLLECTION_DEFAULT;  // the store call reports the real failure
  }
  bool has_login = false;
  if (GVariant* paths = lib.cached_property(reinterpret_cast<GDBusProxy*>(service), "Collections")) {
    const gchar** list = lib.get_objv(paths, nullptr);
    for (const gchar** p = list; p && *p; ++p)
      if (std::strcmp(*p, kLoginCollection) == 0) has_login = true;
    lib.free(list);
    lib.variant_unref(paths);
  }
  lib.object_unref(service);
  lib.collection = has_login ? kLoginCollection : SECRET_COLLECTION_DEFAULT;
  return lib.collection.c_str();
}

}  // namespace

std::optional<std::string> FindSessionBus(const Env& env) {
  const char* address = env.Get("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) {
    // Only the entries that can be reached, so GIO never falls through to one that starts a bus.
    std::string usable;
    for (std::string_view entry : SplitBusList(address, ';')) {
      if (!EntryReachable(entry, env)) continue;
      if (!usable.empty()) usable += ';';
      usable += entry;
    }
    if (usable.empty()) return std::nullopt;
    return usable;
  }
  std::string path = RuntimeDirBus(env);
  if (path.empty()) return std::nullopt;
  return "unix:path=" + EscapeValue(path);
}

Status SecretServiceStore(const Env& env, std::string_view service, std::string_view user, std::string_view secret) {
  std::lock_guard lock(g_mutex);
  g_bus_read.reset();
  auto ready = Ready(env);
  if (!ready.ok()) return ready.error();
  SecretLib& lib = **ready;
  const std::string s(service), u(user);
  const std::string label = "Password for '" + u + "' on '" + s + "'";
  SecretValue* value = lib.value_new(secret.data(), static_cast<gssize>(secret.size()), kContentType);
  // Stored without a schema: a schema would add an "xdg:schema" attribute to the two.
  GHashTable* attributes = lib.hash_table_new(lib.str_hash, lib.str_equal);
  lib.hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(s.c_str()));
  lib.hash_table_insert(attributes, const_cast<char*>("username"), const_cast<char*>(u.c_str()));
  GError* err = nullptr;
  gboolean stored = lib.store(nullptr, nullptr, attributes, Collection(lib), label.c_str(), value,
                              nullptr, &err);
  lib.hash_table_unref(attributes);
  lib.value_unref(value);
  if (!stored || err) return TakeError(lib, err);
  return Ok();
}

Result<std::string> SecretServiceLookup(const Env& env, std::string_view service, std::string_view user) {
  std::lock_guard lock(g_mutex);
  // Until libsecret is loaded, a stored and unlocked secret is read on the bus directly; every
  // other case (and every error) goes through libsecret.
  if (!g_lib) {
    if (g_bus_read && g_bus_read->service == service && g_bus_read->user == user) return g_bus_read->secret;
    if (g_bus_silent) return Error(kBusSilent);
    std::optional<std::string> bus = FindSessionBus(env);
    if (!bus) return Error("system keyring not available: no D-Bus session bus");
    if (auto secret = BusLookupSecret(*bus, service, user, &g_bus_silent)) {
      g_bus_read = BusRead{std::string(service), std::string(user), *secret};
      return std::move(*secret);
    }
  }
  auto ready = Ready(env);
  if (!ready.ok()) return ready.error();
  SecretLib& lib = **ready;
  const std::string s(service), u(user);
  GError* err = nullptr;
  SecretValue* value = lib.lookup(&Schema(), nullptr, &err, "service", s.c_str(), "username",
                                  u.c_str(), nullptr);
  if (err) {
    if (value) lib.value_unref(value);
    return TakeError(lib, err);
  }
  if (!value) return Error("secret not found in keyring", ErrorKind::kNotFound);
  gsize length = 0;
  const gchar* bytes = lib.value_get(value, &length);
  std::string secret(bytes ? bytes : "", bytes ? length : 0);
  lib.value_unref(value);
  return secret;
}

Status SecretServiceClear(const Env& env, std::string_view service, std::string_view user) {
  std::lock_guard lock(g_mutex);
  g_bus_read.reset();
  auto ready = Ready(env);
  if (!ready.ok()) return ready.error();
  SecretLib& lib = **ready;
  const std::string s(service), u(user);
  GError* err = nullptr;
  gboolean removed = lib.clear(&Schema(), nullptr, &err, "service", s.c_str(), "username",
                               u.c_str(), nullptr);
  if (err) return TakeError(lib, err);
  if (!removed) return Error("secret not found in keyring");
  return Ok();
}

}  // namespace skelda::store
