// The plan of `apply`: walking the sections, and the lines of its changes.
#include "cmd/skelda/config_as_code/plan.hpp"

#include "core/escape.hpp"

namespace skelda::cmd::config_as_code {

const std::set<std::string, std::less<>>& DefaultPruneReach() {
  static const std::set<std::string, std::less<>> reach = {"labels", "immutable_rules", "webhooks"};
  return reach;
}

int Planner::Add(char op, std::string what, std::string detail, Apply apply) {
  return AddAfter(needs_, op, std::move(what), std::move(detail), std::move(apply));
}

int Planner::AddAfter(int needs, char op, std::string what, std::string detail, Apply apply) {
  changes.push_back(Change{op, prefix_ + what, std::move(detail), needs, std::move(apply)});
  return static_cast<int>(changes.size()) - 1;
}

Planner::Within::Within(Planner& p, const std::string& project, int needs)
    : p_(p), prefix_(std::move(p.prefix_)), needs_(p.needs_) {
  p_.project_ = project;
  p_.prefix_ = "project " + project + ": ";
  p_.needs_ = needs;
}

Planner::Within::~Within() {
  p_.project_.clear();
  p_.prefix_ = std::move(prefix_);
  p_.needs_ = needs_;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return EscapeControl(out + "\"");
}

std::string ShowBool(bool b) { return b ? "true" : "false"; }

std::string ShowTexts(const std::vector<std::string>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + Quoted(list[i]);
  return out + "]";
}

std::string Change::Line() const {
  std::string line = std::string(1, op) + " " + what;
  if (!detail.empty()) line += ": " + detail;
  return EscapeControl(line);
}

std::string Change::Done() const {
  const char* verb = op == '+' ? "created " : op == '-' ? "deleted " : "updated ";
  return EscapeControl(verb + what + (detail.empty() ? "" : ": " + detail));
}

std::string Change::Failed() const {
  const char* verb = op == '+' ? "failed to create " : op == '-' ? "failed to delete " : "failed to update ";
  // An update says which change failed: one object may have several.
  return EscapeControl(verb + what + (op == '~' && !detail.empty() ? ": " + detail : ""));
}

Plan MakePlan(const Document& want, const ServerState& have, bool prune) {
  Planner p(prune, want.prune.value_or(DefaultPruneReach()));
  // A section the server state lacks is planned as if the server had none of it.
  for (const auto& [section, value] : want.sections) section->Diff(value, Find(have.sections, *section), p);
  return Plan{std::move(p.changes), std::move(p.notes)};
}

}  // namespace skelda::cmd::config_as_code
