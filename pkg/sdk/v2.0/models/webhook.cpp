// The JSON codecs of the webhook models, compiled once here.
#include "sdk/v2.0/models/webhook.hpp"

#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(WebhookTargetObject)
SKELDA_CODEC(WebhookPolicy)
