// The `tag immutable` command group: create, list and delete a project's immutable tag rules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "cmd/skelda/tag/immutable_create_view.hpp"

namespace skelda::cmd::tag::immutable {

std::unique_ptr<cli::Command> Immutable();
std::unique_ptr<cli::Command> CreateImmutableCommand();
std::unique_ptr<cli::Command> ListImmutableCommand();
std::unique_ptr<cli::Command> DeleteImmutableCommand();

struct CreateOptions {
  std::vector<std::string> args;        // none or the project name
  cmd::tag::CreateView values;  // the flags; they preset the form
};
Status RunCreateImmutable(Context& ctx, const CreateOptions& opts);

struct ListOptions {
  std::vector<std::string> args;
};
Status RunListImmutable(Context& ctx, const ListOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;
};
Status RunDeleteImmutable(Context& ctx, const DeleteOptions& opts);

// The project named by the argument, else picked; a failed pick is
// "failed to get project name: <the server's message>".
Result<std::string> RuleProjectName(Context& ctx, const std::vector<std::string>& args);

}  // namespace skelda::cmd::tag::immutable
