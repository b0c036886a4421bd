// The client every operation wrapper takes: built on first use, once per invocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd {

using Client = cmd::LazyClient;

// Progress of a complete listing: pages fetched, and the number of pages (0 when not known).
using OnPage = std::function<void(int64_t pages_done, int64_t pages_total)>;
// Progress of work on a known number of items.
using OnItem = std::function<void(size_t done, size_t total)>;

}  // namespace skelda::cmd
