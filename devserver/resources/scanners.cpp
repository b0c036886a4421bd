// Scanner registrations: list, create, get, update, delete, set as default, ping and adapter metadata.
#include <algorithm>
#include <array>

#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Manages scanner registrations in ctx.store.scanners, for administrators only. Bodies are read
// into a separate Scanner by ReadRegistration, or by ReadSettings alone for a ping, and reach the
// store only after every check has passed. DescribeAdapter then derives the adapter fields from
// the URL, and ScannerJson and MetadataJson report them. The handlers also share the is_default
// flag: create, update, set default and delete each handle it so that a default remains while
// registrations exist.
constexpr std::array<const char*, 5> kAuthKinds = {"", "None", "Basic", "Bearer", "X-ScannerAdapter-API-Key"};

// The health follows from the disabled flag alone; no adapter is asked. The key skip_certVerify is
// spelled just as ReadRegistration reads it.
Json ScannerJson(const Scanner& s) {
  return Json{{"uuid", s.uuid},
              {"name", s.name},
              {"description", s.description},
              {"url", s.url},
              {"disabled", s.disabled},
              {"is_default", s.is_default},
              {"auth", s.auth},
              {"access_credential", s.access_credential},
              {"skip_certVerify", s.skip_cert_verify},
              {"use_internal_addr", s.use_internal_addr},
              {"create_time", s.create_time},
              {"update_time", s.update_time},
              {"adapter", s.adapter},
              {"vendor", s.vendor},
              {"version", s.version},
              {"health", s.disabled ? "unknown" : "healthy"}};
}

// What the adapter at `url` says it is: Trivy and Clair by their address, else a generic adapter.
void DescribeAdapter(Scanner& s) {
  // A case-sensitive substring test on the whole URL, made in this order: a URL holding both
  // "trivy" and "clair" counts as Trivy, and one with "Trivy" in capitals falls through to the
  // generic adapter.
  if (s.url.find("trivy") != std::string::npos) {
    s.adapter = "Trivy", s.vendor = "Aqua Security", s.version = "v0.50.1";
  } else if (s.url.find("clair") != std::string::npos) {
    s.adapter = "Clair", s.vendor = "CoreOS", s.version = "v4.7.1";
  } else {
    s.adapter = "Generic", s.vendor = "Skelda", s.version = "1.0.0";
  }
}

// Reads the name, URL and authentication of a registration or its settings; false when 400 was sent.
bool ReadSettings(Ctx& ctx, const Json& body, Scanner& s) {
  if (!body.is_object()) {
    ctx.SendError(400, "the scanner registration must be a JSON object");
    return false;
  }
  // The || chain stops at the first member of a wrong type, so a single 400 is sent. Members left
  // out keep what s already holds, and the checks below then judge that value.
  if (!ReadString(ctx, body, "name", s.name) || !ReadString(ctx, body, "url", s.url) ||
      !ReadString(ctx, body, "auth", s.auth) || !ReadString(ctx, body, "access_credential", s.access_credential))
    return false;
  if (s.name.empty()) {
    ctx.SendError(400, "the scanner name is required");
    return false;
  }
  if (!ValidUrl(s.url)) {
    ctx.SendError(400, "invalid scanner adapter URL: " + s.url);
    return false;
  }
  // Each entry is compared with a std::string, thus by text and not by pointer. Case counts:
  // "Basic" passes and "basic" is refused.
  if (std::find(kAuthKinds.begin(), kAuthKinds.end(), s.auth) == kAuthKinds.end()) {
    ctx.SendError(400, "unsupported authentication approach: " + s.auth);
    return false;
  }
  return true;
}

// Adds the members that a ping does not read. The && chain stops at the first failure, whose 400
// has already been sent, so callers only return on false.
bool ReadRegistration(Ctx& ctx, const Json& body, Scanner& s) {
  return ReadSettings(ctx, body, s) && ReadString(ctx, body, "description", s.description) &&
         ReadBool(ctx, body, "disabled", s.disabled) && ReadBool(ctx, body, "skip_certVerify", s.skip_cert_verify) &&
         ReadBool(ctx, body, "use_internal_addr", s.use_internal_addr);
}

Scanner* PathScanner(Ctx& ctx) {
  auto* s = ctx.store.FindScanner(ctx.Param("registration_id"));
  if (!s) ctx.SendError(404, "scanner registration " + ctx.Param("registration_id") + " not found");
  return s;
}

// except_id lets an update keep its own name: scanner 3 saved again under the same name is not a
// clash when except_id is 3. Creation has no ID yet and passes 0.
bool NameTaken(Store& store, const std::string& name, int64_t except_id) {
  for (const auto& [id, s] : store.scanners)
    if (s.name == name && id != except_id) return true;
  return false;
}

