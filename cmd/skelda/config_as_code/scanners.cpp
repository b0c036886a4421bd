// The `scanners` section: the scanner registrations, matched by name, and which one is the
// default. The access credential is never exported (a `${SCANNER_<NAME>_CREDENTIAL}` variable
// stands in for it); the default is set once its scanner exists.
#include <algorithm>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "sdk/v2.0/scanner.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

struct ScannerDoc {
  std::string name;
  std::string url;
  std::optional<std::string> description;
  std::optional<std::string> auth;
  std::optional<std::string> access_credential;  // from a document: sent, never written or shown
  std::string credential_variable;               // from export: the variable written in its place
  std::optional<bool> skip_cert_verify;
  std::optional<bool> use_internal_addr;
  std::optional<bool> disabled;
  std::optional<bool> is_default;
};

std::optional<ScannerDoc> ReadScanner(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place,
             {"name", "url", "description", "auth", "access_credential", "skip_cert_verify", "use_internal_addr",
              "disabled", "default"}))
    return std::nullopt;
  if (!r.Has(n, place, "name") || !r.Has(n, place, "url")) return std::nullopt;
  auto name = r.Text(n["name"], place + ".name");
  auto url = r.Text(n["url"], place + ".url");
  if (!name || !url) return std::nullopt;
  ScannerDoc s{.name = *name, .url = *url};
  r.OptText(n, place, "description", s.description);
  r.OptText(n, place, "auth", s.auth);
  r.OptText(n, place, "access_credential", s.access_credential);
  r.OptBool(n, place, "skip_cert_verify", s.skip_cert_verify);
  r.OptBool(n, place, "use_internal_addr", s.use_internal_addr);
  r.OptBool(n, place, "disabled", s.disabled);
  r.OptBool(n, place, "default", s.is_default);
  return s;
}

ScannerDoc ScannerDocument(const models::ScannerRegistration& h, Notes* notes) {
  ScannerDoc s{.name = h.Name,
               .url = h.URL,
               .description = h.Description,
               .auth = h.Auth,
               .skip_cert_verify = h.SkipCertVerify,
               .use_internal_addr = h.UseInternalAddr,
               .disabled = h.Disabled,
               .is_default = h.IsDefault};
  if (!h.AccessCredential.empty() && notes)
    s.credential_variable = SecretVariable(*notes, "SCANNER", h.Name, "CREDENTIAL");
  return s;
}

// The registration a document's scanner sends; what it leaves out stays as `base` has it (the
// server's scanner, whose update replaces the whole registration), the credential included.
models::ScannerRegistrationReq RequestOf(const ScannerDoc& w, const ScannerDoc& base,
                                         const std::string& base_credential = "") {
  return models::ScannerRegistrationOf(
      w.name, w.url, w.description.value_or(base.description.value_or("")), w.auth.value_or(base.auth.value_or("")),
      w.access_credential.value_or(base_credential), w.skip_cert_verify.value_or(base.skip_cert_verify.value_or(false)),
      w.use_internal_addr.value_or(base.use_internal_addr.value_or(false)),
      w.disabled.value_or(base.disabled.value_or(false)));
}

class Scanners final : public SectionOf<std::vector<ScannerDoc>, std::vector<models::ScannerRegistration>> {
 public:
  std::string_view Key() const override { return "scanners"; }
  Json Schema() const override {
    using namespace schema;
    return ListOf(
        Object("A scanner registration, matched by name.",
               {{"name", Text("The scanner's name.")},
                {"url", Text("The adapter's URL.")},
                {"description", Text("What it is.")},
                {"auth", Text("How the server authenticates: empty, Basic, Bearer or X-ScannerAdapter-API-Key.")},
                {"access_credential", Text("The credential: a ${NAME} variable; never exported.")},
                {"skip_cert_verify", Bool("Whether the adapter's certificate is not checked.")},
                {"use_internal_addr", Bool("Whether the adapter reaches the registry by its internal address.")},
                {"disabled", Bool("Whether the scanner is disabled.")},
                {"default", Bool("Whether it is the default scanner (at most one is).")}},
               {"name", "url"}),
        "The scanners.");
  }
  bool Prunable() const override { return true; }

