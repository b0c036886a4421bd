// Label wrappers: create, list, get, update and delete labels; the id of a label by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cmd/skelda/run/api_client.hpp"
#include "cmd/skelda/run/api_list_flags.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/label.hpp"

namespace skelda::cmd::label {

using ListLabelsOK = sdk::client::ListResponse<sdk::models::Label>;

Status CreateLabel(const Client& client, const std::string& name, const std::string& color,
                   const std::string& description, const std::string& scope);

// Page, page size and project id are always sent; the scope is the record's, "g" when empty
// (a project listing names its project with ProjectID); q and sort when not empty.
Result<ListLabelsOK> ListLabel(const Client& client, const ListFlags& flags = {});

// The label, nothing when the request fails for any reason.
std::optional<sdk::models::Label> GetLabel(const Client& client, int64_t id);

// Sends the name, colour, description and scope of `label`.
Status UpdateLabel(const Client& client, const sdk::models::Label& label, int64_t id);
Status DeleteLabel(const Client& client, int64_t id);

// The id of the first global label of exactly that name, walking every page of the listing;
// "label <name> not found" (kind kNotFound) when none has it.
Result<int64_t> GetLabelIdByName(const Client& client, const std::string& name);

}  // namespace skelda::cmd::label
