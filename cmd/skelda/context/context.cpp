// The `context` group and the builders of its subcommands.
#include "cmd/skelda/context/context.hpp"

#include "cmd/skelda/lookup/names.hpp"

namespace skelda::cmd::context {

namespace {

// Shared by the long help of update and delete, so the wording on case stays the same in both.
constexpr const char* kCaseLine =
    "Field names are matched without regard to case; the canonical field name is used internally.";

// A raw string, so quotes and line breaks appear in the help just as typed, including the two
// leading spaces on each line.
constexpr const char* kGetExample = R"(  # Get the current credential's username
  skelda context get credentials.username

  # Get the username of a credential given by name
  skelda context get credentials.username --name admin@https-skelda-example-com)";

constexpr const char* kUpdateExample = R"(  # Set the current credential's password
  skelda context update credentials.password 'N3w-Passw0rd'

  # Set the password of a credential given by name
  skelda context update credentials.password 'N3w-Passw0rd' --name admin@https-skelda-example-com

  # Trust a private CA for the current credential (the file's certificates are kept in the config file)
  skelda context update credentials.certificateauthority ./ca.pem

  # Check the server's certificate again
  skelda context update credentials.insecureskiptlsverify false)";

// The last example passes no item, which is why delete accepts zero arguments while get and update
// ask for an exact number.
constexpr const char* kDeleteExample = R"(  # Clear the current credential's password
  skelda context delete credentials.password

  # Clear the password of a credential given by name
  skelda context delete credentials.password --name admin@https-skelda-example-com

  # Remove the current credential from the config
  skelda context delete --current)";

}  // namespace

// Builds the parent command and attaches the five subcommands. It has no Run of its own; the work
// is done by the handlers the subcommands are given.
std::unique_ptr<cli::Command> Context() {
  auto cmd = cli::NewCommand("context");
  cmd->Short("Manage locally available contexts")
      .Long(
          "The context command allows you to manage configuration items of the Skelda CLI.\n"
          "\t\t\t\tYou can add, get, or delete specific configuration items, as well as list all "
          "configuration items of the Skelda CLI.")
      .Example("skelda context list");
  cmd->Add(ListContextCommand());
  cmd->Add(GetContextItemCommand());
  cmd->Add(UpdateContextItemCommand());
  cmd->Add(DeleteContextItemCommand());
  cmd->Add(SwitchContextCommand());
  return cmd;
}

// Takes no arguments and has no options of its own, so the handler gets a plain ContextArgs.
std::unique_ptr<cli::Command> ListContextCommand() {
  auto cmd = cli::NewCommand("list");
  // Local: it checks the format as it prints, in its own words.
  cmd->FormatFailure("Failed to print config:  ", true);
  cmd->Short("List contexts")
      .Example("  skelda context list")
      .Args(cli::ArgRule::MaximumN(0))
      .Run(RunWith(std::make_shared<ContextArgs>(), RunListContexts));
  return cmd;
}

// The options object is shared: the --name flag is bound to its member and the handler holds the
// same object, so the handler sees the parsed value. Shared ownership also keeps it alive after
// this function returns, when the local pointer is gone; update and delete follow the same
// pattern.
std::unique_ptr<cli::Command> GetContextItemCommand() {
  auto opts = std::make_shared<ItemOptions>();
  auto cmd = cli::NewCommand("get <item>");
  cmd->FormatFailure("", true);
  cmd->Short("Get a specific config item")
      .Long(
          "Get the value of a specific CLI config item.\n"
          "If you specify --name, that credential (rather than the \"current\" one) will be used.")
      .Example(kGetExample)
      .Args(cli::ArgRule::Exactly(1))
      .StringFlag(&opts->name, "name", 'n', "",
                  "Name of the credential to get fields from (default: the current credential)")
      .Run(RunWith(opts, RunGetItem));
  return cmd;
}

// Both the item and its new value are required, so a call with only the item is refused by the
// argument rule and not taken as clearing it; clearing is what delete is for.
std::unique_ptr<cli::Command> UpdateContextItemCommand() {
  auto opts = std::make_shared<ItemOptions>();
  auto cmd = cli::NewCommand("update <item> <value>");
  cmd->Short("Set/update a specific config item")
      .Long(std::string("Set/update the value of a specific CLI config item. \n") + kCaseLine +
            "\nIf you specify --name, that credential (rather than the \"current\" one) will be updated.")
      .Example(kUpdateExample)
      .Args(cli::ArgRule::Exactly(2))
      .StringFlag(&opts->name, "name", 'n', "",
                  "Name of the credential to set fields on (default: the current credential)")
      .Run(RunWith(opts, RunUpdateItem));
  return cmd;
}

// Serves two uses: clearing one item, or dropping the whole current credential with --current. The
// argument rule lets through zero or one item whether or not the flag is given, so telling the
// cases apart is left to RunDeleteItem.
std::unique_ptr<cli::Command> DeleteContextItemCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete <item>");
  cmd->Short("Delete (clear) a specific config item")
      .Long(std::string("Clear the value of a specific CLI config item by setting it to its zero value.\n") +
            kCaseLine + "\nIf you specify --name, that credential (rather than the \"current\" one) will be used.")
      .Example(kDeleteExample)
      .Args(cli::ArgRule::Range(0, 1))
      .StringFlag(&opts->name, "name", 'n', "",
                  "Name of the credential to delete fields from (default: the current credential)")
      .BoolFlag(&opts->current, "current", 0, false, "Remove current credentials from the config")
      .Run(RunWith(opts, RunDeleteItem));
  return cmd;
}

std::unique_ptr<cli::Command> SwitchContextCommand() {
  auto cmd = cli::NewCommand("switch <none|context>");
  cmd->Short("Switch to a new context")
      .Example("  skelda context switch admin@https-skelda-example-com")
      .Args(cli::ArgRule::MaximumN(1))
      .Run(RunWith(std::make_shared<ContextArgs>(), RunSwitchContext));
  cmd->ArgCompletions(lookup::Contexts());
  return cmd;
}

}  // namespace skelda::cmd::context
