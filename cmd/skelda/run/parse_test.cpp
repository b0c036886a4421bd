// Tests of the PROJECT/REPOSITORY[:TAG|@DIGEST] splitting.
#include "cmd/skelda/run/parse.hpp"

#include <gtest/gtest.h>

namespace skelda::cmd {
namespace {

// Pins down where the compound arguments are cut and the exact error texts for arguments that
// cannot be cut. Accepted inputs are compared as whole structs through their defaulted equality,
// refused ones by their full message. Empty parts next to a separator count as accepted, so a
// stricter parser would fail here.
TEST(ParseProjectRepo, Cases) {
  EXPECT_EQ(*ParseProjectRepo("library/nginx"), (ProjectRepo{"library", "nginx"}));
  EXPECT_EQ(*ParseProjectRepo("a/b/c"), (ProjectRepo{"a", "b/c"}));
  EXPECT_EQ(*ParseProjectRepo("/repo"), (ProjectRepo{"", "repo"}));
  EXPECT_EQ(*ParseProjectRepo("proj/"), (ProjectRepo{"proj", ""}));
  // Neither input has a slash; the message ends with the input itself, so for "" it ends after the
  // colon and space.
  for (const char* bad : {"nginx", ""}) {
    auto r = ParseProjectRepo(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().Text(), std::string("invalid project/repository format: ") + bad);
  }
}

TEST(ParseProjectRepoReference, Accepted) {
  struct Case {
    const char* in;
    ProjectRepoReference want;
  };
  const Case cases[] = {
      {"library/nginx:1.25", {"library", "nginx", "1.25"}},
      {"library/team/app@sha256:abc", {"library", "team/app", "sha256:abc"}},
      {"p/r@sha256:x@y", {"p", "r", "sha256:x@y"}},  // digest from the first "@"
      {"p/r:a:b", {"p", "r:a", "b"}},               // tag from the last ":"
      {"/repo:tag", {"", "repo", "tag"}},
      {"proj/repo:", {"proj", "repo", ""}},
  };
  for (const auto& c : cases) {
    auto got = ParseProjectRepoReference(c.in);
    // The assertion stops the test before a failed result is dereferenced below, and the streamed
    // input names the failing row.
    ASSERT_TRUE(got.ok()) << c.in;
    EXPECT_EQ(*got, c.want) << c.in;
  }
}

TEST(ParseProjectRepoReference, Refused) {
  const std::string kFormat =
      "invalid format, expected <project>/<repository>:<tag> or <project>/<repository>@<digest>, got: ";
  struct Case {
    const char* in;
    std::string error;
  };
  // The first three rows find a separator but have no slash in the path before it; the last two
  // have neither "@" nor ":", so they fail one step earlier with the other message.
  const Case cases[] = {
      {"host:5000/p/r", kFormat + "host:5000/p/r"},  // the last colon leaves "host" as the path
      {"nginx:latest", kFormat + "nginx:latest"},
      {"nginx@sha256:abc", kFormat + "nginx@sha256:abc"},
      {"library/nginx", "invalid reference format: library/nginx"},
      {"", "invalid reference format: "},
  };
  for (const auto& c : cases) {
    auto got = ParseProjectRepoReference(c.in);
    ASSERT_FALSE(got.ok()) << c.in;
    EXPECT_EQ(got.error().Text(), c.error);
  }
}

}  // namespace
}  // namespace skelda::cmd
