// The item-path walk over the configuration records.
#include "cmd/skelda/context/items.hpp"

#include <utf8proc.h>

#include "core/log.hpp"
#include "store/encryption.hpp"

namespace skelda::cmd::context {
namespace {

using store::Credential;
using store::SkeldaConfig;

// Pairs a field's canonical name with a pointer into the live record. Writing through the pointer
// changes the caller's configuration, and the pointer is good only as long as that record is.
struct Field {
  const char* name;  // the canonical field name
  ItemValue value;
};

// The fields of a record, in declaration order; nothing for a value that is not a record.
std::vector<Field> FieldsOf(const ItemValue& v) {
  if (auto* c = std::get_if<SkeldaConfig*>(&v)) {
    return {{"CurrentCredentialName", &(*c)->current_credential_name}, {"Credentials", &(*c)->credentials}};
  }
  if (auto* c = std::get_if<Credential*>(&v)) {
    return {{"Name", &(*c)->name},
            {"Username", &(*c)->username},
            {"Password", &(*c)->password},
            {"ServerAddress", &(*c)->server_address},
            {"CertificateAuthorityData", &(*c)->certificate_authority_data},
            {"InsecureSkipTlsVerify", &(*c)->insecure_skip_tls_verify}};
  }
  return {};
}

// Text fields and the credential list are not records, so a walk cannot go below them. There is no
// way to index into the list by path; a single credential is reached through SelectCredential
// instead.
bool IsRecord(const ItemValue& v) {
  return std::holds_alternative<SkeldaConfig*>(v) || std::holds_alternative<Credential*>(v);
}

Error Quoted(const char* pattern_head, const std::string& segment) {
  return Error(std::string(pattern_head) + " '" + segment + "'");
}

// Follows every segment from `v`; `non_struct` heads the error for a segment below a non-record.
Result<ItemValue> Walk(ItemValue v, const std::vector<std::string>& segments, const char* non_struct,
                       std::vector<std::string>* canonical) {
  for (const std::string& segment : segments) {
    // Tested before the lookup so that going too deep has an error of its own:
    // "credentials.username.first" fails with "cannot traverse ..." for 'first', not with "does
    // not exist".
    if (!IsRecord(v)) return Quoted(non_struct, segment);
    bool found = false;
    for (const Field& f : FieldsOf(v)) {
      if (EqualFold(f.name, segment)) {
        // The declared spelling is collected, whatever case was typed. When a later segment fails,
        // the names matched before it remain in the list.
        canonical->push_back(f.name);
        v = f.value;
        found = true;
        break;
      }
    }
    // Empty segments end here as well: "credentials." leaves "" to look up below the credential,
    // and no field has an empty name.
    if (!found) return Error("config item '" + segment + "' does not exist");
  }
  return v;
}

// The credential a "credentials" path addresses, or null when the path is about the record.
Result<Credential*> SelectCredential(SkeldaConfig& config, const std::vector<std::string>& segments,
                                     const std::string& name, std::vector<std::string>* canonical) {
  // Null is a normal answer, not a failure: it tells Begin to start from the configuration record.
  if (segments.empty() || !EqualFold(segments.front(), "credentials")) return static_cast<Credential*>(nullptr);
  const std::string& wanted = name.empty() ? config.current_credential_name : name;
  // The first match in list order wins, for a given name and for the current one alike. If
  // `wanted` is empty, only a credential with an empty name would match; otherwise the error shows
  // ''. The pointer returned is into the vector, so the list must not grow or shrink while it is
  // in use.
  for (Credential& c : config.credentials) {
    if (EqualFold(c.name, wanted)) {
      // Begin cuts this segment off before the walk, so its name has to be added here. Without it
      // a password path would be collected as just "Password", and IsCredentialsPassword would not
      // recognise it.
      canonical->push_back("Credentials");
      return &c;
    }
  }
  return Error("no matching credential found for '" + wanted + "'");
}

// The start of the walk and the segments left to follow from there.
struct Start {
  ItemValue value;
  std::vector<std::string> rest;
};

Result<Start> Begin(SkeldaConfig& config, const std::vector<std::string>& segments, const std::string& name,
                    std::vector<std::string>* canonical) {
  SKELDA_ASSIGN_OR_RETURN(auto credential, SelectCredential(config, segments, name, canonical));
  if (credential == nullptr) return Start{&config, segments};
  return Start{credential, std::vector<std::string>(segments.begin() + 1, segments.end())};
}

// Decodes the code point at `*pos` and moves `*pos` behind it. `*pos` must be below the size,
// because the invalid-byte branch reads s[*pos]; EqualFold checks this before each round.
int32_t NextCodePoint(std::string_view s, size_t* pos) {
  utf8proc_int32_t cp = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + *pos),
                            static_cast<utf8proc_ssize_t>(s.size() - *pos), &cp);
  // Byte 0xff becomes -256 and 0xfe becomes -255, so two different invalid bytes never compare
  // equal, while real code points are zero or above.
  if (n <= 0) {
    // An invalid byte stands for itself, kept apart from every code point.
    cp = -1 - static_cast<unsigned char>(s[*pos]);
    // Moving on by one byte keeps the caller's loop advancing, and decoding resumes at the next
    // byte.
    n = 1;
  }
  *pos += static_cast<size_t>(n);
  return cp;
}

}  // namespace

