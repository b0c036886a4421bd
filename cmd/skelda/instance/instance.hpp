// The `instance` command group: create, delete and list preheat provider instances.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cmd/skelda/run/list_flags.hpp"
#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "cmd/skelda/instance/create_view.hpp"

namespace skelda::cmd::instance {

std::unique_ptr<cli::Command> Instance();
std::unique_ptr<cli::Command> CreateInstanceCommand();
std::unique_ptr<cli::Command> DeleteInstanceCommand();
std::unique_ptr<cli::Command> ListInstanceCommand();

struct CreateOptions {
  cmd::instance::CreateView values;  // the flags; the form asks for what is missing
};
Status RunCreateInstance(CommandEnv& ctx, const CreateOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;  // none or the instance name
  int64_t id = -1;                // -1: not given
  bool yes = false;               // do not ask on a terminal
};
Status RunDeleteInstance(CommandEnv& ctx, const DeleteOptions& opts);

struct ListOptions {
  cmd::ListFlags flags;
};
Status RunListInstance(CommandEnv& ctx, const ListOptions& opts);

}  // namespace skelda::cmd::instance
