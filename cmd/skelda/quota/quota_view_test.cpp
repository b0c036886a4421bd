// Tests of the quota views' pieces: the storage cell, the reference, the form's preset and check.
#include <gtest/gtest.h>

#include "cmd/skelda/quota/quota.hpp"

namespace skelda::cmd::quota {
namespace {

namespace models = sdk::models;

// Checks the table's cells, the reading of references, and the form's preset and limit check
// without a server or a terminal. WithRef builds a quota from raw reference JSON for the row and
// id tests; the others go through tables of inputs and expected texts.
constexpr int64_t kMiB = int64_t{1} << 20;
constexpr int64_t kGiB = int64_t{1} << 30;

models::Quota WithRef(std::string ref_json) {
  models::Quota q;
  q.ID = 7;
  q.Ref.text = std::move(ref_json);
  return q;
}

TEST(QuotaCells, StorageUsedOfLimit) {
  struct Case {
    models::ResourceList hard, used;
    const char* want;
  };
  // The last case pins the rounding: one byte under 1 GiB is still counted in MiB, and 1023.999999
  // prints as 1024.00.
  const Case cases[] = {
      {{{"storage", -1}}, {{"storage", 0}}, "0 MiB of Unlimited"},
      {{{"storage", 10 * kGiB}}, {{"storage", 3 * kMiB / 2}}, "1.50 MiB of 10.0 GiB"},
      {{{"storage", 0}}, {{"storage", kGiB}}, "1.0 GiB of 0.00 MiB"},
      {{}, {}, "0 MiB of 0.00 MiB"},  // no "storage" entry: 0
      {{{"count", 5}}, {{"storage", kGiB - 1}}, "1024.00 MiB of 0.00 MiB"},
  };
  for (const auto& c : cases) {
    models::Quota q;
    q.Hard = c.hard;
    q.Used = c.used;
    EXPECT_EQ(StorageCell(q), c.want);
  }
}

TEST(QuotaCells, ReferenceMembersAndNonObjects) {
  auto row = QuotaRow(WithRef(R"({"id":3,"name":"team-a","owner_name":"admin"})"));
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0], "7");
  EXPECT_EQ((*row)[1], "team-a");
  EXPECT_EQ((*row)[2], "admin");
  // QuotaRow takes the current time here, yet the expected age is fixed, so it must not change
  // with the day of the run.
  EXPECT_EQ((*row)[4], "106751 day ago");  // an unset creation time is the zero time

  // Members of the wrong JSON type read as empty texts, and the row is still made.
  row = QuotaRow(WithRef(R"({"name":5,"owner_name":null})"));
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[1], "");
  EXPECT_EQ((*row)[2], "");

  for (const char* ref : {"", "null", "[1]", "\"team-a\"", "3"}) EXPECT_FALSE(QuotaRow(WithRef(ref))) << ref;
}

TEST(QuotaRef, IdReadsNumbersOnly) {
  // 12.0 counts as the number 12, while a string, a boolean or a missing id reads as 0 without
  // failing the reference.
  const std::pair<const char*, int64_t> cases[] = {
      {R"({"id":12})", 12}, {R"({"id":12.0})", 12}, {R"({"id":"12"})", 0}, {R"({})", 0}, {R"({"id":true})", 0},
  };
  for (const auto& [ref, want] : cases) {
    auto read = models::ReadQuotaRef(WithRef(ref));
    ASSERT_TRUE(read) << ref;
    EXPECT_EQ(read->ID, want) << ref;
  }
}

TEST(QuotaForm, PresetFromTheStorageText) {
  struct Case {
    int64_t hard;
    const char *current, *unit, *number;
  };
  // 2^50 bytes come out as 1048576.0 GiB, not as 1024 TiB. -1 gets no special text here, unlike
  // the limit in StorageCell: one byte below zero rounds to -0.00 MiB.
  const Case cases[] = {
      {10 * kGiB, "10.0 GiB", "GiB", "10.0"},
      {-1, "-0.00 MiB", "MiB", "-0.00"},
      {500 * kMiB, "500.00 MiB", "MiB", "500.00"},
      {0, "0.00 MiB", "MiB", "0.00"},
      {int64_t{1} << 50, "1048576.0 GiB", "GiB", "1048576.0"},
  };
  for (const auto& c : cases) {
    auto p = PresetStorage(c.hard);
    EXPECT_EQ(p.current, c.current) << c.hard;
    EXPECT_EQ(p.unit, c.unit) << c.hard;
    EXPECT_EQ(p.number, c.number) << c.hard;
  }
}

TEST(QuotaForm, LimitMustBeAWholeNumber) {
  for (const char* ok : {"50", "0", "-5", "+7", "9223372036854775807"}) EXPECT_TRUE(ValidateQuotaLimit(ok).ok()) << ok;
  const std::pair<const char*, const char*> refused[] = {
      {"", "Quota Limits cannot be empty"},
      {"10.0", "Quota limit must be a valid integer"},
      {"-0.00", "Quota limit must be a valid integer"},
      {"5GiB", "Quota limit must be a valid integer"},
      {" 5", "Quota limit must be a valid integer"},
      {"+", "Quota limit must be a valid integer"},
      {"9223372036854775808", "Quota limit must be a valid integer"},
  };
  for (const auto& [text, message] : refused) {
    auto s = ValidateQuotaLimit(text);
    // This has to be an ASSERT: the check after it reads the error, which a passing status does
    // not have.
    ASSERT_FALSE(s.ok()) << text;
    EXPECT_EQ(s.error().Text(), message) << text;
  }
}

}  // namespace
}  // namespace skelda::cmd::quota
