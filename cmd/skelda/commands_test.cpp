// Command bodies run in-process: a context whose client points at the development server started
// by the test, string streams for the output, no subprocess and no configuration file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>

#include "cmd/skelda/project/project.hpp"
#include "cmd/skelda/registry/registry.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/testing/demo_server.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd {
namespace {

class CommandsTest : public testing::DemoServerTest {
 protected:
  void SetUp() override {
    DemoServerTest::SetUp();
    // The capture copies `api_` at this point, so it has to come after the base SetUp. The factory
    // returns that client as it is, without a login or key lookup.
    client_ = std::make_unique<cmd::LazyClient>([c = api_] { return Result<cmd::ClientPtr>(c); });
    io_.in = &in_;
    io_.out = &out_;
    io_.err = &err_;
  }

  CommandEnv Ctx(std::string format = "") { return CommandEnv{io_, std::move(format), *client_, config_, secrets_}; }

  std::set<std::string> ProjectNames() {
    // The store is guarded by its own mutex, which is held for the whole loop over the projects.
    std::lock_guard lock(server_->store().mu);
    std::set<std::string> names;
    for (const auto& [id, p] : server_->store().projects) names.insert(p.name);
    return names;
  }

  std::unique_ptr<cmd::LazyClient> client_;
  std::istringstream in_;
  std::ostringstream out_, err_;
  IOStreams io_;
};

TEST_F(CommandsTest, ProjectListPrintsEveryProjectAsJson) {
  auto ctx = Ctx("json");
  project::ListOptions opts;  // page size 0: every page
  ASSERT_TRUE(project::RunListProject(ctx, opts).ok());
  auto listed = nlohmann::json::parse(out_.str());
  std::set<std::string> names;
  for (const auto& p : listed) names.insert(p["name"].get<std::string>());
  EXPECT_EQ(names, ProjectNames());
  EXPECT_EQ(Requests().front(), (std::pair<std::string, std::string>{"GET", "/api/v2.0/projects"}));

  out_.str("");
  opts.flags.page_size = 101;
  auto refused = project::RunListProject(ctx, opts);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Text(), "page size should be less than or equal to 100");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(CommandsTest, ProjectDeleteRunsEveryTaskAndReportsEachOutcome) {
  for (const char* name : {"gone-1", "gone-2"}) {
    auto ctx = Ctx();
    project::CreateOptions create{.args = {name}, .storage_limit = "-1"};
    ASSERT_TRUE(project::RunCreateProject(ctx, create).ok());
  }
  out_.str("");
  auto ctx = Ctx();
  // The missing project stands between two real ones, so the test fails if the loop stops at the
  // first error.
  project::DeleteOptions opts{.args = {"gone-1", "no-such-project", "gone-2"}};
  auto st = project::RunDeleteProject(ctx, opts);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "failed to delete 1 project(s)");
  EXPECT_EQ(out_.str(),
            "Successfully deleted projects:\n  - gone-1\n  - gone-2\n"
            "Failed to delete projects:\n  - no-such-project: project no-such-project not found\n");
  EXPECT_FALSE(ProjectNames().contains("gone-1"));
  EXPECT_FALSE(ProjectNames().contains("gone-2"));
}

TEST_F(CommandsTest, ProjectCreateFromFlagsSendsTheLimitInBytes) {
  auto ctx = Ctx();
  project::CreateOptions opts{.args = {"fresh"}, .is_public = true, .storage_limit = "2GiB"};
  ASSERT_TRUE(project::RunCreateProject(ctx, opts).ok()) << err_.str();
  EXPECT_EQ(out_.str(), "Project 'fresh' created successfully\n");
  auto sent = server_->requests().All().back();
  EXPECT_EQ(sent["method"], "POST");
  auto body = nlohmann::json::parse(sent["body"].get<std::string>());
  EXPECT_EQ(body["project_name"], "fresh");
  // 2GiB is 2 * 1024^3, or 2147483648 bytes; the 64-bit operand keeps the shift from overflowing a
  // 32-bit int.
  EXPECT_EQ(body["storage_limit"], int64_t{2} << 30);
  EXPECT_EQ(body["metadata"]["public"], "true");

  // A value that cannot be sent fails before any request, and without a terminal nothing is asked.
  server_->requests().Clear();
  auto bad = project::RunCreateProject(ctx, {.args = {"x"}, .storage_limit = "10GB"});
  ASSERT_FALSE(bad.ok());
  // `rfind(text, 0) == 0` is a prefix test, which leaves the rest of the message open.
  EXPECT_EQ(bad.error().Text().rfind("failed to create project: invalid storage limit \"10GB\"", 0), 0u)
      << bad.error().Text();
  auto no_tty = project::RunCreateProject(ctx, {.args = {"x"}});
  ASSERT_FALSE(no_tty.ok());
  EXPECT_NE(no_tty.error().Text().find("without a terminal"), std::string::npos) << no_tty.error().Text();
  EXPECT_TRUE(Requests().empty());
}

TEST_F(CommandsTest, RegistryDeleteResolvesEveryNameFirst) {
  auto ctx = Ctx();
  // The known name comes first: if names were resolved and deleted one by one, its DELETE would
  // already be in the request log.
  registry::DeleteOptions opts{.args = {"ghcr", "no-such-registry"}};
  auto st = registry::RunDeleteRegistry(ctx, opts);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "registry 'no-such-registry' not found");
  EXPECT_TRUE(st.error().Is(ErrorKind::kNotFound));
  for (const auto& [method, path] : Requests()) EXPECT_NE(method, "DELETE") << path;
}

}  // namespace
}  // namespace skelda::cmd
