// The label update form.
#include "views/label/update/update.hpp"

#include "views/label/create/create.hpp"

namespace skelda::views::label {

Status UpdateLabelView(IOStreams& io, sdk::models::Label& label) {
  return LabelForm(io, label.Name, label.Color, label.Description);
}

}  // namespace skelda::views::label
