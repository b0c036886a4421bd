// The JSON codecs of plain values that operations send or receive (texts, lists of texts, maps)
// and of the result records without a payload.
#include <map>
#include <string>
#include <vector>

#include "sdk/v2.0/models/codec.hpp"
#include "sdk/v2.0/models/response.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the types
using StringMap = std::map<std::string, std::string>;
SKELDA_CODEC(std::string)
SKELDA_CODEC(StringMap)
SKELDA_CODEC_ONE(CreatedResponse)
SKELDA_CODEC_ONE(EmptyResponse)
SKELDA_CODEC_ONE(Json)
SKELDA_CODEC_ONE(Response<std::vector<std::string>>)
