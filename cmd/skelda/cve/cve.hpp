// The `cve-allowlist` command group: show and replace the system CVE allowlist.
#pragma once

#include <memory>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "cmd/skelda/cve/update_view.hpp"

namespace skelda::cmd::cve {

std::unique_ptr<cli::Command> CveAllowlist();
std::unique_ptr<cli::Command> ListCveCommand();
std::unique_ptr<cli::Command> AddCveCommand();

struct ListOptions {};
Status RunListCve(Context& ctx, const ListOptions& opts);

struct AddOptions {
  cmd::cve::UpdateView values;  // the flags; they preset the form
};
Status RunAddCve(Context& ctx, const AddOptions& opts);

}  // namespace skelda::cmd::cve
