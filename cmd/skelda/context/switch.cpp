// `context switch`: make another stored credential the current one, by name or from a list.
#include <ostream>

#include "cmd/skelda/context/context.hpp"
#include "cmd/skelda/context/context_picker.hpp"
#include "store/config.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::context {

namespace {

constexpr const char* kNoSuchContext = "context doesn't exist";

bool Has(const store::SkeldaConfig& config, const std::string& name) {
  for (const auto& c : config.credentials)
    if (c.name == name) return true;
  return false;
}

// Sets the current name on the file's latest record (a credential added meanwhile by another
// process stays); `former` receives the name it replaced.
Status SwitchTo(store::ConfigStore& config, const std::string& name, std::string* former) {
  bool refused = false;
  auto updated = config.UpdateWith([&](store::SkeldaConfig& fresh) -> Status {
    if (!Has(fresh, name)) {
      refused = true;
      return Error(kNoSuchContext);
    }
    *former = fresh.current_credential_name;
    fresh.current_credential_name = name;
    return Ok();
  });
  if (updated.ok() || refused) return updated;
  return Error::WrapText("failed to update config:  " + updated.error().Text(), updated.error());
}

}  // namespace

Status RunSwitchContext(cmd::CommandEnv& ctx, const ContextArgs& opts) {
  const std::vector<std::string>& args = opts.args;
  std::string former;
  if (!args.empty()) {
    auto config = ctx.config.Current();
    if (!config.ok())
      return Error::WrapText("failed to get config:  " + cmd::ParseSkeldaErrorMsg(config.error()), config.error());
    // The name is looked up in the file's latest record, inside SwitchTo.
    return SwitchTo(ctx.config, args[0], &former);
  }
  auto chosen = cmd::context::GetActiveContextFromUser(ctx);
  if (!chosen.ok()) return Error::WrapText("failed to get active context:  " + chosen.error().Text(), chosen.error());
  if (chosen->empty()) return Ok();
  SKELDA_TRY(SwitchTo(ctx.config, *chosen, &former));
  *ctx.io.out << "context switched from '" << former << "' to '" << *chosen << "'\n" << std::flush;
  return Ok();
}

}  // namespace skelda::cmd::context
