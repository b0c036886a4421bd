// The webhook edit form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::webhook {

struct EditView {
  int64_t WebhookId = -1;  // -1: not given
  std::string ProjectName;
  std::string Name;
  std::string Description;
  std::string NotifyType;
  std::string PayloadFormat;
  std::vector<std::string> EventType;
  std::string EndpointURL;
  std::string AuthHeader;
  bool VerifyRemoteCertificate = true;
  bool Enabled = true;
};

// Runs the form on `view`; for the notify type "slack" the payload format is cleared afterwards.
// Returns the form's abort or terminal error.
Status WebhookEditView(IOStreams& io, EditView& view);

}  // namespace skelda::cmd::webhook
