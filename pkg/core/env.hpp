// The process's environment as a value: its variables and its clock. main hands the system's to
// the command tree; tests hand a MapEnv, so nothing below main reads getenv or the clock itself.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace skelda {

class Env {
 public:
  virtual ~Env() = default;
  // The variable's value, nullptr when it is unset. The pointer stays valid while the Env lives
  // and the variable is not changed.
  virtual const char* Get(const char* name) const = 0;
  virtual std::chrono::system_clock::time_point Now() const { return std::chrono::system_clock::now(); }

  // The value, "" when unset.
  std::string Value(const char* name) const {
    const char* v = Get(name);
    return v ? v : "";
  }
  // Set and not empty.
  bool Has(const char* name) const {
    const char* v = Get(name);
    return v && *v;
  }
};

// The process's own environment (getenv and the system clock). Only main should call it.
const Env& SystemEnv();

// An environment of given variables (tests, and code that must not see the process's).
class MapEnv : public Env {
 public:
  MapEnv() = default;
  explicit MapEnv(std::map<std::string, std::string, std::less<>> vars) : vars_(std::move(vars)) {}
  const char* Get(const char* name) const override {
    auto it = vars_.find(std::string_view(name));
    return it == vars_.end() ? nullptr : it->second.c_str();
  }
  MapEnv& Set(std::string name, std::string value) {
    vars_[std::move(name)] = std::move(value);
    return *this;
  }

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

}  // namespace skelda
