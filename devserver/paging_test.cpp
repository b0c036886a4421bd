// Paging of the project and quota listings at the edges: first page, last partial page, a page past
// the end, filters, and the page read by position matching the page cut out of the sorted whole.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "devserver/server.hpp"

namespace skelda::devserver {
namespace {

class Paging : public ::testing::Test {
 protected:
  void SetUp() override {
    Options options;
    options.seed_projects = 250;  // bench-00001 ... bench-00250, the odd ones public
    server_ = std::make_unique<DevServer>(options);
    ASSERT_TRUE(server_->Start().ok());
    admin_ = Client("admin", kDefaultAdminPassword);
    dev_ = Client(kDevUser, kDevPassword);
    // Created after the bulk, so ID order and name order differ.
    for (const char* name : {"zzz", "aaa", "mmm"})
      ASSERT_EQ(admin_->Post("/api/v2.0/projects", Json{{"project_name", name}}.dump(), "application/json")->status,
                201);
    ASSERT_EQ(dev_->Post("/api/v2.0/projects", Json{{"project_name", "dev-own"}}.dump(), "application/json")->status,
              201);
  }

  std::unique_ptr<httplib::Client> Client(const std::string& user, const std::string& password) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    c->set_basic_auth(user, password);
    return c;
  }

  struct Page {
    std::vector<std::string> names;
    std::string total;
    std::string link;
    std::string body;
  };
  static Page Get(httplib::Client& c, const std::string& path, const char* name_key = "name") {
    auto r = c.Get("/api/v2.0" + path);
    EXPECT_TRUE(r && r->status == 200) << path;
    if (!r || r->status != 200) return {};
    Page p{{}, r->get_header_value("X-Total-Count"), r->get_header_value("Link"), r->body};
    for (const auto& item : Json::parse(r->body))
      p.names.push_back(std::string(name_key) == "ref" ? item["ref"]["name"].get<std::string>()
                                                         : item["name"].get<std::string>());
    return p;
  }

  std::unique_ptr<DevServer> server_;
  std::unique_ptr<httplib::Client> admin_, dev_;
};

TEST_F(Paging, ProjectPagesAtTheEdges) {
  // 254 projects in name order: aaa, bench-00001 ... bench-00250, dev-own, mmm, zzz.
  struct Case {
    std::string query;
    size_t count;
    std::string first, last, total, link;
  };
  const std::string p = "/api/v2.0/projects";
  const std::vector<Case> cases = {
      {"page=1&page_size=100", 100, "aaa", "bench-00099", "254",
       "<" + p + "?page=2&page_size=100>; rel=\"next\""},
      {"page=3&page_size=100", 54, "bench-00200", "zzz", "254", "<" + p + "?page=2&page_size=100>; rel=\"prev\""},
      {"page=4&page_size=100", 0, "", "", "254", "<" + p + "?page=3&page_size=100>; rel=\"prev\""},
      // page_size is capped at 100, in the answer and in Link.
      {"page=2&page_size=127", 100, "bench-00100", "bench-00199", "254",
       "<" + p + "?page=1&page_size=100>; rel=\"prev\", <" + p + "?page=3&page_size=100>; rel=\"next\""},
      {"page=0&page_size=0", 10, "aaa", "bench-00009", "254", "<" + p + "?page=2&page_size=10>; rel=\"next\""},
      // Filters: the page is cut from the matching records only, other parameters kept in Link.
      // (httplib hands the target over with `q`'s %3D decoded, so its Link is not compared here.)
      {"q=name%3D~bench-002&page=2&page_size=50", 1, "bench-00250", "bench-00250", "51", "*"},
      {"q=name%3D~bench-002&page=3&page_size=50", 0, "", "", "51", "*"},
      {"sort=-name&page_size=2", 2, "zzz", "mmm", "254", "<" + p + "?page=2&page_size=2&sort=-name>; rel=\"next\""},
      {"name=mmm", 1, "mmm", "mmm", "1", ""},
      {"name=nope", 0, "", "", "0", ""},
      {"public=false&page=13&page_size=10", 9, "bench-00240", "zzz", "129",
       "<" + p + "?page=12&page_size=10&public=false>; rel=\"prev\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto page = Get(*admin_, "/projects?" + c.query);
    ASSERT_EQ(page.names.size(), c.count);
    if (c.count) {
      EXPECT_EQ(page.names.front(), c.first);
      EXPECT_EQ(page.names.back(), c.last);
    }
    EXPECT_EQ(page.total, c.total);
    if (c.link != "*") {
      EXPECT_EQ(page.link, c.link);
    }
  }

  // A non-administrator sees the public projects and its own: 125 + dev-own.
  auto dev_page = Get(*dev_, "/projects?page=13&page_size=10");
  EXPECT_EQ(dev_page.total, "126");
  EXPECT_EQ(dev_page.names, (std::vector<std::string>{"bench-00241", "bench-00243", "bench-00245", "bench-00247",
                                                      "bench-00249", "dev-own"}));
}

TEST_F(Paging, PageByPositionEqualsThePageOfTheSortedWhole) {
  // With `sort` every record is converted and sorted before the page is cut; without it the page
  // is read from the index. Both must give the same bytes, before and after a deletion.
  auto compare = [&](const std::string& list, const std::string& sort, const char* key) {
    for (int page = 1; page <= 4; ++page) {
      SCOPED_TRACE(list + " page " + std::to_string(page));
      std::string q = "?page=" + std::to_string(page) + "&page_size=100";
      auto direct = Get(*admin_, list + q, key);
      auto sorted = Get(*admin_, list + q + "&sort=" + sort, key);
      EXPECT_EQ(direct.body, sorted.body);
      EXPECT_EQ(direct.total, sorted.total);
    }
  };
  compare("/projects", "name", "name");
  compare("/quotas", "id", "ref");
  ASSERT_EQ(admin_->Delete("/api/v2.0/projects/mmm")->status, 200);
  ASSERT_EQ(admin_->Delete("/api/v2.0/projects/bench-00001")->status, 200);
  compare("/projects", "name", "name");
  compare("/quotas", "id", "ref");

  auto projects = Get(*admin_, "/projects?page=3&page_size=100");
  EXPECT_EQ(projects.total, "252");
  EXPECT_EQ(projects.names.back(), "zzz");
  EXPECT_EQ(projects.names.size(), 52u);
  auto quotas = Get(*admin_, "/quotas?page=3&page_size=100", "ref");
  EXPECT_EQ(quotas.total, "252");
  EXPECT_EQ(quotas.names.back(), "dev-own");  // quotas come in ID order: the last one created
  EXPECT_EQ(Get(*admin_, "/projects?name=mmm").total, "0");
  EXPECT_EQ(Get(*admin_, "/projects?page=1&page_size=2").names, (std::vector<std::string>{"aaa", "bench-00002"}));
}

}  // namespace
}  // namespace skelda::devserver
