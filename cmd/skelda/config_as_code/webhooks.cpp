// The `webhooks` section of a project: each policy matched by its name. The document holds a
// policy's first target; apply keeps the targets after it as the server has them, and export names
// them on standard error.
#include <algorithm>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "sdk/v2.0/webhook.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

struct WebhookDoc {
  std::string name;
  std::optional<std::string> description;
  std::optional<bool> enabled;
  std::vector<std::string> event_types;
  std::optional<std::string> notify_type;
  std::string endpoint;
  std::optional<std::string> payload_format;
  std::optional<bool> skip_cert_verify;
  std::optional<std::string> auth_header;  // a secret: never written, never shown
};

std::optional<WebhookDoc> ReadWebhook(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place,
             {"name", "description", "enabled", "event_types", "notify_type", "endpoint", "payload_format",
              "skip_cert_verify", "auth_header"}))
    return std::nullopt;
  bool ok = true;
  for (const char* key : {"name", "event_types", "endpoint"}) ok = r.Has(n, place, key) && ok;
  if (!ok) return std::nullopt;
  auto name = r.Text(n["name"], place + ".name");
  auto events = r.Texts(n["event_types"], place + ".event_types");
  auto endpoint = r.Text(n["endpoint"], place + ".endpoint");
  if (!name || !events || !endpoint) return std::nullopt;
  if (events->empty()) {
    r.Fail(n["event_types"], place + ".event_types", "at least one event type is needed");
    return std::nullopt;
  }
  WebhookDoc w{.name = *name, .event_types = *events, .endpoint = *endpoint};
  r.OptText(n, place, "description", w.description);
  r.OptBool(n, place, "enabled", w.enabled);
  r.OptText(n, place, "notify_type", w.notify_type);
  r.OptText(n, place, "payload_format", w.payload_format);
  r.OptBool(n, place, "skip_cert_verify", w.skip_cert_verify);
  r.OptText(n, place, "auth_header", w.auth_header);
  return w;
}

// The policy as a document value, from its first target.
WebhookDoc WebhookDocument(const models::WebhookPolicy& policy) {
  const models::WebhookTargetObject target =
      policy.Targets.empty() ? models::WebhookTargetObject{} : policy.Targets.front();
  return WebhookDoc{.name = policy.Name,
                    .description = policy.Description,
                    .enabled = policy.Enabled,
                    .event_types = policy.EventTypes,
                    .notify_type = target.Type.empty() ? "http" : target.Type,
                    .endpoint = target.Address,
                    // A target without a payload format gets the server's default one.
                    .payload_format = target.PayloadFormat.empty() ? "Default" : target.PayloadFormat,
                    .skip_cert_verify = target.SkipCertVerify,
                    .auth_header = target.AuthHeader};
}

// The policy a document value sends, with the document's defaults for what it leaves out.
models::WebhookPolicy PolicyOf(const WebhookDoc& w) {
  return models::OneTargetPolicy(w.name, w.description.value_or(""), w.enabled.value_or(true), w.event_types,
                                 {.Address = w.endpoint,
                                  .AuthHeader = w.auth_header.value_or(""),
                                  .PayloadFormat = w.payload_format.value_or("Default"),
                                  .SkipCertVerify = w.skip_cert_verify.value_or(false),
                                  .Type = w.notify_type.value_or("http")});
}

class Webhooks final : public SectionOf<std::vector<WebhookDoc>, std::vector<models::WebhookPolicy>> {
 public:
  std::string_view Key() const override { return "webhooks"; }
  Json Schema() const override {
    using namespace schema;
    Json events = ListOf(Text("An event type, such as PUSH_ARTIFACT."), "The events the webhook is told of.");
    events["minItems"] = 1;
    return ListOf(
        Object("A webhook policy, matched by name; its first notify target.",
               {{"name", Text("The policy's name.")},
                {"description", Text("What it is for.")},
                {"enabled", Bool("Whether it is enabled (default true).")},
                {"event_types", std::move(events)},
                {"notify_type", Text("http or slack (default http).")},
                {"endpoint", Text("The URL told of the events.")},
                {"payload_format", Text("Default or CloudEvents (default Default).")},
                {"skip_cert_verify", Bool("Whether the endpoint's certificate is not checked (default false).")},
                {"auth_header", Text("The Authorization header sent: a ${NAME} variable; never exported.")}},
               {"name", "event_types", "endpoint"}),
        "The project's webhook policies.");
  }
  bool Prunable() const override { return true; }

 protected:
  std::optional<std::vector<WebhookDoc>> ReadDoc(Reader& r, const YAML::Node& n,
                                                 const std::string& place) const override {
    return r.List<WebhookDoc>(
        n, place, ReadWebhook, [](const WebhookDoc& w) { return w.name; }, "webhook name ");
  }

