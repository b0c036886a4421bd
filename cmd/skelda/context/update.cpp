// `context update` and `context delete`: set or clear one configuration item, or remove the
// current credential. Each change is applied to the file's latest record under its lock, so a
// credential another process added meanwhile is kept.
#include "cmd/skelda/context/context.hpp"
#include "cmd/skelda/context/items.hpp"
#include "cmd/skelda/session/client.hpp"
#include "core/escape.hpp"
#include "core/log.hpp"
#include "cmd/skelda/run/validate.hpp"

namespace skelda::cmd::context {

constexpr char kSaveUpdatedConfigFailed[] = "failed to save updated config";
constexpr char kSetValueInConfigFailed[] = "failed to set value in config";
constexpr char kDeleteValueInConfigFailed[] = "failed to delete value in config";

namespace {

// Applies `change` to the latest record and writes it: a failure of `change` is wrapped with
// `change_prefix`, a failed write with kSaveUpdatedConfigFailed.
template <typename Change>
Status Apply(store::ConfigStore& config, const Change& change, const std::string& change_prefix) {
  bool change_failed = false;
  auto written = config.UpdateWith([&](store::SkeldaConfig& fresh) -> Status {
    Status st = change(fresh);
    change_failed = !st.ok();
    return st;
  });
  if (written.ok()) return Ok();
  if (change_failed) return Error::Wrap(change_prefix, written.error());
  return Error::Wrap(kSaveUpdatedConfigFailed, written.error());
}

Result<store::SkeldaConfig> LoadConfig(const store::ConfigStore& store) {
  SKELDA_ASSIGN_OR_RETURN(auto config, store.Current(), "failed to load Skelda config");
  return config;
}

constexpr const char* kMaskedPassword = "********";

}  // namespace

Status RunUpdateItem(cmd::CommandEnv& ctx, const ItemOptions& opts) {
  const std::string& item = opts.args[0];
  std::string value = opts.args[1];
  std::string shown = value;  // what the report says it was set to
  SKELDA_ASSIGN_OR_RETURN(auto config, LoadConfig(ctx.config));
  std::vector<std::string> segments = SplitItemPath(item);
  // credentials.certificateauthority FILE keeps the file's certificates in the login, as
  // `login --ca-file` does: the item set is CertificateAuthorityData, so the file may go.
  if (segments.size() == 2 && EqualFold(segments[0], "credentials") &&
      EqualFold(segments[1], "CertificateAuthority")) {
    SKELDA_ASSIGN_OR_RETURN(value, cmd::ReadCaFile(value), kSetValueInConfigFailed);
    segments[1] = "CertificateAuthorityData";
    shown = "the certificates of " + opts.args[1];
  }
  // Resolve on the loaded record first: errors and the canonical path come from it.
  std::vector<std::string> canonical;
  SKELDA_RETURN_IF_ERROR(SetValueInConfig(config, segments, opts.name, value, &canonical), kSetValueInConfigFailed);
  // As at login: the password would be stored in the clear and printed by list and get.
  const size_t n = canonical.size();
  if (n >= 2 && EqualFold(canonical[n - 2], "Credentials") && EqualFold(canonical[n - 1], "ServerAddress") &&
      cmd::HasUserInfo(value))
    return Error(
        "failed to set value in config: the server address must not hold a user name or password; set them with "
        "credentials.username and credentials.password");
  const bool is_password = IsCredentialsPassword(canonical);
  std::string stored = value;
  if (is_password) {
    SKELDA_ASSIGN_OR_RETURN(stored, EncryptPassword(ctx.secrets, value), kSetValueInConfigFailed);
  }
  SKELDA_TRY(Apply(
      ctx.config,
      [&](store::SkeldaConfig& fresh) {
        std::vector<std::string> ignored;
        return SetValueInConfig(fresh, segments, opts.name, stored, &ignored);
      },
      kSetValueInConfigFailed));
  Report(ctx.io, "Successfully updated {} to '{}'", JoinItemPath(canonical), is_password ? kMaskedPassword : shown);
  return Ok();
}

Status RunDeleteItem(cmd::CommandEnv& ctx, const DeleteOptions& opts) {
  const std::vector<std::string>& args = opts.args;
  SKELDA_ASSIGN_OR_RETURN(auto config, LoadConfig(ctx.config));
  if (opts.current) {
    if (!args.empty()) return Error("cannot specify both <item> and --current");
    // --current removes the current credential, never the one --name names.
    if (!opts.name.empty())
      return Error("cannot specify both --name and --current; to remove the credential " + opts.name +
                   ", use skelda logout " + opts.name);
    // --context or SKELDA_CONTEXT name the login a command acts on: one that is not stored, or
    // another than the current one, is refused rather than the current one removed.
    const std::string named = cmd::NamedContext(*ctx.env, ctx.context);
    if (!named.empty() && !ctx.config.CredentialNamed(named))
      return Error("context \"" + EscapeControl(named) + "\" not found", ErrorKind::kNotFound);
    std::string former;
    bool removed = false;
    SKELDA_TRY(Apply(
        ctx.config,
        [&](store::SkeldaConfig& fresh) -> Status {
          former = fresh.current_credential_name;
          if (!named.empty() && !EqualFold(named, former))
            return Error("--current removes the current login " + EscapeControl(former) + ", but " +
                         (ctx.context.empty() ? std::string("SKELDA_CONTEXT") : std::string("--context")) +
                         " names " + EscapeControl(named) + "; to remove that one, use skelda logout " +
                         EscapeControl(named));
          removed = false;
          if (!former.empty()) {
            for (auto it = fresh.credentials.begin(); it != fresh.credentials.end(); ++it) {
              if (EqualFold(it->name, former)) {
                fresh.credentials.erase(it);
                removed = true;
                break;
              }
            }
          }
          fresh.current_credential_name.clear();
          return Ok();
        },
        kDeleteValueInConfigFailed));
    if (removed)
      Report(ctx.io, "Removed credential '{}' and cleared CurrentCredentialName", former);
    else
      Report(ctx.io, "No credential named '{}' found; cleared CurrentCredentialName anyway", former);
    return Ok();
  }
  if (args.empty()) return Error("please specify an <item> or use --current");
  const std::vector<std::string> segments = SplitItemPath(args[0]);
  std::vector<std::string> canonical;
  SKELDA_RETURN_IF_ERROR(DeleteValueInConfig(config, segments, opts.name, &canonical), kDeleteValueInConfigFailed);
  SKELDA_TRY(Apply(
      ctx.config,
      [&](store::SkeldaConfig& fresh) {
        std::vector<std::string> ignored;
        return DeleteValueInConfig(fresh, segments, opts.name, &ignored);
      },
      kDeleteValueInConfigFailed));
  Report(ctx.io, "Successfully cleared {}", JoinItemPath(canonical));
  return Ok();
}

}  // namespace skelda::cmd::context
