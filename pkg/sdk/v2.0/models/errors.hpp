// Errors: the server's error payload {"errors":[{"code","message"}]}.
#pragma once

#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct ErrorEntry {
  std::string Code;
  std::string Message;
  SKELDA_MODEL(ErrorEntry,
               SKELDA_FIELD(Code, "code", kOmitEmpty),
               SKELDA_FIELD(Message, "message", kOmitEmpty))
};

struct Errors {
  List<ErrorEntry> Entries;
  SKELDA_MODEL(Errors, SKELDA_FIELD(Entries, "errors", kOmitEmpty))
};

// The payload as a record with its field names: {Errors:[{Code:NOT_FOUND Message:not found}]}.
std::string FormatRecord(const Errors& errors);

}  // namespace skelda::sdk::models
