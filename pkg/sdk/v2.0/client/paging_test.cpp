// Tests of complete listings against a server whose announced total may be wrong: the pages
// decide where the listing ends, the total only how many are fetched at once.
#include "sdk/v2.0/client/paging.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/client/testing/test_server.hpp"
#include "sdk/v2.0/models/codec.hpp"

namespace skelda::sdk::client {
namespace {

struct Item {
  std::string Name;
  SKELDA_MODEL(Item, SKELDA_FIELD(Name, "name"))
};

inline constexpr Operation kListItems{
    .id = "listItems", .method = "GET", .path = "/items", .success = 200, .errors = {400, 500}};

std::string ItemName(int64_t i) { return "item-" + std::to_string(100000 + i); }

// `count` items in pages of the requested size, announcing `total` (no header when negative).
testing::TestServer::Handler Items(int64_t count, int64_t total) {
  return [=](const httplib::Request& req, httplib::Response& res) {
    const int64_t page = std::stoll(req.get_param_value("page"));
    const int64_t size = std::stoll(req.get_param_value("page_size"));
    std::string body = "[";
    for (int64_t i = (page - 1) * size; i < page * size && i < count; ++i)
      body += std::string(body.size() > 1 ? "," : "") + R"({"name":")" + ItemName(i) + "\"}";
    if (total >= 0) res.set_header("X-Total-Count", std::to_string(total));
    res.set_content(body + "]", "application/json");
  };
}

TEST(ListAll, ThePagesEndTheListingWhateverTheTotalSays) {
  struct Case {
    int64_t count;
    int64_t total;
  } cases[] = {
      {350, 150},   // low: the full page at the total's end goes on
      {350, 99},    // lower than one page
      {200, 150},   // low, ending on an empty page
      {100, 50},    // one full page that the total calls short
      {350, -1},    // no total
      {350, 350},   // right
      {150, 1000},  // high: the short page ends it
      {0, 40},      // high, nothing there
  };
  for (const auto& c : cases) {
    testing::TestServer server(Items(c.count, c.total));
    auto set = NewClient({server.Url(), "admin", "secret", {}});
    ASSERT_TRUE(set);
    auto all = ListAll<Item>(**set, kListItems, Params());
    ASSERT_TRUE(all) << c.count << "/" << c.total << ": " << all.error().Text();
    std::vector<std::string> names;
    for (const auto& item : *all) names.push_back(item.Name);
    std::vector<std::string> want;
    for (int64_t i = 0; i < c.count; ++i) want.push_back(ItemName(i));
    EXPECT_EQ(names.size(), want.size()) << c.count << " items, total " << c.total;
    EXPECT_TRUE(names == want) << "in page order, each once";
  }
}

TEST(ListAll, ProgressPastALowTotalHasNoPageCount) {
  testing::TestServer server(Items(350, 150));
  auto set = NewClient({server.Url(), "admin", "secret", {}});
  ASSERT_TRUE(set);
  std::vector<std::pair<int64_t, int64_t>> seen;
  CallOptions ctx{.on_page = [&](int64_t done, int64_t total) { seen.emplace_back(done, total); }};
  ASSERT_TRUE(ListAll<Item>(**set, kListItems, Params(), ctx));
  const std::vector<std::pair<int64_t, int64_t>> want{{1, 2}, {2, 2}, {3, 0}, {4, 0}};
  EXPECT_EQ(seen, want);
}

}  // namespace
}  // namespace skelda::sdk::client
