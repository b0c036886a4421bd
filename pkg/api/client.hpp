// The client every operation wrapper takes: built on first use, once per invocation.
#pragma once

#include "utils/context.hpp"

namespace skelda::api {

using Client = utils::LazyClient;

}  // namespace skelda::api
