// The plan of `apply`: the changes that bring a server to a document, each with its line, its
// request, and the change it needs made first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cmd/skelda/config_as_code/document.hpp"
#include "cmd/skelda/config_as_code/state.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"

namespace skelda::cmd::config_as_code {

struct Change {
  char op = '~';       // '+' create, '~' update, '-' delete
  std::string what;    // "label dev", "project library: webhook hook1"
  std::string detail;  // for updates: the fields with their old and new values
  int needs = -1;      // index of the change that must succeed first, -1 for none
  std::function<Status(const sdk::client::SkeldaAPI&)> apply;

  // "+ label dev", "~ label dev: color "#000000" -> "#0065AB"".
  std::string Line() const;
  // "created label dev", "updated ...", "deleted ..."; and "failed to create label dev".
  std::string Done() const;
  std::string Failed() const;
};

// Creations and updates for everything the document lists; with `prune`, deletions of the labels,
// immutable rules and webhooks it does not list (in the sections it has). Projects are never
// deleted. In order: labels, the allowlist, then each project with its config and quota, rules
// and webhooks.
std::vector<Change> MakePlan(const Document& want, const ServerState& have, bool prune);

}  // namespace skelda::cmd::config_as_code
