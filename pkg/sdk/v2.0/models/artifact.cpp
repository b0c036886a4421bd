// The JSON codecs of the artifact models, compiled once here.
#include "sdk/v2.0/models/artifact.hpp"

#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(Tag)
SKELDA_CODEC(Artifact)
