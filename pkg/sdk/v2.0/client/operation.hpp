// REST operations as data, the parameters of one call, and the result records.
//
// Adding an operation takes a declaration and a thin typed function:
//
//   inline constexpr Operation kDeleteProject{
//       .id = "deleteProject", .method = "DELETE", .path = "/projects/{project_name_or_id}",
//       .success = 200, .errors = {400, 401, 403, 404, 412, 500}};
//
//   Result<EmptyResponse> DeleteProject(const SkeldaAPI& api, const std::string& name, bool is_name) {
//     return Call<EmptyResponse>(api, kDeleteProject,
//                                Params().Path("project_name_or_id", name).HeaderBool("X-Is-Resource-Name", is_name));
//   }
//
// A path that names a project carries X-Is-Resource-Name: true unless the call says otherwise.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "sdk/v2.0/client/transport.hpp"
#include "sdk/v2.0/models/model.hpp"
#include "sdk/v2.0/models/response.hpp"

namespace skelda::sdk::client {

// What the API declares for each operation: method, path pattern (placeholders in braces, relative
// to the base path), operation ID, the declared success status and the declared error statuses.
struct Operation {
  std::string_view id;
  std::string_view method;
  std::string_view path;
  int success = 200;
  std::array<int, 12> errors{};  // 0 ends the list
  std::string_view accept = "application/json";

  bool DeclaresError(int status) const {
    for (int s : errors)
      if (s == status) return true;
    return false;
  }
  // Whether the path names a project ({project_name} or {project_name_or_id}). Such a request says
  // how the server reads it, with X-Is-Resource-Name: the client sends "true" unless the call gives
  // the header itself (a numeric ID, "false"), so a project named "1" is never taken for ID 1.
  constexpr bool NamesProject() const { return path.find("{project_name") != std::string_view::npos; }
};

inline constexpr std::string_view kResourceNameHeader = "X-Is-Resource-Name";

// A request context: background (no deadline) unless a timeout is given. A complete listing
// reports each page it has fetched to `on_page` (pages done, and the number of pages when the
// server announced a total, else 0), for progress shown by the caller.
struct CallOptions {
  std::optional<std::chrono::milliseconds> timeout;
  std::function<void(int64_t pages_done, int64_t pages_total)> on_page;
};

// The paging and filter query that many list operations take: page and page_size when supplied,
// q and sort when not empty.
struct PageQuery {
  std::optional<int64_t> Page;
  std::optional<int64_t> PageSize;
  std::string Q;
  std::string Sort;
};

// The parameters of one call. Query parameters are sent only when supplied.
class Params {
 public:
  Params& Path(std::string name, std::string value) {
    path_[std::move(name)] = std::move(value);
    return *this;
  }
  Params& Path(std::string name, int64_t value) { return Path(std::move(name), std::to_string(value)); }
  // A text parameter, left out when empty.
  Params& Query(const std::string& key, std::string_view value) {
    if (!value.empty()) query_[key].emplace_back(value);
    return *this;
  }
  // An integer parameter, left out when not supplied (0 is sent when supplied).
  Params& QueryInt(const std::string& key, std::optional<int64_t> value) {
    if (value) query_[key].push_back(std::to_string(*value));
    return *this;
  }
  Params& QueryBool(const std::string& key, std::optional<bool> value) {
    if (value) query_[key].push_back(*value ? "true" : "false");
    return *this;
  }
  Params& Paging(const PageQuery& p) {
    return QueryInt("page", p.Page).QueryInt("page_size", p.PageSize).Query("q", p.Q).Query("sort", p.Sort);
  }
  // Replaces every value of a query parameter with this one.
  Params& SetQuery(const std::string& key, std::string value) {
    query_[key] = {std::move(value)};
    return *this;
  }
  Params& Header(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  Params& HeaderBool(std::string name, bool value) { return Header(std::move(name), value ? "true" : "false"); }
  // The JSON encoding of a model (or of any value with a JSON form) as the request body. A text
  // in it that is not valid UTF-8 makes the call fail before anything is sent (BodyError).
  template <typename T>
  Params& Body(const T& value) {
    auto text = models::EncodeBody(value);
    if (text) body_ = std::move(*text);
    else body_error_ = std::move(text).error();
    return *this;
  }

  const std::map<std::string, std::string>& PathValues() const { return path_; }
  const std::map<std::string, std::vector<std::string>>& QueryValues() const { return query_; }
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
  // Whether a header of this name (matched without regard to case) is given.
  bool HasHeader(std::string_view name) const;
  const std::optional<std::string>& BodyText() const { return body_; }
  const std::optional<Error>& BodyError() const { return body_error_; }

 private:
  std::map<std::string, std::string> path_;
  std::map<std::string, std::vector<std::string>> query_;  // sorted keys
  std::vector<std::pair<std::string, std::string>> headers_;
  std::optional<std::string> body_;
  std::optional<Error> body_error_;
};

// The answer of a declared success status, with its media type ("application/json" when absent).
struct Answer {
  HttpResponse http;
  std::string media_type;
};

using models::CreatedResponse;
using models::EmptyResponse;
using models::ListResponse;
using models::Response;

namespace detail {
// Checks that a body of this media type can be read as JSON; texts and bytes can only go into a
// text payload.
Status CheckJsonBody(const Operation& op, const Answer& answer, const char* type_name);
Error PayloadError(const Operation& op, const Error& cause);
Result<int64_t> IntegerHeader(const Answer& answer, std::string_view name);
std::string TextHeader(const Answer& answer, std::string_view name);
}  // namespace detail

// Decodes the body into the payload; an empty body leaves the payload as it is.
template <typename T>
Status DecodePayload(const Operation& op, const Answer& answer, T& payload) {
  if (answer.http.body.empty()) return Ok();
  if constexpr (std::is_same_v<T, std::string>) {
    if (answer.media_type != "application/json") {
      payload = answer.http.body;
      return Ok();
    }
  }
  SKELDA_TRY(detail::CheckJsonBody(op, answer, models::TypeName<T>()));
  if (Status st = models::DecodeJson(answer.http.body, payload); !st.ok()) return detail::PayloadError(op, st.error());
  return Ok();
}

template <typename T>
Status ReadResult(const Operation& op, const Answer& answer, Response<T>& out) {
  return DecodePayload(op, answer, out.Payload);
}
template <typename T>
Status ReadResult(const Operation& op, const Answer& answer, ListResponse<T>& out) {
  out.Link = detail::TextHeader(answer, "Link");
  auto total = detail::IntegerHeader(answer, "X-Total-Count");
  if (!total) return total.error();
  out.XTotalCount = *total;
  return DecodePayload(op, answer, out.Payload);
}
Status ReadResult(const Operation& op, const Answer& answer, CreatedResponse& out);
Status ReadResult(const Operation& op, const Answer& answer, EmptyResponse& out);

}  // namespace skelda::sdk::client