 protected:
  std::optional<std::vector<ScannerDoc>> ReadDoc(Reader& r, const YAML::Node& n,
                                                 const std::string& place) const override {
    auto list = r.List<ScannerDoc>(
        n, place, ReadScanner, [](const ScannerDoc& s) { return s.name; }, "scanner name ");
    if (!list) return std::nullopt;
    size_t defaults = 0;
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].is_default.value_or(false) && ++defaults == 2)
        r.Fail(n[i], Reader::Index(place, i) + ".default", "a second default scanner (only one can be the default)");
    return list;
  }

  Result<std::vector<models::ScannerRegistration>> FetchHave(const Source& src) const override {
    SKELDA_ASSIGN_OR_RETURN(auto scanners, client::ListAllScanners(src.api),
                            cmd::ServerWords{"failed to list scanners"});
    return scanners;
  }

  std::vector<ScannerDoc> DocOf(const std::vector<models::ScannerRegistration>& have, Notes& notes) const override {
    std::vector<ScannerDoc> out;
    for (const auto& h : have) out.push_back(ScannerDocument(h, &notes));
    return out;
  }

  Json WriteDoc(const std::vector<ScannerDoc>& value) const override {
    Json list = Json::array();
    for (const auto& s : value) {
      Json o;
      o["name"] = s.name;
      o["url"] = s.url;
      if (s.description) o["description"] = *s.description;
      if (s.auth) o["auth"] = *s.auth;
      if (!s.credential_variable.empty()) o["access_credential"] = VariableJson(s.credential_variable);
      if (s.skip_cert_verify) o["skip_cert_verify"] = *s.skip_cert_verify;
      if (s.use_internal_addr) o["use_internal_addr"] = *s.use_internal_addr;
      if (s.disabled) o["disabled"] = *s.disabled;
      if (s.is_default) o["default"] = *s.is_default;
      list.push_back(std::move(o));
    }
    return list;
  }

  void DiffDoc(const std::vector<ScannerDoc>& want, const std::vector<models::ScannerRegistration>* have_or_null,
               Planner& plan) const override {
    const auto& have = OrNone(have_or_null);
    for (const auto& w : want) {
      const auto* it = FindNamed(have, w.name);
      int made = -1;
      if (!it) {
        made = plan.Add('+', "scanner " + w.name, "", Sends([req = RequestOf(w, {})](const client::SkeldaAPI& api) {
                          return client::CreateScanner(api, req);
                        }));
      } else {
        const ScannerDoc h = ScannerDocument(*it, nullptr);
        Fields f;
        f.Compare("url", std::optional(w.url), h.url, Quoted);
        f.Compare("description", w.description, *h.description, Quoted);
        f.Compare("auth", w.auth, *h.auth, Quoted);
        f.Compare("skip_cert_verify", w.skip_cert_verify, *h.skip_cert_verify, ShowBool);
        f.Compare("use_internal_addr", w.use_internal_addr, *h.use_internal_addr, ShowBool);
        f.Compare("disabled", w.disabled, *h.disabled, ShowBool);
        // The credential the server keeps goes with any other change of its scanner.
        if (!f.Empty())
          plan.Add('~', "scanner " + w.name, f.Text(),
                   Sends([uuid = it->UUID, req = RequestOf(w, h, it->AccessCredential)](const client::SkeldaAPI& api) {
                     return client::UpdateScanner(api, uuid, req);
                   }));
      }
      // The server always has one default: a scanner becomes it, none stops being it but by another.
      if (w.is_default.value_or(false) && (!it || !it->IsDefault))
        plan.AddAfter(made, '~', "scanner " + w.name, "default false -> true",
                      [name = w.name](const client::SkeldaAPI& api) -> Status {
                        SKELDA_ASSIGN_OR_RETURN(const auto found, client::FindScannerByName(api, name));
                        if (!found) return Error("scanner " + name + " not found", ErrorKind::kNotFound);
                        SKELDA_TRY(client::SetScannerAsDefault(api, found->UUID));
                        return Ok();
                      });
    }
    DeleteUnlisted(plan, Key(), want, have, "scanner ", [](const models::ScannerRegistration& h) {
      return Sends([uuid = h.UUID](const client::SkeldaAPI& api) { return client::DeleteScanner(api, uuid); });
    });
  }
};

}  // namespace

const Section& ScannersSection() {
  static const Scanners section;
  return section;
}

}  // namespace skelda::cmd::config_as_code
