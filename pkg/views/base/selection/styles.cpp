// The selection list styles.
#include "views/base/selection/styles.hpp"

namespace skelda::views::base::selection {

const ListStyles& Styles() {
  static const ListStyles styles = [] {
    ListStyles s;
    s.title.margin_left = 2;
    s.item.padding_left = 4;
    s.selected.padding_left = 2;
    s.selected.sgr = term::Fg256(170);
    s.pagination.padding_left = 4;
    s.help.padding_left = 4;
    s.help.padding_bottom = 1;
    // Mid greys read on dark and light backgrounds alike.
    s.help_key = term::Fg256(244);
    s.help_desc = term::Fg256(246);
    s.active_dot = term::Paint(term::kBold, "•");
    s.inactive_dot = term::Paint(term::Fg256(244), "◦");
    return s;
  }();
  return styles;
}

}  // namespace skelda::views::base::selection
