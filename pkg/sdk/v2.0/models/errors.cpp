// Text form of the server's error payload, as used inside declared-status error texts.
#include "sdk/v2.0/models/errors.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

namespace skelda::sdk::models {

std::string FormatRecord(const Errors& errors) {
  std::string out = "{Errors:[";
  for (size_t i = 0; i < errors.Entries.size(); ++i) {
    if (i) out += ' ';
    out += "{Code:" + errors.Entries[i].Code + " Message:" + errors.Entries[i].Message + "}";
  }
  return out + "]}";
}

}  // namespace skelda::sdk::models

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ErrorEntry)
SKELDA_CODEC(Errors)
