// The metadata of a scanner adapter: its info, one table per capability, and its properties.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/scanner.hpp"

namespace skelda::cmd::scanner {

// The whole text DisplayScannerMetadata writes: each section's line, then its tables, their
// columns at their fixed widths, or as ColumnsFor draws them on `fit_to` (narrowed to a terminal).
std::string ScannerMetadataText(const sdk::models::ScannerAdapterMetadata& metadata, const IOStreams* fit_to = nullptr);

Status DisplayScannerMetadata(IOStreams& io, const sdk::models::ScannerAdapterMetadata& metadata);

}  // namespace skelda::cmd::scanner
