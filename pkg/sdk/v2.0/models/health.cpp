// The JSON codecs of the health models, compiled once here.
#include "sdk/v2.0/models/health.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ComponentHealthStatus)
SKELDA_CODEC(OverallHealthStatus)
