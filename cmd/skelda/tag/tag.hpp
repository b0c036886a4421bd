// The top-level `tag` command group; it holds the immutable tag rules.
#pragma once

#include <memory>

#include "cli/command.hpp"

namespace skelda::cmd::tag {

std::unique_ptr<cli::Command> Tag();

}  // namespace skelda::cmd::tag
