// The quota update form: a storage unit and a whole number of it.
#pragma once

#include <cstdint>
#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/quota.hpp"

namespace skelda::cmd::quota {

// What the form starts with for a hard storage amount: the storage text ("10.0 GiB") and, when
// its unit is one the form offers, that unit and the number as written ("10.0").
struct StoragePreset {
  std::string current;
  std::string unit;
  std::string number;
};
StoragePreset PresetStorage(int64_t hard_storage);

// The limit field's check; a whole decimal number that fits 64 bits.
Status ValidateQuotaLimit(const std::string& text);

// Prints the line "current storage: <text>", then asks for the unit and the limit; returns
// the limit in decimal followed by the unit, such as 50GiB. Without a terminal it fails before
// printing anything; an aborted form is ErrUserAborted.
Result<std::string> UpdateQuotaView(IOStreams& io, const sdk::models::Quota& quota);

}  // namespace skelda::cmd::quota
