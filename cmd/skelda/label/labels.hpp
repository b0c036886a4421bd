// The `label` command group: create, delete, list and update labels.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cmd/skelda/run/api_list_flags.hpp"
#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/label.hpp"
#include "cmd/skelda/label/create_view.hpp"

namespace skelda::cmd::label {

std::unique_ptr<cli::Command> Label();
std::unique_ptr<cli::Command> CreateLabelCmd();
std::unique_ptr<cli::Command> DeleteLabelCmd();
std::unique_ptr<cli::Command> ListLabelCmd();
std::unique_ptr<cli::Command> UpdateLabelCmd();

struct CreateOptions {
  cmd::label::CreateView values;  // from --name, --color, --scope, --description
};
Status RunCreateLabel(Context& ctx, const CreateOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;  // none (chosen from the list) or the label name
  std::string scope;
};
Status RunDeleteLabel(Context& ctx, const DeleteOptions& opts);

struct ListOptions {
  cmd::ListFlags flags;  // page, page size, query, sort, scope and project id, all sent
};
Status RunListLabel(Context& ctx, const ListOptions& opts);

struct UpdateOptions {
  std::vector<std::string> args;  // none (chosen from the list) or the label name
  sdk::models::Label values;      // the flag values
  std::set<std::string> changed;  // the flags given on the command line
};
Status RunUpdateLabel(Context& ctx, const UpdateOptions& opts);

// Copies into `target` the members whose flags (name, color, description, scope) were given.
void ApplyUpdateFlags(sdk::models::Label& target, const sdk::models::Label& flags,
                      const std::set<std::string>& changed);

}  // namespace skelda::cmd::label
