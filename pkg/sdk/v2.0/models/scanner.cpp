// The JSON codecs of the scanner models, compiled once here.
#include "sdk/v2.0/models/scanner.hpp"

#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ScannerRegistration)
SKELDA_CODEC(ScannerRegistrationReq)
SKELDA_CODEC(ScannerRegistrationSettings)
SKELDA_CODEC(ScannerCapability)
SKELDA_CODEC(Scanner)
SKELDA_CODEC(ScannerAdapterMetadata)
SKELDA_CODEC(ScannerDefault)
