// The create form of a registry endpoint.
#include "cmd/skelda/registry/create_view.hpp"

#include "store/config.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::registry {

namespace form = tui::form;

// Builds and runs the form that fills a CreateView in place. Provider names become the select's
// options, the three validators guard provider, name and URL, and the form's own status goes back
// to the caller. Description, access key and access secret have no check and may stay empty.
std::vector<RegistryOption> ProviderOptions(const std::vector<std::string>& providers) {
  std::vector<RegistryOption> options;
  options.reserve(providers.size());
  for (size_t i = 0; i < providers.size(); ++i) options.push_back({std::to_string(i), providers[i]});
  return options;
}

// Tests for emptiness alone; a type that is not among the offered providers would pass here.
Status ValidateProvider(const std::string& type) {
  if (type.empty()) return Error("registry provider cannot be empty");
  return Ok();
}

// The blank check comes first, so "   " gets the message about spaces, while "-hub" or a name of
// 65 letters gets the one about format.
Status ValidateCreateName(const std::string& name) {
  if (cmd::TrimSpace(name).empty()) return Error("name cannot be empty or only spaces");
  if (!cmd::ValidateRegistryName(name)) return Error("please enter the correct name format");
  return Ok();
}

Status ValidateCreateURL(const std::string& url) {
  if (cmd::TrimSpace(url).empty()) return Error("url cannot be empty or only spaces");
  // FormatUrl puts a scheme in front, so what remains to fail is the rest of the address.
  if (!cmd::HasUrlScheme(store::FormatUrl(url))) return Error("please enter the correct url format");
  return Ok();
}

Status CreateRegistryView(IOStreams& io, CreateView& view, const std::vector<std::string>& providers) {
  std::vector<form::Option<std::string>> options;
  for (const auto& option : ProviderOptions(providers)) options.emplace_back(option.name, option.name);
  bool verify_cert = !view.insecure;
  Status status =
      form::Form(form::Group(form::Select<std::string>("Select a Registry Provider")
                                 .Options(std::move(options))
                                 .Value(&view.type)
                                 .Validate(ValidateProvider),
                             form::Input("Name").Value(&view.name).Validate(ValidateCreateName),
                             form::Input("Description").Value(&view.description),
                             form::Input("URL").Value(&view.url).Validate(ValidateCreateURL),
                             form::Input("Access Key").Value(&view.credential.AccessKey),
                             form::Input("Access Secret").Masked().Value(&view.credential.AccessSecret),
                             form::Confirm("Verify Cert").Affirmative("yes").Negative("no").Value(&verify_cert)))
          .NoTerminal("the new registry's values", "pass --name, --type and --url")
          .Run(io);
  view.insecure = !verify_cert;
  return status;
}

}  // namespace skelda::cmd::registry
