// The user create form.
#include "cmd/skelda/user/create_view.hpp"

#include "cmd/skelda/run/validate.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::user {

namespace form = tui::form;

// Collects a new user's values in one form and checks them field by field. CreateUserView binds
// each input to a member of the caller's CreateView, so the answers land in the object the caller
// goes on to use. The validators test for blank input first and leave the format to the shared cmd
// checks, so a blank field is told it is empty rather than malformed.
Status ValidateCreateUsername(const std::string& text) {
  if (cmd::TrimSpace(text).empty()) return Error("user name cannot be empty");
  if (!cmd::ValidateUserName(text)) return Error("username cannot contain special characters");
  return Ok();
}

Status ValidateCreateEmail(const std::string& text) {
  if (cmd::TrimSpace(text).empty()) return Error("email cannot be empty or only spaces");
  // Receives the text as typed; the trimmed copy above serves only the blank test.
  if (!cmd::ValidateEmail(text)) return Error("please enter correct email format");
  return Ok();
}

Status ValidateCreateRealname(const std::string& text) {
  if (cmd::TrimSpace(text).empty()) return Error("real name cannot be empty");
  if (!cmd::ValidateFL(text)) return Error("please enter correct first and last name format, like `Orla Venn`");
  return Ok();
}

Status ValidateCreatePassword(const std::string& text) {
  if (cmd::TrimSpace(text).empty()) return Error("password cannot be empty or only spaces");
  // The shared rule's Status is returned unchanged, so its own wording is shown.
  return cmd::ValidatePassword(text);
}

Status CreateUserView(IOStreams& io, CreateView& view) {
  return form::Form(
             form::Group(form::Input("User Name").Value(&view.username).Validate(ValidateCreateUsername),
                         form::Input("Email").Value(&view.email).Validate(ValidateCreateEmail),
                         form::Input("First and Last Name").Value(&view.realname).Validate(ValidateCreateRealname),
                         form::Input("Password").Masked().Value(&view.password).Validate(ValidateCreatePassword),
                         form::Input("Comment").Value(&view.comment)))
      .NoTerminal("the new user's values", "pass --username, --email, --realname and --password")
      .Run(io);
}

}  // namespace skelda::cmd::user
