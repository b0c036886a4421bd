// The plan of `apply`: the changes that bring a server to a document, each with its line, its
// request, and the change it needs made first; and the helpers sections build it with.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/skelda/config_as_code/document.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"

namespace skelda::cmd::config_as_code {

using Apply = std::function<Status(const sdk::client::SkeldaAPI&)>;

struct Change {
  char op = '~';       // '+' create, '~' update, '-' delete
  std::string what;    // "label dev", "project library: webhook hook1"
  std::string detail;  // for updates: the fields with their old and new values
  int needs = -1;      // index of the change that must succeed first, -1 for none
  Apply apply;

  // "+ label dev", "~ label dev: color "#000000" -> "#0065AB"". Every line has its control
  // characters escaped: names and values come from the server or the document.
  std::string Line() const;
  // "created label dev", "updated ...", "deleted ..."; and "failed to create label dev" (an
  // update with its fields: "failed to update project a: storage_limit 1GiB -> 2GiB").
  std::string Done() const;
  std::string Failed() const;
};

// The sections `--prune` deletes from when the document does not say.
const std::set<std::string, std::less<>>& DefaultPruneReach();

class Planner {
 public:
  // `prune`: deletions of what the document's sections do not list, in the sections of `reach`.
  explicit Planner(bool prune, std::set<std::string, std::less<>> reach = DefaultPruneReach())
      : prune_(prune), reach_(std::move(reach)) {}

  std::vector<Change> changes;
  // What the plan leaves as it is and why ("registry r: kept, ..."), for the reader of the plan.
  std::vector<std::string> notes;

  // Adds a change of the current project (if any), waiting for the change it needs; its index.
  int Add(char op, std::string what, std::string detail, Apply apply);
  // The same, waiting for `needs` instead (-1: nothing).
  int AddAfter(int needs, char op, std::string what, std::string detail, Apply apply);
  // A change other sections may need, by a key such as "registry dockerhub"; -1 when none.
  void Provide(std::string key, int index) { provided_[std::move(key)] = index; }
  int Provided(const std::string& key) const {
    auto it = provided_.find(key);
    return it == provided_.end() ? -1 : it->second;
  }
  bool Prunes(std::string_view section) const { return prune_ && reach_.count(section) > 0; }

  // The changes added while it lives are a project's: "project NAME: " before their text, and
  // made only after `needs` (the project's creation, -1 for none).
  class Within {
   public:
    Within(Planner& p, const std::string& project, int needs);
    ~Within();
    Within(const Within&) = delete;
    Within& operator=(const Within&) = delete;

   private:
    Planner& p_;
    std::string prefix_;
    int needs_;
  };
  // The project the changes are made in; empty at the top level.
  const std::string& Project() const { return project_; }

 private:
  bool prune_;
  std::set<std::string, std::less<>> reach_;
  std::string project_;
  std::string prefix_;
  int needs_ = -1;
  std::map<std::string, int> provided_;
};

struct Plan {
  std::vector<Change> changes;
  std::vector<std::string> notes;
};

// Values as plan lines show them: texts quoted as JSON strings, lists of texts in brackets.
std::string Quoted(const std::string& s);
std::string ShowBool(bool b);
std::string ShowTexts(const std::vector<std::string>& list);

// The changed fields of one object: "name old -> new, ...".
class Fields {
 public:
  template <typename T, typename Show>
  void Compare(const char* name, const std::optional<T>& want, const T& have, Show show) {
    if (want && !(*want == have)) Add(std::string(name) + " " + show(have) + " -> " + show(*want));
  }
  void Add(std::string text) { text_ += (text_.empty() ? "" : ", ") + text; }
  bool Empty() const { return text_.empty(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// A change that sends one request: `request(api)` returns the sdk call's result.
template <typename Request>
Apply Sends(Request request) {
  return [request](const sdk::client::SkeldaAPI& api) -> Status {
    SKELDA_TRY(request(api));
    return Ok();
  };
}

// What the server has, or nothing (an object being created has none of it yet).
template <typename T>
const T& OrNone(const T* have) {
  static const T none{};
  return have ? *have : none;
}

// The object of `have` named `name` (the models' `Name`); null when there is none.
template <typename H>
const H* FindNamed(const std::vector<H>& have, const std::string& name) {
  for (const H& h : have)
    if (h.Name == name) return &h;
  return nullptr;
}

// With --prune reaching `section`: "- <what><name>" for every object of `have` that `want` does
// not name (the document values' `name`), sent by `remove(h)`. `kept(h)`, when it gives a reason, spares the
// object and notes the reason instead.
template <typename W, typename H, typename Remove, typename Kept>
void DeleteUnlisted(Planner& plan, std::string_view section, const std::vector<W>& want, const std::vector<H>& have,
                    const std::string& what, Remove remove, Kept kept) {
  if (!plan.Prunes(section)) return;
  for (const H& h : have) {
    bool listed = false;
    for (const W& w : want) listed = listed || w.name == h.Name;
    if (listed) continue;
    if (std::optional<std::string> reason = kept(h)) {
      plan.notes.push_back(what + h.Name + ": kept, " + *reason);
      continue;
    }
    plan.Add('-', what + h.Name, "", remove(h));
  }
}
template <typename W, typename H, typename Remove>
void DeleteUnlisted(Planner& plan, std::string_view section, const std::vector<W>& want, const std::vector<H>& have,
                    const std::string& what, Remove remove) {
  DeleteUnlisted(plan, section, want, have, what, remove, [](const H&) { return std::optional<std::string>(); });
}

// Creations and updates for everything the document lists; with `prune`, deletions of what its
// sections do not list (in the sections and projects it has, and those `--prune` reaches).
// Projects are never deleted. In the order of the section list.
Plan MakePlan(const Document& want, const ServerState& have, bool prune);

}  // namespace skelda::cmd::config_as_code
