// Project audit logs: the operations recorded for a project, newest first.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Serves a project's recorded operations as JSON: the route handler resolves the project, gathers
// its entries and passes them to SendList with the converter below.
Json AuditLogJson(const AuditLog& l) {
  return Json{{"id", l.id},
              {"username", l.username},
              {"resource", l.resource},
              {"resource_type", l.resource_type},
              {"operation", l.operation},
              {"op_time", l.op_time}};
}

}  // namespace

void RegisterAuditLogs(Router& router) {
  router.Add("GET", "/projects/{project}/logs", Access::kUser, [](Ctx& ctx) {
    auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kName);
    if (!p) return;
    std::vector<AuditLog*> items;
    // Walking backwards gives newest first as long as entries are appended in time order; the
    // pointers refer to entries in the store itself.
    for (auto it = ctx.store.audit_logs.rbegin(); it != ctx.store.audit_logs.rend(); ++it)
      if (it->project_id == p->id) items.push_back(&*it);
    SendList<AuditLog>(ctx, items, AuditLogJson);
  });
}

}  // namespace skelda::devserver
