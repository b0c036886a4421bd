// Tests of the note under a one-page listing: when it is said, and what page it names.
#include "cmd/skelda/run/list_flags.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::cmd {
namespace {

TEST(TellMoreRows, SaysSoOnlyWhenRowsFollowAndBothStreamsAreTerminals) {
  struct Case {
    int64_t page, page_size;
    size_t shown;
    int64_t total;
    bool out_terminal, err_terminal;
    const char* want;
  } cases[] = {
      {1, 10, 10, 15, true, true, "Showing 10 of 15 artifacts; --page 2 for more\n"},
      {2, 10, 10, 35, true, true, "Showing 10 of 35 artifacts; --page 3 for more\n"},
      {2, 10, 5, 15, true, true, ""},                                                   // the last page
      {1, 10, 10, 10, true, true, ""},                                                  // all of it
      {0, 0, 10, 500, true, true, "Showing 10 of 500 artifacts; --page 2 for more\n"},  // server's page
      {9, 10, 0, 15, true, true, ""},                                                   // past the end
      {1, 10, 10, 0, true, true, ""},                                                   // no total
      {1, 10, 10, 15, false, true, ""},                                                 // a pipe
      {1, 10, 10, 15, true, false, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    IOStreams io{.out = &out, .err = &err, .out_terminal = c.out_terminal, .err_terminal = c.err_terminal};
    TellMoreRows(io, {.page = c.page, .page_size = c.page_size}, c.shown, c.total, "artifacts");
    EXPECT_EQ(err.str(), c.want) << c.page << " " << c.shown << " of " << c.total;
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace skelda::cmd
