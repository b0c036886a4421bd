// The allowlist edit form: the CVE IDs, whether the list expires, and when.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::cve {

struct UpdateView {
  std::string CveId;  // comma-separated
  bool IsExpire = false;
  std::string ExpireDate;  // YYYY/MM/DD
};

inline constexpr char kUpdateFlags[] = "pass --cveid, and --expiredate with --isexpire";

// The values as the form would accept them: CVE IDs given, and a date when the list expires.
Status ValidateUpdate(const UpdateView& view);

// Edits `view` in place; the date page shows only when the list expires. Returns the form's abort
// or terminal error.
Status UpdateCveView(IOStreams& io, UpdateView& view);

}  // namespace skelda::cmd::cve
