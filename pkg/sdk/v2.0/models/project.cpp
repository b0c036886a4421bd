// The JSON codecs of the project models, compiled once here.
#include "sdk/v2.0/models/project.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ProjectMetadata)
SKELDA_CODEC(Project)
SKELDA_CODEC(ProjectReq)
SKELDA_CODEC(AuditLog)
SKELDA_CODEC(SearchRepository)
SKELDA_CODEC(Search)
