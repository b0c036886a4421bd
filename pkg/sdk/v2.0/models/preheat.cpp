// The JSON codecs of the preheat models, compiled once here.
#include "sdk/v2.0/models/preheat.hpp"

#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(Instance)
