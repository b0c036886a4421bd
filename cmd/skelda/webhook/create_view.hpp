// The webhook create form and what the create and edit forms share: the event types, notify
// types and payload formats offered, and the field checks.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::webhook {

struct CreateView {
  std::string ProjectName;
  std::string Name;
  std::string Description;
  std::string NotifyType;
  std::string PayloadFormat;
  std::vector<std::string> EventType;
  std::string EndpointURL;
  std::string AuthHeader;
  bool VerifyRemoteCertificate = true;
};

// (label, value) of every event type, in the order offered.
const std::vector<std::pair<std::string, std::string>>& EventTypes();
inline const std::vector<std::string> kNotifyTypes = {"http", "slack"};
inline const std::vector<std::string> kPayloadFormats = {"Default", "CloudEvents"};
inline constexpr char kVerifyCertDescription[] =
    "Determine whether the webhook should verify the certificate of a remote URL.\nUncheck this box when the "
    "remote URL uses a self-signed or untrusted certificate.";

// "<label> cannot be empty" for an empty text.
std::function<Status(const std::string&)> EmptyStringValidator(std::string label);

// Returns the form's error (an abort included) at once.
Status WebhookCreateView(IOStreams& io, CreateView& view);

}  // namespace skelda::cmd::webhook
