// The elevation confirmation.
#include "cmd/skelda/user/elevate_view.hpp"

#include "tui/form.hpp"

namespace skelda::cmd::user {

namespace form = tui::form;

// Asks one yes/no question through a form and returns the answer. The form writes into `confirmed`
// through a pointer, and the value is read only after Run succeeds; otherwise its error is
// returned.
Result<bool> ConfirmElevation(IOStreams& io) {
  bool confirmed = false;
  SKELDA_TRY(form::Form(form::Group(form::Confirm("Are you sure to elevate the user to admin role?")
                                        .Affirmative("Yes")
                                        .Negative("No")
                                        .Value(&confirmed)))
                 .NoTerminal("the elevation's confirmation", "run it on a terminal")
                 .Run(io));
  return confirmed;
}

}  // namespace skelda::cmd::user
