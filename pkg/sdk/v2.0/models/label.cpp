// The JSON codecs of the label model, compiled once here.
#include "sdk/v2.0/models/label.hpp"

#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(Label)
