// The scanner selection list: one item per registration name; delivers the chosen UUID.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/scanner.hpp"

namespace skelda::cmd::scanner {

// The UUID of the chosen registration, nothing when none was chosen. A list that cannot run is an
// already reported error.
Result<std::optional<std::string>> ScannerList(IOStreams& io,
                                               const std::vector<sdk::models::ScannerRegistration>& scanners);

}  // namespace skelda::cmd::scanner
