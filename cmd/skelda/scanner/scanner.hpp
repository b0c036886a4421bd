// The `scanner` command group: create (or ping), list, view, metadata, set-default, delete and
// update scanner registrations.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/run.hpp"
#include "cmd/skelda/run/update_flags.hpp"
#include "cmd/skelda/scanner/create_view.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/scanner.hpp"

namespace skelda::cmd::scanner {

std::unique_ptr<cli::Command> Scanner();
std::unique_ptr<cli::Command> CreateScannerCommand();
std::unique_ptr<cli::Command> ListScannerCommand();
std::unique_ptr<cli::Command> ViewScannerCommand();
std::unique_ptr<cli::Command> MetadataScannerCommand();
std::unique_ptr<cli::Command> SetDefaultScannerCommand();
std::unique_ptr<cli::Command> DeleteScannerCommand();
std::unique_ptr<cli::Command> UpdateScannerCommand();

struct CreateOptions {
  cmd::scanner::CreateView values;  // the flags; the form asks for what is missing
  bool ping = false;
};
Status RunCreateScanner(CommandEnv& ctx, const CreateOptions& opts);

struct ListOptions {};
Status RunListScanner(CommandEnv& ctx, const ListOptions& opts);

// view, metadata, set-default and delete: none or one scanner name.
struct NameOptions {
  std::vector<std::string> args;
  bool yes = false;  // delete: do not ask on a terminal
};
Status RunViewScanner(CommandEnv& ctx, const NameOptions& opts);
Status RunMetadataScanner(CommandEnv& ctx, const NameOptions& opts);
Status RunSetDefaultScanner(CommandEnv& ctx, const NameOptions& opts);
Status RunDeleteScanner(CommandEnv& ctx, const NameOptions& opts);

struct UpdateOptions {
  std::vector<std::string> args;  // none or one scanner name
  // The flag values; only those named in `changed` (long flag names) are applied.
  cmd::scanner::CreateView values;
  std::set<std::string> changed;
};
Status RunUpdateScanner(CommandEnv& ctx, const UpdateOptions& opts);

// The UUID of the registration named by the first argument, else of the one picked. A failed
// lookup is "failed to retrieve scanner by name %q: <cause>".
Result<std::string> ScannerIdFromArgs(CommandEnv& ctx, const std::vector<std::string>& args);

// The create and update flags, in the order they are declared and applied.
extern const UpdateFlagTable<CreateView> kScannerFlags;

// The request of a registration with the view's values and `auth`.
sdk::models::ScannerRegistrationReq RequestOf(const CreateView& v, std::string auth);

inline constexpr char kNoScannerSelected[] = "no scanner selected";

// The chosen registration's UUID. Without a terminal it fails before any request, naming the
// argument to pass; a failed listing and leaving without a choice are errors.
Result<std::string> GetScannerIdFromUser(const CommandEnv& ctx);

// The first registration named exactly `name` (every page searched); "scanner with name %s not
// found" (kNotFound) when none is.
Result<sdk::models::ScannerRegistration> GetScannerByName(const CommandEnv& ctx, const std::string& name);

// Every registration (pages of 100 until a short page).
Result<std::vector<sdk::models::ScannerRegistration>> ListAllScanners(const Client& client);

}  // namespace skelda::cmd::scanner
