// Tests of the assign-or-return and return-if-error macros.
#include "core/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace skelda {
namespace {

Result<int> Number(bool ok) {
  if (!ok) return Error("no number", ErrorKind::kNotFound);
  return 7;
}
Status Step(bool ok) { return ok ? Ok() : Error("step broke"); }

// Each form: declared and existing lhs, no words, words, a callable.
Result<int> Twice(bool ok) {
  SKELDA_ASSIGN_OR_RETURN(int n, Number(ok));
  return 2 * n;
}
Result<int> Worded(bool ok) {
  SKELDA_ASSIGN_OR_RETURN(auto n, Number(ok), "failed to count");
  return n + 1;
}
Result<std::string> IntoExisting(bool first, bool second) {
  int n = 0;
  SKELDA_ASSIGN_OR_RETURN(n, Number(first), std::string("failed to read ") + "the first");
  SKELDA_ASSIGN_OR_RETURN(n, Number(second), [](Error cause) { return Error::WrapText("custom", std::move(cause)); });
  return std::to_string(n);
}
Status Steps(bool first, bool second) {
  SKELDA_RETURN_IF_ERROR(Step(first));
  SKELDA_RETURN_IF_ERROR(Step(second), "failed to finish");
  SKELDA_TRY(Number(true));  // a Result<T> works as a status too
  return Ok();
}

TEST(AssignOrReturn, UnwrapsOrReturnsTheErrorWrapped) {
  EXPECT_EQ(*Twice(true), 14);
  EXPECT_EQ(Twice(false).error().Text(), "no number");
  EXPECT_EQ(*Worded(true), 8);
  const Error worded = Worded(false).error();
  EXPECT_EQ(worded.Text(), "failed to count: no number");
  EXPECT_TRUE(worded.Is(ErrorKind::kNotFound));  // the kind of the cause carries over
  ASSERT_NE(worded.Cause(), nullptr);
  EXPECT_EQ(worded.Cause()->Text(), "no number");

  EXPECT_EQ(*IntoExisting(true, true), "7");
  EXPECT_EQ(IntoExisting(false, true).error().Text(), "failed to read the first: no number");
  EXPECT_EQ(IntoExisting(true, false).error().Text(), "custom");
}

TEST(AssignOrReturn, EvaluatesOnceAndMovesTheValue) {
  int calls = 0;
  auto make = [&]() -> Result<std::unique_ptr<int>> {
    ++calls;
    return std::make_unique<int>(5);
  };
  auto use = [&]() -> Result<int> {
    SKELDA_ASSIGN_OR_RETURN(auto p, make());  // move-only values are moved out
    SKELDA_ASSIGN_OR_RETURN(auto q, make());  // two in one scope do not clash
    return *p + *q;
  };
  EXPECT_EQ(*use(), 10);
  EXPECT_EQ(calls, 2);
}

TEST(ReturnIfError, ReturnsTheFirstFailureWrapped) {
  EXPECT_TRUE(Steps(true, true).ok());
  EXPECT_EQ(Steps(false, true).error().Text(), "step broke");
  EXPECT_EQ(Steps(true, false).error().Text(), "failed to finish: step broke");
}

}  // namespace
}  // namespace skelda