void CreateScanner(Ctx& ctx) {
  auto body = ctx.BodyJson();
  if (!body) return;
  Scanner s;
  if (!ReadRegistration(ctx, *body, s)) return;
  if (NameTaken(ctx.store, s.name, 0)) return ctx.SendError(409, "scanner " + s.name + " already exists");
  // The ID is drawn only after all checks, so a refused request uses none up, and before the UUID,
  // which is derived from it.
  s.id = ctx.store.NextId("scanner");
  s.uuid = StableUuid(s.id);
  DescribeAdapter(s);
  s.create_time = s.update_time = NowTime();
  // The first registration becomes the default one.
  s.is_default = ctx.store.scanners.empty();
  // Stored only after the empty() test above; the other way round the map would never be empty and
  // the first scanner would not become the default.
  ctx.store.scanners[s.id] = s;
  ctx.res.set_header("Location", "/api/v2.0/scanners/" + s.uuid);
  ctx.SendEmpty(201);
}

void UpdateScanner(Ctx& ctx) {
  auto* s = PathScanner(ctx);
  if (!s) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  // The update replaces the registration; fields left out take their defaults.
  Scanner next;
  // Reading into next rather than *s leaves the stored registration untouched when the body is
  // refused halfway.
  if (!ReadRegistration(ctx, *body, next)) return;
  if (NameTaken(ctx.store, next.name, s->id)) return ctx.SendError(409, "scanner " + next.name + " already exists");
  // These members are not read from the body and must be carried over. Without is_default,
  // updating the default scanner would leave the store with no default.
  next.id = s->id;
  next.uuid = s->uuid;
  next.is_default = s->is_default;
  next.create_time = s->create_time;
  next.update_time = NowTime();
  // The URL may have changed, so the adapter fields are derived again.
  DescribeAdapter(next);
  *s = next;
  ctx.SendEmpty(200);
}

void SetDefault(Ctx& ctx) {
  auto* s = PathScanner(ctx);
  if (!s) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the body must be a JSON object");
  bool is_default = false;
  // An absent flag stays false and so ends in a 200 without any change. When it is true, the loop
  // below sets the chosen scanner and clears the others in one pass.
  if (!ReadBool(ctx, *body, "is_default", is_default)) return;
  // There is always one default: clearing the flag changes nothing.
  if (is_default)
    for (auto& [id, other] : ctx.store.scanners) other.is_default = id == s->id;
  ctx.SendEmpty(200);
}

void DeleteScanner(Ctx& ctx) {
  auto* s = PathScanner(ctx);
  if (!s) return;
  // The answer and the flag are copied out first, since s dangles after the erase. The JSON thus
  // shows is_default as it was before the deletion.
  Json deleted = ScannerJson(*s);
  bool was_default = s->is_default;
  ctx.store.scanners.erase(s->id);
  // Hands the default on to the first entry left in the map; with none left there is nothing to
  // mark.
  if (was_default && !ctx.store.scanners.empty()) ctx.store.scanners.begin()->second.is_default = true;
  ctx.SendJson(200, deleted);
}

// Only the scanner block differs between registrations; the capabilities and properties are the
// same for all, whatever the disabled flag says.
Json MetadataJson(const Scanner& s) {
  return Json{
      {"scanner", Json{{"name", s.adapter}, {"vendor", s.vendor}, {"version", s.version}}},
      {"capabilities",
       Json::array({Json{
           {"consumes_mime_types", Json::array({"application/vnd.oci.image.manifest.v1+json",
                                                "application/vnd.docker.distribution.manifest.v2+json"})},
           {"produces_mime_types", Json::array({"application/vnd.security.vulnerability.report; version=1.1"})}}})},
      {"properties",
       Json{
           {"vulnerability-database-updated-at", SeedTime(0)}, {"skip-db-update", "false"}, {"scan-timeout", "5m0s"}}}};
}

}  // namespace

void RegisterScanners(Router& router) {
  router.Add("GET", "/scanners", Access::kAdmin, [](Ctx& ctx) {
    std::vector<Scanner*> items;
    for (auto& [id, s] : ctx.store.scanners) items.push_back(&s);
    SendList<Scanner>(ctx, items, ScannerJson);
  });
  router.Add("POST", "/scanners", Access::kAdmin, CreateScanner);
  router.Add("POST", "/scanners/ping", Access::kAdmin, [](Ctx& ctx) {
    auto body = ctx.BodyJson();
    if (!body) return;
    // A throwaway record: a ping checks the settings but stores nothing, and a name already in use
    // is no error here.
    Scanner settings;
    if (ReadSettings(ctx, *body, settings)) ctx.SendEmpty(200);
  });
  router.Add("GET", "/scanners/{registration_id}", Access::kAdmin, [](Ctx& ctx) {
    if (auto* s = PathScanner(ctx)) ctx.SendJson(200, ScannerJson(*s));
  });
  router.Add("PUT", "/scanners/{registration_id}", Access::kAdmin, UpdateScanner);
  router.Add("PATCH", "/scanners/{registration_id}", Access::kAdmin, SetDefault);
  router.Add("DELETE", "/scanners/{registration_id}", Access::kAdmin, DeleteScanner);
  router.Add("GET", "/scanners/{registration_id}/metadata", Access::kAdmin, [](Ctx& ctx) {
    if (auto* s = PathScanner(ctx)) ctx.SendJson(200, MetadataJson(*s));
  });
}

}  // namespace skelda::devserver
