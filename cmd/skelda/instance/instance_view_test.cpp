// Tests of the instance table's setup time and the instance form's checks.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "cmd/skelda/instance/create_view.hpp"
#include "cmd/skelda/instance/list_view.hpp"

namespace skelda::cmd {
namespace {

std::string Message(const Status& s) { return s.ok() ? "" : s.error().Text(); }

TEST(InstanceViews, SetupTimestampIsLocalTimeAndFormChecks) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(instance::FormatSetupTimestamp(0), "1970-01-01 00:00:00");
  EXPECT_EQ(instance::FormatSetupTimestamp(1709630829), "2024-03-05 09:27:09");
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(Message(instance::ValidateInstanceName("")), "name cannot be empty");
  EXPECT_EQ(Message(instance::ValidateInstanceUsername(" ")), "username cannot be empty or only spaces");
  EXPECT_EQ(Message(instance::ValidateInstanceUsername("a#b")), "please enter correct username format");
  EXPECT_EQ(Message(instance::ValidateInstanceToken("")), "token cannot be empty");
}

}  // namespace
}  // namespace skelda::cmd
