// The immutable tag rule picker.
#include "cmd/skelda/tag/immutable_picker.hpp"

#include "cmd/skelda/tag/immutable_calls.hpp"
#include "cmd/skelda/tag/immutable_picker_view.hpp"

namespace skelda::cmd::tag {

// Resolves a project to one rule id in a fixed order of terminal check, listing request and
// selection, so a project without rules fails before a list is opened.
Result<int64_t> GetImmutableTagRule(const cmd::CommandContext& ctx, const std::string& project_name) {
  SKELDA_TRY(ctx.io.NeedTerminal("the immutable rule", "the rule can only be chosen from a list"));
  auto listed = cmd::tag::ListImmutable(ctx.client, project_name);
  if (!listed) return Error::Wrap("failed to list immutablility rule", listed.error());
  if (listed->Payload.empty()) return Error(kNoImmutableRules, ErrorKind::kNotFound);
  auto id = cmd::tag::ImmutableList(ctx.io, listed->Payload);
  if (!id) return id.error();
  // An id of 0 counts as no choice, so a successful result is never 0.
  if (!*id || **id == 0) return Error(kNoImmutableRuleSelected, ErrorKind::kAborted);
  return **id;
}

}  // namespace skelda::cmd::tag
