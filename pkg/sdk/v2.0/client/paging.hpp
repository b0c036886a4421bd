// Complete listings: every page of a paged operation, or the first element that matches.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"

namespace skelda::sdk::client {

// The page size of every complete listing.
inline constexpr int64_t kListAllPageSize = 100;

namespace detail {
// The number of elements of a JSON array text, found without decoding it; nothing when the text
// is not one well-nested array.
std::optional<size_t> CountArrayElements(std::string_view json);
// `base` with page `page` of kListAllPageSize.
Params PageOf(Params base, int64_t page);
}  // namespace detail

// Every element: pages 1, 2, ... of kListAllPageSize (whatever paging `base` holds is replaced)
// until the first page with fewer elements. The request for the next page goes out as soon as a
// page is known to be full, while that page is still being decoded. The first failure ends it
// and drops what was fetched.
template <typename T>
Result<std::vector<T>> ListAll(const SkeldaAPI& api, const Operation& op, const Params& base, const Context& ctx = {}) {
  auto decode = [&op](Answer answer) -> Result<ListResponse<T>> {
    ListResponse<T> page;
    SKELDA_TRY(ReadResult(op, answer, page));
    return page;
  };
  std::vector<std::future<Result<ListResponse<T>>>> pending;
  for (int64_t page = 1;; ++page) {
    auto answer = api.Submit(op, detail::PageOf(base, page), ctx);
    if (!answer) return std::move(answer).error();
    std::optional<size_t> count;
    if (answer->media_type == "application/json") count = detail::CountArrayElements(answer->http.body);
    if (answer->http.body.empty()) count = 0;
    if (!count) {
      // Not a plain JSON array: decoding it here says what is wrong (or how many there are).
      auto decoded = decode(std::move(*answer));
      if (!decoded) return decoded.error();
      count = decoded->Payload.size();
      std::promise<Result<ListResponse<T>>> ready;
      ready.set_value(std::move(*decoded));
      pending.push_back(ready.get_future());
    } else {
      pending.push_back(std::async(std::launch::async, decode, std::move(*answer)));
    }
    if (ctx.on_page) ctx.on_page(page, 0);
    if (static_cast<int64_t>(*count) < kListAllPageSize) break;
  }

  std::vector<T> all;
  std::optional<Error> failure;
  for (auto& f : pending) {
    auto page = f.get();
    if (failure) continue;
    if (!page) {
      failure = std::move(page).error();
      continue;
    }
    if (all.empty()) all = std::move(page->Payload);
    else all.insert(all.end(), std::make_move_iterator(page->Payload.begin()), std::make_move_iterator(page->Payload.end()));
  }
  if (failure) return *failure;
  return all;
}

// The first element for which `match` holds, walking the pages of ListAll one at a time and
// stopping at the page that has it; nothing when no page does.
template <typename T, typename Match>
Result<std::optional<T>> FindFirst(const SkeldaAPI& api, const Operation& op, const Params& base, Match&& match,
                                   const Context& ctx = {}) {
  for (int64_t page = 1;; ++page) {
    auto listed = Call<ListResponse<T>>(api, op, detail::PageOf(base, page), ctx);
    if (!listed) return listed.error();
    for (auto& item : listed->Payload)
      if (match(item)) return std::optional<T>(std::move(item));
    if (static_cast<int64_t>(listed->Payload.size()) < kListAllPageSize) return std::optional<T>();
  }
}

}  // namespace skelda::sdk::client
