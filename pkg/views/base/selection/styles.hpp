// The styles of the selection list, in one place.
#pragma once

#include "views/base/term/ansi.hpp"

namespace skelda::views::base::selection {

// Built on first use, so nothing runs at start-up.
struct ListStyles {
  term::Style title;       // TitleStyle: left margin 2
  term::Style item;        // ItemStyle: left padding 4
  term::Style selected;    // SelectedItemStyle: left padding 2, colour 170
  term::Style pagination;  // PaginationStyle: left padding 4
  term::Style help;        // HelpStyle: left padding 4, bottom padding 1
  std::string help_key;    // SGR of a key name in the help
  std::string help_desc;   // SGR of a key description in the help
  std::string active_dot;
  std::string inactive_dot;
};
const ListStyles& Styles();

}  // namespace skelda::views::base::selection
