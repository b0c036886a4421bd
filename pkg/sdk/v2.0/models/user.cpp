// The JSON codecs of the user models, compiled once here.
#include "sdk/v2.0/models/user.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(OIDCUserInfo)
SKELDA_CODEC(UserResp)
SKELDA_CODEC(UserCreationReq)
SKELDA_CODEC(UserSysAdminFlag)
