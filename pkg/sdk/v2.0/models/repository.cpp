// The JSON codecs of the repository models, compiled once here.
#include "sdk/v2.0/models/repository.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(Repository)
