// The JSON Schema of the configuration document, for an editor to check a document as it is
// written; it takes what the reader takes.
#pragma once

#include <nlohmann/json.hpp>

namespace skelda::cmd::config_as_code {

nlohmann::ordered_json DocumentSchema();

}  // namespace skelda::cmd::config_as_code
