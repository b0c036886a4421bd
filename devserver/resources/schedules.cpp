// Scheduled jobs: the paged list.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Gives administrators a read-only list of the scheduled jobs in ctx.store.schedules.
Json ScheduleJson(const Schedule& s) {
  return Json{{"id", s.id},
              {"vendor_type", s.vendor_type},
              {"vendor_id", s.vendor_id},
              {"cron", s.cron},
              {"update_time", s.update_time}};
}

}  // namespace

void RegisterSchedules(Router& router) {
  router.Add("GET", "/schedules", Access::kAdmin, [](Ctx& ctx) {
    std::vector<Schedule*> items;
    // The loop variable must be a reference: the pointers collected here have to point at the
    // stored records, not at a copy that ends with each round.
    for (auto& [id, s] : ctx.store.schedules) items.push_back(&s);
    SendList<Schedule>(ctx, items, ScheduleJson);
  });
}

}  // namespace skelda::devserver
