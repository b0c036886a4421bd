// The system's environment: getenv and the system clock.
#include "core/env.hpp"

#include <cstdlib>

namespace skelda {
namespace {

class SystemEnvironment final : public Env {
 public:
  const char* Get(const char* name) const override { return std::getenv(name); }
};

}  // namespace

const Env& SystemEnv() {
  static const SystemEnvironment env;  // trivially constructed on first use, no global constructor
  return env;
}

}  // namespace skelda
