// The `scanner` command group: create (or ping), list, view, metadata, set-default, delete and
// update scanner registrations.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "cmd/skelda/scanner/create_view.hpp"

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
Status RunCreateScanner(Context& ctx, const CreateOptions& opts);

struct ListOptions {};
Status RunListScanner(Context& ctx, const ListOptions& opts);

// view, metadata, set-default and delete: none or one scanner name.
struct NameOptions {
  std::vector<std::string> args;
};
Status RunViewScanner(Context& ctx, const NameOptions& opts);
Status RunMetadataScanner(Context& ctx, const NameOptions& opts);
Status RunSetDefaultScanner(Context& ctx, const NameOptions& opts);
Status RunDeleteScanner(Context& ctx, const NameOptions& opts);

struct UpdateOptions {
  std::vector<std::string> args;  // none or one scanner name
  // The flag values; only those named in `changed` (long flag names) are applied.
  cmd::scanner::CreateView values;
  std::set<std::string> changed;
};
Status RunUpdateScanner(Context& ctx, const UpdateOptions& opts);

// The UUID of the registration named by the first argument, else of the one picked. A failed
// lookup is "failed to retrieve scanner by name %q: <cause>".
Result<std::string> ScannerIdFromArgs(Context& ctx, const std::vector<std::string>& args);

// The values of the create and update flags, shared by both commands.
void AddScannerFlags(cli::Command& cmd, cmd::scanner::CreateView& v);

}  // namespace skelda::cmd::scanner
