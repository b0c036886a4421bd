// Complete listings: fetching the pages (side by side once the total is known) and the stop rules.
#include "sdk/v2.0/client/paging.hpp"

#include <functional>
#include <mutex>

#include "core/fanout.hpp"

namespace skelda::sdk::client::detail {

namespace {

Error Repeated(int64_t page) {
  return Error("the server sent page " + std::to_string(page) + " the same as page " + std::to_string(page - 1) +
               ": it does not page this listing");
}

Error TooManyPages() {
  return Error("the listing has more than " + std::to_string(kListAllMaxPages) + " pages");
}

bool Full(const FetchedPage& p) { return p.count >= kListAllPageSize; }

// Reports a fetched page to the context's observer, one call at a time.
class Progress {
 public:
  Progress(const Context& ctx) : ctx_(ctx) {}
  void Done(int64_t total_pages) {
    if (!ctx_.on_page) return;
    std::lock_guard lock(mu_);
    ctx_.on_page(++done_, total_pages);
  }

 private:
  const Context& ctx_;
  std::mutex mu_;
  int64_t done_ = 0;
};

}  // namespace

Params PageOf(Params base, int64_t page) {
  return base.SetQuery("page", std::to_string(page)).SetQuery("page_size", std::to_string(kListAllPageSize));
}

namespace {

// Fetches one page, counts its elements (decoding only a body that is not a plain JSON list, to
// say what is wrong with it) and hands it to `decode`.
Result<FetchedPage> FetchPage(const SkeldaAPI& api, const Operation& op, const Params& base, int64_t page,
                              const Context& ctx, const DecodePageFn& decode) {
  auto answer = api.Submit(op, PageOf(base, page), ctx);
  if (!answer) return std::move(answer).error();
  FetchedPage fetched;
  auto total = IntegerHeader(*answer, "X-Total-Count");
  if (!total) return total.error();
  fetched.total = *total;
  auto count = decode(page, *answer);
  if (!count) return count.error();
  fetched.count = *count;
  fetched.body_size = answer->http.body.size();
  fetched.body_hash = std::hash<std::string>{}(answer->http.body);
  return fetched;
}

}  // namespace

Result<int64_t> FetchAllPages(const SkeldaAPI& api, const Operation& op, const Params& base, const Context& ctx,
                              const DecodePageFn& decode) {
  Progress progress(ctx);
  auto first = FetchPage(api, op, base, 1, ctx, decode);
  if (!first) return first.error();
  FetchedPage last = std::move(*first);
  int64_t pages = 1;
  const int64_t total = last.total;
  // The pages a sane server needs for its total: the full ones and the short (or empty) last one.
  const int64_t planned = total > 0 ? total / kListAllPageSize + 1 : 0;
  progress.Done(planned);
  if (!Full(last)) return pages;

  if (planned > 1) {
    if (planned > kListAllMaxPages) return TooManyPages();
    const int64_t rest = planned - 1;
    // The shared bounded pool: a worker that cannot start leaves its pages to the others.
    std::vector<std::optional<Result<FetchedPage>>> fetched(static_cast<size_t>(rest));
    const auto ran = core::RunSideBySide(
        static_cast<size_t>(rest),
        [&](size_t i) -> Status {
          fetched[i].emplace(FetchPage(api, op, base, static_cast<int64_t>(i) + 2, ctx, decode));
          progress.Done(planned);
          return Ok();
        },
        kListAllParallelPages);
    for (size_t i = 0; i < fetched.size(); ++i) {
      auto& f = fetched[i];
      if (!f) return ran[i].error();  // the task failed before it had a page (it threw)
      if (!*f) return f->error();
      ++pages;
      if (f->value().SameBody(last)) return Repeated(pages);
      last = std::move(f->value());
      // A short page ends the listing, as it does one page after another.
      if (!Full(last)) return pages;
    }
  }
  // No total (or the server has more than it announced): one page after another until a short one.
  while (Full(last)) {
    if (planned > 0 && pages >= planned) return pages;  // the announced total bounds the listing
    if (pages + 1 > kListAllMaxPages) return TooManyPages();
    auto next = FetchPage(api, op, base, pages + 1, ctx, decode);
    if (!next) return next.error();
    ++pages;
    if (next->SameBody(last)) return Repeated(pages);
    last = std::move(*next);
    progress.Done(planned);
  }
  return pages;
}

}  // namespace skelda::sdk::client::detail
