// The `cve_allowlist` section: the system CVE allowlist, its expiry and its CVE IDs.
#include <set>

#include "cmd/skelda/config_as_code/document.hpp"
#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

struct AllowlistDoc {
  // Managed when set; the inner value is the expiry in seconds since the epoch, nullopt for none.
  std::optional<std::optional<int64_t>> expires_at;
  std::optional<std::vector<std::string>> items;
};

std::optional<int64_t> ExpiryOf(const models::CVEAllowlist& a) {
  return (a.ExpiresAt && *a.ExpiresAt != 0) ? std::optional<int64_t>(*a.ExpiresAt) : std::nullopt;
}

std::string ShowDate(const std::optional<int64_t>& date) { return date ? FormatDate(*date) : "null"; }

class Allowlist final : public SectionOf<AllowlistDoc, models::CVEAllowlist> {
 public:
  std::string_view Key() const override { return "cve_allowlist"; }
  Json Schema() const override {
    using namespace schema;
    Json expires{
        {"type", Json::array({"string", "null"})},
        {"description", "The expiry: a date (YYYY-MM-DD, midnight UTC), an RFC 3339 date-time, or null for none."}};
    return Object("The system CVE allowlist.",
                  {{"expires_at", std::move(expires)}, {"items", ListOf(Text("A CVE ID."), "The CVE IDs allowed.")}});
  }

 protected:
  std::optional<AllowlistDoc> ReadDoc(Reader& r, const YAML::Node& n, const std::string& place) const override {
    if (!r.Map(n, place, {"expires_at", "items"})) return std::nullopt;
    AllowlistDoc a;
    if (const auto e = n["expires_at"]) {
      if (e.IsNull()) {
        a.expires_at = std::optional<int64_t>();
      } else if (auto text = r.Text(e, place + ".expires_at")) {
        auto date = ParseDate(*text);
        if (date)
          a.expires_at = *date;
        else
          r.Fail(e, place + ".expires_at", date.error().Text());
      }
    }
    if (const auto items = n["items"]) {
      a.items = r.Texts(items, place + ".items");
      if (a.items) {
        std::set<std::string> seen;
        for (size_t i = 0; i < a.items->size(); ++i)
          if (!seen.insert((*a.items)[i]).second)
            r.Fail(items[i], Reader::Index(place + ".items", i), "duplicate CVE ID " + (*a.items)[i]);
      }
    }
    return a;
  }

  Result<models::CVEAllowlist> FetchHave(const Source& src) const override {
    SKELDA_ASSIGN_OR_RETURN(auto allowlist, client::GetSystemCVEAllowlist(src.api),
                            cmd::ServerWords{"failed to read the CVE allowlist"});
    return std::move(allowlist.Payload);
  }

  AllowlistDoc DocOf(const models::CVEAllowlist& have, Notes&) const override {
    AllowlistDoc a;
    a.expires_at = ExpiryOf(have);
    a.items.emplace();
    for (const auto& item : have.Items) a.items->push_back(item.CveID);
    return a;
  }

  Json WriteDoc(const AllowlistDoc& value) const override {
    Json a = Json::object();
    if (value.expires_at) a["expires_at"] = *value.expires_at ? Json(FormatDate(**value.expires_at)) : Json();
    if (value.items) a["items"] = *value.items;
    return a;
  }

  void DiffDoc(const AllowlistDoc& want, const models::CVEAllowlist* have, Planner& plan) const override {
    if (!have) return;  // the server always has one
    const std::optional<int64_t> expires = ExpiryOf(*have);
    std::vector<std::string> items;
    for (const auto& i : have->Items) items.push_back(i.CveID);
    Fields f;
    f.Compare("expires_at", want.expires_at, expires, ShowDate);
    f.Compare("items", want.items, items, ShowTexts);
    if (f.Empty()) return;
    models::CVEAllowlist next;
    next.ExpiresAt = want.expires_at.value_or(expires);
    next.Items.MarkPresent();
    for (const auto& id : want.items.value_or(items)) next.Items.push_back(models::CVEAllowlistItem{id});
    plan.Add('~', "cve_allowlist", f.Text(),
             Sends([next](const client::SkeldaAPI& api) { return client::PutSystemCVEAllowlist(api, next); }));
  }
};

}  // namespace

const Section& AllowlistSection() {
  static const Allowlist section;
  return section;
}

}  // namespace skelda::cmd::config_as_code
