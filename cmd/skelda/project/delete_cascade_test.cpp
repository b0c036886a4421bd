// The forced deletion against the development server: what it deletes, in which order, what it
// reports of its progress, and where a failure stops it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cmd/skelda/project/project.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/testing/demo_server.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::project {
namespace {

// Runs forced deletions through DeleteProject and compares the requests the demo server recorded,
// and the progress reports the fixture collected, with exact expected sequences. One test follows
// a complete cascade; the other makes a repository deletion fail halfway and checks that nothing
// is sent after it.
constexpr char kProjects[] = "/api/v2.0/projects";

class DeleteCascadeTest : public cmd::testing::DemoServerTest {
 protected:

  // Deletes with --force, recording every progress report.
  Status ForceDelete(const std::string& name) {
    return DeleteProject(*api_, name, /*force=*/true, /*use_id=*/false,
                         [this](size_t done, size_t total) { progress_.emplace_back(done, total); });
  }

  // Holds (done, total) pairs in the order they were reported.
  std::vector<std::pair<size_t, size_t>> progress_;
};

TEST_F(DeleteCascadeTest, RulesThenRepositoriesThenTheProject) {
  // The rules are read beforehand because the deletion removes them and their IDs are needed for
  // the expected requests. The list must not be empty, or the rule step would go untested.
  auto rules = sdk::client::ListAllImmuRules(*api_, "library");
  ASSERT_TRUE(rules.ok() && !rules->empty());
  // Drops the listing request above from the record, so that only the cascade's own requests are
  // compared.
  server_->requests().Clear();

  ASSERT_TRUE(ForceDelete("library").ok());
  const std::string p = std::string(kProjects) + "/library";
  std::vector<std::pair<std::string, std::string>> want = {{"GET", p}, {"GET", p + "/immutabletagrules"}};
  for (const auto& rule : *rules) want.emplace_back("DELETE", p + "/immutabletagrules/" + std::to_string(rule.ID));
  // The slash in the repository name team/app is sent as %2F, which keeps the name in one path
  // segment.
  want.insert(want.end(), {{"GET", p + "/repositories"},
                           {"DELETE", p + "/repositories/nginx"},
                           {"DELETE", p + "/repositories/redis"},
                           {"DELETE", p + "/repositories/team%2Fapp"},
                           {"DELETE", p}});
  EXPECT_EQ(Requests(), want);
  // The first report, with 0 done, precedes any repository deletion and gives the total; deleted
  // rules are not counted.
  EXPECT_EQ(progress_, (std::vector<std::pair<size_t, size_t>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(DeleteCascadeTest, AFailedRepositoryDeletionKeepsTheRestAndTheProject) {
  // redis is the second of three repositories, so there is one success before the failure and one
  // repository left after it.
  server_->faults().Add({.prefix = "/projects/library/repositories/redis", .method = "DELETE", .status = 500});
  server_->requests().Clear();

  EXPECT_FALSE(ForceDelete("library").ok());
  const auto sent = Requests();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(),
            (std::pair<std::string, std::string>{"DELETE", std::string(kProjects) + "/library/repositories/redis"}));
  // A repository is reported only after its deletion succeeded, so the failing one leaves the
  // count at 1.
  EXPECT_EQ(progress_, (std::vector<std::pair<size_t, size_t>>{{0, 3}, {1, 3}}));
  server_->faults().Clear();
  EXPECT_TRUE(sdk::client::HeadProject(*api_, "library").ok());
}

}  // namespace
}  // namespace skelda::cmd::project
