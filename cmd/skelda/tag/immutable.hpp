// The `tag immutable` command group: create, list and delete a project's immutable tag rules, and
// the rule picker.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "cmd/skelda/tag/immutable_create_view.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::tag {

inline constexpr char kNoImmutableRules[] = "no immutable tag rules found";
inline constexpr char kNoImmutableRuleSelected[] = "no immutable rule selected";

// The selection list's items: "for the <repositories>, tags <tags>" per rule.
struct RuleItems {
  std::vector<std::string> labels;     // one per rule, in order
  std::map<std::string, int64_t> ids;  // every repository × tag text of every rule; the later rule wins
};
// A rule's label pairs its last repository text with its last tag text (an empty text where it
// has no selector of that kind).
RuleItems ImmutableRuleItems(const std::vector<sdk::models::ImmutableRule>& rules);

// The chosen rule's id. Without a terminal it fails before any request. A failed listing is
// "failed to list immutablility rule: <error>", a project without rules "no immutable tag rules
// found", leaving without a choice "no immutable rule selected".
Result<int64_t> GetImmutableTagRule(const cmd::CommandEnv& ctx, const std::string& project_name);

}  // namespace skelda::cmd::tag

namespace skelda::cmd::tag::immutable {

std::unique_ptr<cli::Command> Immutable();
std::unique_ptr<cli::Command> CreateImmutableCommand();
std::unique_ptr<cli::Command> ListImmutableCommand();
std::unique_ptr<cli::Command> DeleteImmutableCommand();

struct CreateOptions {
  std::vector<std::string> args;  // none or the project name
  cmd::tag::CreateView values;    // the flags; they preset the form
};
Status RunCreateImmutable(CommandEnv& ctx, const CreateOptions& opts);

struct ListOptions {
  std::vector<std::string> args;
};
Status RunListImmutable(CommandEnv& ctx, const ListOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;  // none, the project name, or the project name and the rule ID
  bool yes = false;               // do not ask on a terminal before deleting the rule given by ID
};
Status RunDeleteImmutable(CommandEnv& ctx, const DeleteOptions& opts);

// The project named by the argument, else picked; a failed pick is
// "failed to get project name: <the server's message>".
Result<std::string> RuleProjectName(CommandEnv& ctx, const std::vector<std::string>& args);

}  // namespace skelda::cmd::tag::immutable
