// Preheat provider instance wrappers: create, delete, list, and the name of an instance by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmd/skelda/run/api_client.hpp"
#include "cmd/skelda/run/api_list_flags.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/preheat.hpp"

namespace skelda::cmd::instance {

using ListInstancesOK = sdk::client::ListResponse<sdk::models::Instance>;

// Sends the vendor, name, description, endpoint (surrounding white space removed), auth mode,
// auth info, enabled and insecure of `instance`.
Status CreateInstance(const Client& client, const sdk::models::Instance& instance);
Status DeleteInstance(const Client& client, const std::string& name);
// One page: `page` and `page_size` are always sent, `q` and `sort` when not empty.
Result<ListInstancesOK> ListInstance(const Client& client, const ListFlags& flags = {});
// Every instance (pages of 100 until a short page).
Result<std::vector<sdk::models::Instance>> ListAllInstances(const Client& client);
// The name of the instance with this id (every page searched); "no instance found with ID: %v"
// (kNotFound) when none has it.
Result<std::string> GetInstanceNameByID(const Client& client, int64_t id);

}  // namespace skelda::cmd::instance
