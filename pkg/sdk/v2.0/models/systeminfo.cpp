// The JSON codecs of the systeminfo models, compiled once here.
#include "sdk/v2.0/models/systeminfo.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(AuthproxySetting)
SKELDA_CODEC(GeneralInfo)
SKELDA_CODEC(Storage)
SKELDA_CODEC(SystemInfo)
