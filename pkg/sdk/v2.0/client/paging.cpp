// Complete listings: fetching the pages (side by side once the total is known) and the stop rules.
#include "sdk/v2.0/client/paging.hpp"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <exception>
#include <map>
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
  Progress(const CallOptions& ctx) : ctx_(ctx) {}
  void Done(int64_t total_pages) {
    if (!ctx_.on_page) return;
    std::lock_guard lock(mu_);
    ++done_;
    // Past the announced total the number of pages is not known any more.
    ctx_.on_page(done_, done_ > total_pages ? 0 : total_pages);
  }

 private:
  const CallOptions& ctx_;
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
                              const CallOptions& ctx, const DecodePageFn& decode) {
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

namespace {

// The pages fetched side by side and the order they are handed over in: a page is kept until every
// page before it is in, then checked against the one before and handed over (or the listing ends).
class Ordered {
 public:
  Ordered(const EmitPageFn& emit, FetchedPage first, int64_t total)
      : emit_(emit), last_(std::move(first)), total_(total) {}

  // Waits until `page` is within the window of the first page not yet handed over; false when the
  // listing has ended and the page is not needed.
  bool Admit(int64_t page) {
    std::unique_lock lock(mu_);
    moved_.wait(lock, [&] { return ended_ || page < next_ + kListAllWindowPages; });
    return !ended_;
  }

  // Keeps the page's outcome and hands over every page that is now next in line.
  void Arrived(int64_t page, Result<FetchedPage> fetched) {
    std::lock_guard lock(mu_);
    if (ended_) return;
    arrived_.insert_or_assign(page, std::move(fetched));
    for (auto it = arrived_.find(next_); !ended_ && it != arrived_.end(); it = arrived_.find(next_)) {
      Result<FetchedPage> f = std::move(it->second);
      arrived_.erase(it);
      if (!f) End(f.error());
      else if (f->SameBody(last_)) End(Repeated(next_));
      else if (Status written = emit_(next_, total_); !written) End(written.error());
      else {
        last_ = std::move(*f);
        pages_ = next_++;
        if (!Full(last_)) End(Ok());  // a short page ends the listing, as it does one page after another
      }
    }
    moved_.notify_all();
  }

  // After the fan-out: the outcome, the pages handed over and the last of them.
  Status Outcome() const { return outcome_; }
  bool Ended() const { return ended_; }
  int64_t Pages() const { return pages_; }
  const FetchedPage& Last() const { return last_; }

 private:
  void End(Status outcome) {
    ended_ = true;
    outcome_ = std::move(outcome);
    arrived_.clear();
  }

  const EmitPageFn& emit_;
  std::mutex mu_;
  std::condition_variable moved_;
  std::map<int64_t, Result<FetchedPage>> arrived_;
  FetchedPage last_;
  const int64_t total_;
  int64_t next_ = 2;
  int64_t pages_ = 1;
  bool ended_ = false;
  Status outcome_ = Ok();
};

}  // namespace

Result<int64_t> FetchAllPages(const SkeldaAPI& api, const Operation& op, const Params& base, const CallOptions& ctx,
                              const DecodePageFn& decode, const EmitPageFn& emit, int parallel) {
  Progress progress(ctx);
  auto first = FetchPage(api, op, base, 1, ctx, decode);
  if (!first) return first.error();
  FetchedPage last = std::move(*first);
  int64_t pages = 1;
  const int64_t total = last.total;
  // The pages a sane server needs for its total: the full ones and the short (or empty) last one.
  const int64_t planned = total > 0 ? total / kListAllPageSize + 1 : 0;
  progress.Done(planned);
  SKELDA_TRY(emit(1, total));
  if (!Full(last)) return pages;

  if (planned > 1) {
    if (planned > kListAllMaxPages) return TooManyPages();
    const int64_t rest = planned - 1;
    Ordered ordered(emit, std::move(last), total);
    // The shared bounded pool: a worker that cannot start leaves its pages to the others.
    core::RunSideBySide(
        static_cast<size_t>(rest),
        [&](size_t i) -> Status {
          const int64_t page = static_cast<int64_t>(i) + 2;
          if (!ordered.Admit(page)) return Ok();
          // Every admitted page arrives, a failure included: the pages after it wait for it.
          Result<FetchedPage> fetched = Error("page " + std::to_string(page) + " was not fetched");
          try {
            fetched = FetchPage(api, op, base, page, ctx, decode);
          } catch (const std::exception& e) {
            fetched = Error(e.what());
          }
          progress.Done(planned);
          ordered.Arrived(page, std::move(fetched));
          return Ok();
        },
        static_cast<size_t>(std::max(parallel, 1)));
    if (!ordered.Outcome()) return ordered.Outcome().error();
    pages = ordered.Pages();
    last = ordered.Last();
    if (!Full(last)) return pages;
  }
  // No total, or the server has more than it announced: one page after another until a short one.
  // A total is only a forecast, never a stop: a full page past it says there is more.
  while (Full(last)) {
    if (pages + 1 > kListAllMaxPages) return TooManyPages();
    auto next = FetchPage(api, op, base, pages + 1, ctx, decode);
    if (!next) return next.error();
    ++pages;
    if (next->SameBody(last)) return Repeated(pages);
    last = std::move(*next);
    progress.Done(planned);
    SKELDA_TRY(emit(pages, total));
  }
  return pages;
}

}  // namespace skelda::sdk::client::detail
