// The project configuration form: five selects over the metadata (visibility, scanning,
// prevention, severity threshold, CVE allowlist reuse).
#pragma once

#include <map>
#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::project::config {

// Each select starts on the option equal to the metadata's value (the first one when the key is
// missing) and writes its answer into that key. Returns the form's abort or terminal error.
Status UpdateProjectMetadataView(IOStreams& io, std::map<std::string, std::string>& metadata);

}  // namespace skelda::cmd::project::config
