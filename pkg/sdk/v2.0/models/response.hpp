// Result records of REST operations: the declared response headers and the decoded body. They
// print with these member names (`-o json` of a listing shows Link, XTotalCount and Payload).
#pragma once

#include <cstdint>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

template <typename T>
struct Response {
  T Payload{};
  SKELDA_MODEL(Response, SKELDA_FIELD(Payload, "Payload"))
};

template <typename T>
struct ListResponse {
  std::string Link;
  int64_t XTotalCount = 0;
  List<T> Payload;
  SKELDA_MODEL(ListResponse,
               SKELDA_FIELD(Link, "Link"),
               SKELDA_FIELD(XTotalCount, "XTotalCount"),
               SKELDA_FIELD(Payload, "Payload"))
};

struct CreatedResponse {
  std::string Location;
  std::string XRequestId;
  SKELDA_MODEL(CreatedResponse, SKELDA_FIELD(Location, "Location"), SKELDA_FIELD(XRequestId, "XRequestID"))
};

struct EmptyResponse {
  std::string XRequestId;
  SKELDA_MODEL(EmptyResponse, SKELDA_FIELD(XRequestId, "XRequestID"))
};

}  // namespace skelda::sdk::models
