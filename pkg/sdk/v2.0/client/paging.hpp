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
// Decodes one page (on the task that fetched it) and keeps its elements under its page number;
// returns the number of elements, or the decoding error.
using DecodePageFn = std::function<Result<int64_t>(int64_t page, const Answer&)>;

// Every page of a complete listing, in page order. The first page is fetched alone; when it is
// full and the server announced a total, the remaining pages of that total (up to and including
// the short or empty page that ends the listing) are fetched side by side, at most
// kListAllParallelPages at once; without a total they are fetched one after another until a
// short page. A page whose body equals the one before, or more than kListAllMaxPages pages, is an
// error. The first failing page (in page order) ends it.
// Returns the number of pages of the listing.
Result<int64_t> FetchAllPages(const SkeldaAPI& api, const Operation& op, const Params& base, const Context& ctx,
                              const DecodePageFn& decode);
}  // namespace detail

// Every element of a complete listing (see detail::FetchAllPages for the requests), decoded page
// by page and assembled in page order. Whatever paging `base` holds is replaced.
template <typename T>
Result<std::vector<T>> ListAll(const SkeldaAPI& api, const Operation& op, const Params& base, const Context& ctx = {}) {
  std::mutex mu;
  std::map<int64_t, models::List<T>> decoded;
  auto decode = [&](int64_t page, const Answer& answer) -> Result<int64_t> {
    ListResponse<T> listed;
    SKELDA_TRY(ReadResult(op, answer, listed));
    const auto count = static_cast<int64_t>(listed.Payload.size());
    std::lock_guard lock(mu);
    decoded[page] = std::move(listed.Payload);
    return count;
  };
  auto pages = detail::FetchAllPages(api, op, base, ctx, decode);
  if (!pages) return pages.error();
  std::vector<T> all;
  for (auto& [page, items] : decoded) {
    if (page > *pages) break;  // fetched side by side past the end of the listing
    if (all.empty()) all = std::move(items);
    else all.insert(all.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
  return all;
}

// The first element for which `match` holds, walking the pages one at a time and stopping at the
// page that has it; nothing when no page does. The same page twice, or more than
// kListAllMaxPages pages, is an error.
template <typename T, typename Match>
Result<std::optional<T>> FindFirst(const SkeldaAPI& api, const Operation& op, const Params& base, Match&& match,
                                   const Context& ctx = {}) {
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
