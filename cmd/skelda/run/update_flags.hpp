// The flag table of an update command: each row declares one flag bound to a member of the
// options' record, and applying the table copies the given flags into the fetched record. Every
// update command (registry, label, scanner, project config) declares and applies its flags
// through one of these.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "cli/command.hpp"

namespace skelda::cmd {

template <typename R>
struct UpdateFlag {
  const char* name;
  char shorthand = 0;
  const char* help = "";
  std::string* (*text)(R&) = nullptr;  // a text member, or
  bool* (*boolean)(R&) = nullptr;      // a boolean one
  const char* def = "";                // the default of a text flag
};

template <typename R>
class UpdateFlagTable {
 public:
  UpdateFlagTable(std::initializer_list<UpdateFlag<R>> flags) : flags_(flags) {}

  // Declares every flag on `cmd`, bound to the members of `values`, in table order.
  void Declare(cli::Command& cmd, R& values) const {
    for (const auto& f : flags_) {
      if (f.text) cmd.StringFlag(f.text(values), f.name, f.shorthand, f.def, f.help);
      else cmd.BoolFlag(f.boolean(values), f.name, f.shorthand, false, f.help);
    }
  }

  // Copies the flags named in `changed` from `values` into `target`, in table order.
  void Apply(R& target, const R& values, const std::set<std::string>& changed) const {
    R source = values;
    for (const auto& f : flags_) {
      if (!changed.contains(f.name)) continue;
      if (f.text) *f.text(target) = *f.text(source);
      else *f.boolean(target) = *f.boolean(source);
    }
  }

  const std::vector<UpdateFlag<R>>& Flags() const { return flags_; }
  auto begin() const { return flags_.begin(); }
  auto end() const { return flags_.end(); }

 private:
  std::vector<UpdateFlag<R>> flags_;
};

}  // namespace skelda::cmd