// The piece after the last dot is added before the loop ends, so the result has at least one
// element: "" gives {""}, and "a." gives {"a", ""}.
std::vector<std::string> SplitItemPath(std::string_view path) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    size_t dot = path.find('.', start);
    out.emplace_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

std::string JoinItemPath(const std::vector<std::string>& segments) {
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '.';
    out += segments[i];
  }
  return out;
}

// Compares code point by code point with a position for each side, since two letters that match
// may take a different number of bytes.
bool EqualFold(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    int32_t x = NextCodePoint(a, &i), y = NextCodePoint(b, &j);
    if (x == y) continue;
    // A negative value is an invalid byte. It equals only itself, which the line above has
    // settled, and it must not reach the case mappings, which expect code points.
    if (x < 0 || y < 0) return false;
    // One agreeing mapping is enough. The two lowercase sigmas "σ" and "ς" have different
    // lowercase forms, but both become "Σ" in upper case, so they match.
    if (utf8proc_tolower(x) != utf8proc_tolower(y) && utf8proc_toupper(x) != utf8proc_toupper(y)) return false;
  }
  // The loop stops when either side runs out, so a mere prefix gets this far: for "admin" and
  // "adm" the second is used up while the first stands at 3, and the answer is false.
  return i == a.size() && j == b.size();
}

Result<ItemValue> GetNestedValue(ItemValue value, const std::vector<std::string>& segments,
                                 std::vector<std::string>* canonical) {
  return Walk(value, segments, "cannot traverse non-struct for key", canonical);
}

Status SetNestedValue(ItemValue value, const std::vector<std::string>& segments, const std::string& text,
                      std::vector<std::string>* canonical) {
  if (segments.empty()) return Ok();
  SKELDA_ASSIGN_OR_RETURN(auto target, Walk(value, segments, "cannot traverse non-struct for segment", canonical));
  if (auto* flag = std::get_if<bool*>(&target)) {
    if (text != "true" && text != "false")
      return Error("config item '" + segments.back() + "' is true or false, not '" + text + "'");
    **flag = text == "true";
    return Ok();
  }
  auto* field = std::get_if<std::string*>(&target);
  if (!field) return Quoted("cannot set field", segments.back());
  **field = text;
  return Ok();
}

Status DeleteNestedValue(ItemValue value, const std::vector<std::string>& segments,
                         std::vector<std::string>* canonical) {
  if (segments.empty()) return Ok();
  SKELDA_ASSIGN_OR_RETURN(auto target, Walk(value, segments, "cannot traverse non-struct for segment", canonical));
  if (auto* field = std::get_if<std::string*>(&target)) {
    (*field)->clear();
    return Ok();
  }
  if (auto* flag = std::get_if<bool*>(&target)) {
    **flag = false;
    return Ok();
  }
  if (auto* list = std::get_if<std::vector<Credential>*>(&target)) {
    (*list)->clear();
    return Ok();
  }
  return Error("cannot set field '" + segments.back() + "' to zero value");
}

Result<ItemValue> GetValueFromConfig(SkeldaConfig& config, const std::vector<std::string>& segments,
                                     const std::string& name, std::vector<std::string>* canonical) {
  SKELDA_ASSIGN_OR_RETURN(auto start, Begin(config, segments, name, canonical));
  return GetNestedValue(start.value, start.rest, canonical);
}

Status SetValueInConfig(SkeldaConfig& config, const std::vector<std::string>& segments, const std::string& name,
                        const std::string& value, std::vector<std::string>* canonical) {
  SKELDA_ASSIGN_OR_RETURN(auto start, Begin(config, segments, name, canonical));
  return SetNestedValue(start.value, start.rest, value, canonical);
}

Status DeleteValueInConfig(SkeldaConfig& config, const std::vector<std::string>& segments, const std::string& name,
                           std::vector<std::string>* canonical) {
  SKELDA_ASSIGN_OR_RETURN(auto start, Begin(config, segments, name, canonical));
  return DeleteNestedValue(start.value, start.rest, canonical);
}

bool IsCredentialsPassword(const std::vector<std::string>& canonical) {
  const size_t n = canonical.size();
  // The length comes first: with fewer than two names, n - 2 would wrap around and index out of
  // range.
  return n >= 2 && EqualFold(canonical[n - 2], "Credentials") && EqualFold(canonical[n - 1], "Password");
}

Result<std::string> EncryptPassword(store::KeyringProvider& secrets, std::string_view plain) {
  if (auto generated = store::GenerateEncryptionKey(secrets); !generated.ok())
    log::Debug("Encryption key might already exist: {}", generated.error().Text());
  SKELDA_ASSIGN_OR_RETURN(auto key, store::GetEncryptionKey(secrets), "failed to get encryption key");
  SKELDA_ASSIGN_OR_RETURN(auto encrypted, store::Encrypt(key, plain), "failed to encrypt password");
  return encrypted;
}

}  // namespace skelda::cmd::context
