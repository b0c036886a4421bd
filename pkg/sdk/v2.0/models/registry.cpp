// The JSON codecs of the registry models, compiled once here.
#include "sdk/v2.0/models/registry.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(RegistryCredential)
SKELDA_CODEC(Registry)
SKELDA_CODEC(RegistryUpdate)
