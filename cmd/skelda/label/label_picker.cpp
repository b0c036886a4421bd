// The label picker.
#include "cmd/skelda/label/label_picker.hpp"

#include "cmd/skelda/label/picker_view.hpp"

namespace skelda::cmd::label {

// Requires a terminal before drawing anything, then runs LabelList and turns both of its empty
// outcomes, no value and id 0, into one aborted error.
Result<int64_t> GetLabelIdFromUser(const cmd::CommandContext& ctx, const std::vector<sdk::models::Label>& labels) {
  SKELDA_TRY(ctx.io.NeedTerminal("the label", "pass the label name as an argument"));
  auto id = cmd::label::LabelList(ctx.io, labels);
  if (!id) return id.error();
  if (!*id || **id == 0) return Error(kNoLabelSelected, ErrorKind::kAborted);
  return **id;
}

}  // namespace skelda::cmd::label
