// The context selection list's records.
#include "cmd/skelda/context/switch_view.hpp"

namespace skelda::cmd::context {

// Labels each context for display but keeps the bare name as the picked value, so choosing "*
// prod" yields "prod" without the marker.
PickRecords<std::string> ContextRecords(const std::vector<ContextListView>& contexts, const std::string& current) {
  return PickRecordsOf<std::string>(contexts, [&](const ContextListView& c) {
    return std::pair<std::string, std::string>((c.name == current ? "* " : "  ") + c.name, c.name);
  });
}

}  // namespace skelda::cmd::context
