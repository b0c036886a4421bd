// The JSON codecs of the immutable models, compiled once here.
#include "sdk/v2.0/models/immutable.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ImmutableSelector)
SKELDA_CODEC(ImmutableRule)
