// The label update form: name, colour and description of a label, edited in place.
#pragma once

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/label.hpp"

namespace skelda::cmd::label {

Status UpdateLabelView(IOStreams& io, sdk::models::Label& label);

}  // namespace skelda::cmd::label