  Result<std::vector<models::WebhookPolicy>> FetchHave(const Source& src) const override {
    const std::string& name = src.project->Name;
    SKELDA_ASSIGN_OR_RETURN(auto hooks, client::ListAllWebhookPolicies(src.api, name),
                            cmd::ServerWords{"failed to read the webhooks of project " + name});
    return hooks;
  }

  std::vector<WebhookDoc> DocOf(const std::vector<models::WebhookPolicy>& have, Notes& notes) const override {
    std::vector<WebhookDoc> out;
    for (const auto& h : have) {
      out.push_back(WebhookDocument(h));
      if (h.Targets.size() > 1)
        notes.unrepresented.push_back("webhook " + h.Name + ": " + std::to_string(h.Targets.size() - 1) +
                                      " targets after the first are not written (apply keeps them)");
    }
    return out;
  }

  Json WriteDoc(const std::vector<WebhookDoc>& value) const override {
    Json hooks = Json::array();
    for (const auto& w : value) {
      Json h;
      h["name"] = w.name;
      if (w.description) h["description"] = *w.description;
      if (w.enabled) h["enabled"] = *w.enabled;
      h["event_types"] = w.event_types;
      if (w.notify_type) h["notify_type"] = *w.notify_type;
      h["endpoint"] = w.endpoint;
      if (w.payload_format) h["payload_format"] = *w.payload_format;
      if (w.skip_cert_verify) h["skip_cert_verify"] = *w.skip_cert_verify;
      hooks.push_back(std::move(h));  // the auth header is a secret: never written
    }
    return hooks;
  }

  void DiffDoc(const std::vector<WebhookDoc>& want, const std::vector<models::WebhookPolicy>* have_or_null,
               Planner& plan) const override {
    const auto& have = OrNone(have_or_null);
    const std::string project = plan.Project();
    for (const auto& w : want) {
      const auto* it = FindNamed(have, w.name);
      if (!it) {
        plan.Add('+', "webhook " + w.name, "", Sends([project, policy = PolicyOf(w)](const client::SkeldaAPI& api) {
                   return client::CreateWebhookPolicy(api, project, policy);
                 }));
        continue;
      }
      const WebhookDoc h = WebhookDocument(*it);
      Fields f;
      f.Compare("description", w.description, *h.description, Quoted);
      f.Compare("enabled", w.enabled, *h.enabled, ShowBool);
      f.Compare("event_types", std::optional(w.event_types), h.event_types, ShowTexts);
      f.Compare("notify_type", w.notify_type, *h.notify_type, Quoted);
      f.Compare("endpoint", std::optional(w.endpoint), h.endpoint, Quoted);
      f.Compare("payload_format", w.payload_format, *h.payload_format, Quoted);
      f.Compare("skip_cert_verify", w.skip_cert_verify, *h.skip_cert_verify, ShowBool);
      // A secret: shown as changed, never with its values.
      if (w.auth_header && *w.auth_header != *h.auth_header) f.Add("auth_header (changed)");
      if (f.Empty()) continue;
      WebhookDoc merged = w;
      merged.description = w.description.value_or(*h.description);
      merged.enabled = w.enabled.value_or(*h.enabled);
      merged.notify_type = w.notify_type.value_or(*h.notify_type);
      merged.payload_format = w.payload_format.value_or(*h.payload_format);
      merged.skip_cert_verify = w.skip_cert_verify.value_or(*h.skip_cert_verify);
      merged.auth_header = w.auth_header.value_or(*h.auth_header);
      const models::WebhookPolicy fresh = PolicyOf(merged);
      models::WebhookPolicy policy = *it;
      policy.Description = fresh.Description;
      policy.Enabled = fresh.Enabled;
      policy.EventTypes = fresh.EventTypes;
      // The document holds the first target; those after it stay as they are.
      if (policy.Targets.empty())
        policy.Targets = fresh.Targets;
      else
        policy.Targets.front() = fresh.Targets.front();
      plan.Add('~', "webhook " + w.name, f.Text(), Sends([project, policy](const client::SkeldaAPI& api) {
                 return client::UpdateWebhookPolicy(api, project, policy.ID, policy);
               }));
    }
    DeleteUnlisted(plan, Key(), want, have, "webhook ", [&](const models::WebhookPolicy& h) {
      return Sends(
          [project, id = h.ID](const client::SkeldaAPI& api) { return client::DeleteWebhookPolicy(api, project, id); });
    });
  }
};

}  // namespace

const Section& WebhooksSection() {
  static const Webhooks section;
  return section;
}

}  // namespace skelda::cmd::config_as_code
