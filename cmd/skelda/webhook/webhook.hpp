// The `webhook` command group: create, list, delete and edit the webhook policies of a project.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/webhook.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::webhook {

std::unique_ptr<cli::Command> Webhook();
std::unique_ptr<cli::Command> CreateWebhookCmd();
std::unique_ptr<cli::Command> ListWebhookCmd();
std::unique_ptr<cli::Command> DeleteWebhookCmd();
std::unique_ptr<cli::Command> EditWebhookCmd();

// The values of a policy, as the create and edit flags and the form fill them in.
struct WebhookView {
  int64_t webhook_id = -1;  // -1: not given; edit only
  std::string project_name;
  std::string name;
  std::string description;
  std::string notify_type;
  std::string payload_format;
  std::vector<std::string> event_type;
  std::string endpoint_url;
  std::string auth_header;
  bool verify_remote_certificate = true;
  bool enabled = true;  // edit only: create always sends true
};

struct PolicyOptions {
  std::vector<std::string> args;  // none or the webhook name
  WebhookView values;
};
Status RunCreateWebhook(CommandEnv& ctx, const PolicyOptions& opts);
Status RunEditWebhook(CommandEnv& ctx, const PolicyOptions& opts);

// The flags create and edit share, bound to `v`.
void AddPolicyFlags(cli::Command& cmd, WebhookView& v);
// The policy create and edit send: the view's values and exactly one target.
sdk::models::WebhookPolicy PolicyOf(const WebhookView& v);

// (label, value) of every event type, in the order offered.
const std::vector<std::pair<std::string, std::string>>& EventTypes();
// "<label> cannot be empty" for an empty text.
std::function<Status(const std::string&)> EmptyStringValidator(std::string label);

// The command a form serves. Edit adds "Webhook Enabled", checks the endpoint only for emptiness
// (create: a valid URL), offers Yes before No for the certificate check and clears the payload
// format of a slack target; the event-type message and the words without a terminal differ too.
enum class FormFor { kCreate, kEdit };
// Runs the form on `view` (its values are the initial ones); returns its error, an abort included.
Status WebhookForm(IOStreams& io, WebhookView& view, FormFor mode);

// The table rows; the target cells come from the first target, empty without one.
std::vector<tui::tablelist::Row> ListWebhookRows(
    const std::vector<sdk::models::WebhookPolicy>& policies,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The chosen policy. Without a terminal it fails before any request. A failed listing is returned
// unchanged; no policies is "no webhooks found"; leaving the list is "user aborted webhook
// selection"; other selection failures are "error during webhook selection: <cause>".
Result<sdk::models::WebhookPolicy> GetWebhookFromUser(const CommandEnv& ctx, const std::string& project);
// The id of the first policy named exactly `name` (every page searched); "webhook with name `%s`
// not found" (kNotFound) when none is.
Result<int64_t> GetWebhookID(const CommandEnv& ctx, const std::string& project, const std::string& name);

}  // namespace skelda::cmd::webhook
