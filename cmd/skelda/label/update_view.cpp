// The label update form.
#include "cmd/skelda/label/update_view.hpp"

#include "cmd/skelda/label/create_view.hpp"

namespace skelda::cmd::label {

Status UpdateLabelView(IOStreams& io, sdk::models::Label& label) {
  return LabelForm(io, label.Name, label.Color, label.Description);
}

}  // namespace skelda::cmd::label
