// The scanner create and update forms: name, description, authentication (with its credential
// sub-form), adapter URL and the three switches.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::scanner {

struct CreateView {
  std::string name;
  std::string description;
  std::string auth;  // "None", "Basic", "Bearer", "X-ScannerAdapter-API-Key"
  std::string access_credential;
  std::string url;
  bool disabled = false;
  bool skip_cert_verify = false;
  bool use_internal_addr = false;
};

// "input cannot be empty" for an empty text (no trimming).
Status ValidateNotEmpty(const std::string& text);
// The create form's URL check: not blank, and a valid URL once completed with a scheme.
Status ValidateScannerURL(const std::string& text);
// The credential an approach sends: "user:password" for Basic, "Bearer: <token>" for Bearer,
// "APIKey: <key>" for the API key, unchanged otherwise.
std::string BuildCredential(const std::string& auth, const std::string& username, const std::string& password,
                            const std::string& token);

// The forms run on `view` (its values are the initial ones); the URL is completed with a scheme
// afterwards. They return the form's abort or terminal error.
Status CreateScannerView(IOStreams& io, CreateView& view);
Status UpdateScannerView(IOStreams& io, CreateView& view);

}  // namespace skelda::cmd::scanner
