// Complete listings: every page of a paged operation, or the first element that matches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"

namespace skelda::sdk::client {

// The page size of every complete listing.
inline constexpr int64_t kListAllPageSize = 100;
// No real listing has more pages than this (a million elements); a server that keeps sending
// full pages past it is refused.
inline constexpr int64_t kListAllMaxPages = 10000;
// Pages fetched at once once the total is known.
inline constexpr int kListAllParallelPages = 8;
// Pages fetched ahead of the first page not yet handed over: a slow page holds at most this many
// behind it.
inline constexpr int64_t kListAllWindowPages = 32;

namespace detail {
// `base` with page `page` of kListAllPageSize.
Params PageOf(Params base, int64_t page);

// One fetched page: a fingerprint of its body (to recognise a repeated page without keeping
// it), its element count and the total the server announced (0 when absent).
struct FetchedPage {
  size_t body_hash = 0;
  size_t body_size = 0;
  int64_t count = 0;
  int64_t total = 0;
  bool SameBody(const FetchedPage& other) const {
    return body_size > 0 && body_size == other.body_size && body_hash == other.body_hash;
  }
};
// Decodes one page (on the task that fetched it) and keeps it under its page number; returns the
// number of elements, or the decoding error.
using DecodePageFn = std::function<Result<int64_t>(int64_t page, const Answer&)>;
// Hands over the page kept under this number, in page order, one page at a time, as soon as that
// page and every page before it are in; `total` is the count the first page announced (0 when
// absent). A failure ends the listing with it.
using EmitPageFn = std::function<Status(int64_t page, int64_t total)>;

// Every page of a complete listing, in page order. The first page is fetched alone; when it is
// full and the server announced a total, the remaining pages of that total (up to and including
// the short or empty page that ends the listing) are fetched side by side, at most
// `parallel` at once and never more than kListAllWindowPages ahead of the first page not yet
// handed over; without a total, and after the total's last page when that page is still full (the
// total was low), they are fetched one after another until a short page. A page whose
// body equals the one before, or more than kListAllMaxPages pages, is an error. The first failing
// page (in page order) ends it; the pages before it have been handed over by then.
// Returns the number of pages of the listing.
Result<int64_t> FetchAllPages(const SkeldaAPI& api, const Operation& op, const Params& base, const CallOptions& ctx,
                              const DecodePageFn& decode, const EmitPageFn& emit,
                              int parallel = kListAllParallelPages);
}  // namespace detail

// What a complete listing does with its pages: `prepare` turns a page's elements into P on the
// task that fetched it (side by side with the other pages), `write` takes the prepared pages in
// page order, one at a time, with the total the server announced. A page is dropped once written,
// so a listing of any length holds only the pages in flight.
template <typename T, typename P>
struct PageSink {
  std::function<P(std::vector<T>&&)> prepare;
  std::function<Status(P&&, int64_t total)> write;
};

// Every element of a complete listing (see detail::FetchAllPages for the requests), decoded page
// by page and handed to `sink` in page order. Whatever paging `base` holds is replaced.
template <typename T, typename P>
Status ListPages(const SkeldaAPI& api, const Operation& op, const Params& base, const PageSink<T, P>& sink,
                 const CallOptions& ctx = {}, int parallel = kListAllParallelPages) {
  std::mutex mu;
  std::map<int64_t, P> prepared;
  auto decode = [&](int64_t page, const Answer& answer) -> Result<int64_t> {
    ListResponse<T> listed;
    SKELDA_TRY(ReadResult(op, answer, listed));
    const auto count = static_cast<int64_t>(listed.Payload.size());
    P ready = sink.prepare(std::move(listed.Payload));
    std::lock_guard lock(mu);
    prepared.insert_or_assign(page, std::move(ready));
    return count;
  };
  auto emit = [&](int64_t page, int64_t total) -> Status {
    P ready;
    {
      std::lock_guard lock(mu);
      auto it = prepared.find(page);
      if (it == prepared.end()) return Ok();
      ready = std::move(it->second);
      prepared.erase(it);
    }
    return sink.write(std::move(ready), total);
  };
  auto pages = detail::FetchAllPages(api, op, base, ctx, decode, emit, parallel);
  if (!pages) return pages.error();
  return Ok();
}

// The sink of a listing that is printed: each page becomes its output text.
template <typename T>
using TextPageSink = PageSink<T, std::string>;

// Every element of a complete listing, assembled in page order (ListPages into one list).
template <typename T>
Result<std::vector<T>> ListAll(const SkeldaAPI& api, const Operation& op, const Params& base, const CallOptions& ctx = {},
                               int parallel = kListAllParallelPages) {
  std::vector<T> all;
  PageSink<T, std::vector<T>> sink{
      .prepare = [](std::vector<T>&& items) { return std::move(items); },
      .write = [&all](std::vector<T>&& items, int64_t) -> Status {
        if (all.empty()) all = std::move(items);
        else all.insert(all.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        return Ok();
      }};
  SKELDA_TRY(ListPages(api, op, base, sink, ctx, parallel));
  return all;
}

// The first element for which `match` holds, walking the pages one at a time and stopping at the
// page that has it; nothing when no page does. The same page twice, or more than
// kListAllMaxPages pages, is an error.
template <typename T, typename Match>
Result<std::optional<T>> FindFirst(const SkeldaAPI& api, const Operation& op, const Params& base, Match&& match,
                                   const CallOptions& ctx = {}) {
  std::string previous;
  for (int64_t page = 1;; ++page) {
    if (page > kListAllMaxPages)
      return Error("the listing has more than " + std::to_string(kListAllMaxPages) + " pages");
    auto answer = api.Submit(op, detail::PageOf(base, page), ctx);
    if (!answer) return std::move(answer).error();
    if (page > 1 && !answer->http.body.empty() && answer->http.body == previous)
      return Error("the server sent page " + std::to_string(page) + " the same as page " + std::to_string(page - 1) +
                   ": it does not page this listing");
    ListResponse<T> listed;
    SKELDA_TRY(ReadResult(op, *answer, listed));
    for (auto& item : listed.Payload)
      if (match(item)) return std::optional<T>(std::move(item));
    if (static_cast<int64_t>(listed.Payload.size()) < kListAllPageSize) return std::optional<T>();
    previous = std::move(answer->http.body);
  }
}

}  // namespace skelda::sdk::client
