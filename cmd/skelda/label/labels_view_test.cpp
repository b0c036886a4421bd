// Tests of the label table row and the colour palette of the label form.
#include <chrono>

#include <gtest/gtest.h>

#include "cmd/skelda/label/labels.hpp"
#include "cmd/skelda/lookup/label.hpp"

namespace skelda::cmd {
namespace {

using namespace std::chrono;
using sdk::models::DateTime;

TEST(LabelViews, TableRowAndPalette) {
  const auto now = sys_days{2024y / 5 / 10} + 12h;
  sdk::models::Label l;
  l.ID = 3;
  l.Name = "stable";
  l.Color = "#48960C";
  l.Description = "d";
  l.CreationTime = DateTime(sys_days{2024y / 5 / 10} + 11h + 30min);
  EXPECT_EQ(lookup::ListLabelRows({l}, now)[0], (tui::tablelist::Row{"3", "stable", "#48960C", "d", "30 minute ago"}));
  const auto& palette = label::ColorPalette();
  ASSERT_EQ(palette.size(), 32u);
  EXPECT_EQ(palette.front(), (std::pair<std::string, std::string>{"White", "#FFFFFF"}));
  EXPECT_EQ(palette.back(), (std::pair<std::string, std::string>{"Yellow", "#FFDC0B"}));
}

}  // namespace
}  // namespace skelda::cmd
