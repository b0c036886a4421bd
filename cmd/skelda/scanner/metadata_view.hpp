// The metadata of a scanner adapter: its info, one table per capability, and its properties.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/scanner.hpp"

namespace skelda::cmd::scanner {

// The whole text DisplayScannerMetadata writes: each section's line, then its tables.
std::string ScannerMetadataText(const sdk::models::ScannerAdapterMetadata& metadata);

Status DisplayScannerMetadata(IOStreams& io, const sdk::models::ScannerAdapterMetadata& metadata);

}  // namespace skelda::cmd::scanner
