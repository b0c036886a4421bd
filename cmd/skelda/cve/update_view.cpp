// The allowlist edit form.
#include "cmd/skelda/cve/update_view.hpp"

#include "tui/form.hpp"

namespace skelda::cmd::cve {

namespace form = tui::form;

namespace {
// Asks for the allowlist's values in a two-page form and offers the same checks for values that
// come from flags. The form and ValidateUpdate share these validators, so a rule changed here
// changes for both.
Status CveIdGiven(const std::string& v) {
  if (v.empty()) return Error("cve id cannot be empty");
  return Ok();
}
Status DateGiven(const std::string& v) {
  if (v.empty()) return Error("ExpireDate cannot be empty");
  return Ok();
}
}  // namespace

// Stops at the first failure, the IDs before the date. An empty date passes while IsExpire is
// false, just as the form hides its page then.
Status ValidateUpdate(const UpdateView& view) {
  SKELDA_TRY(CveIdGiven(view.CveId));
  if (view.IsExpire) SKELDA_TRY(DateGiven(view.ExpireDate));
  return Ok();
}

Status UpdateCveView(IOStreams& io, UpdateView& view) {
  // Current values of `view` are bound to the fields, so whatever the caller preset is the
  // starting point.
  return form::Form(form::Group(form::Input("CVE ID")
                                    .Description("CVE IDs are separator by commas")
                                    .Value(&view.CveId)
                                    .Validate(CveIdGiven),
                                form::Confirm("Expires").Affirmative("Date").Negative("never").Value(&view.IsExpire)),
                    form::Group(form::Input("Expire Date")
                                    .Description("Expire Date in the format YYYY/MM/DD")
                                    .Value(&view.ExpireDate)
                                    .Validate(DateGiven))
                        .WithHideFunc([&view] { return !view.IsExpire; }))
      .NoTerminal("the allowlist's values", kUpdateFlags)
      .Run(io);
}

}  // namespace skelda::cmd::cve
