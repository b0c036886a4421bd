// "The name from the argument, or picked on a terminal": the one picker every command uses. It
// refuses to run without a terminal before anything is listed, lists the records, shows them as
// a selection list and turns leaving the list into the picker's own error.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/choice.hpp"

namespace skelda::cmd {

// The words of one picker.
struct PickWords {
  const char* what;                     // what is asked for, for the message without a terminal
  const char* pass;                     // what to pass instead
  const char* title;                    // the selection list's title
  const char* none_chosen;              // the error when the user leaves without a choice
  ErrorKind none_chosen_kind = ErrorKind::kAborted;
  const char* none_listed = nullptr;    // the error for an empty listing; nullptr shows the empty list
  ErrorKind none_listed_kind = ErrorKind::kOther;
  // Lists whose leaving is told apart from choosing nothing: quitting gives `aborted`, a list
  // that cannot run "<failed>: <error>" (nullptr: the list's own error, as is choosing nothing).
  const char* aborted = nullptr;
  const char* failed = nullptr;
};

template <typename V>
using PickRecords = std::vector<std::pair<std::string, V>>;  // label, value

// Asks for one of the records `list` gives (label and value) and returns the chosen value.
template <typename V, typename List>
Result<V> Pick(IOStreams& io, const PickWords& words, List&& list) {
  SKELDA_TRY(io.NeedTerminal(words.what, words.pass));
  Result<PickRecords<V>> records = std::forward<List>(list)();
  if (!records) return std::move(records).error();
  if (records->empty() && words.none_listed) return Error(words.none_listed, words.none_listed_kind);
  if (words.aborted) {
    auto chosen = tui::selection::RunReturnedResult(io, *records, words.title, words.none_chosen);
    if (chosen) return chosen;
    if (chosen.error().Is(ErrorKind::kAborted)) return Error(words.aborted, ErrorKind::kAborted);
    if (!words.failed) return chosen.error();
    return Error::Wrap(words.failed, chosen.error());
  }
  auto chosen = tui::selection::ChooseValue(io, *records, words.title);
  if (!chosen) return chosen.error();
  if (!*chosen || **chosen == V{}) return Error(words.none_chosen, words.none_chosen_kind);
  return **chosen;
}

// The records of `items`, each as `record(item)` gives it.
template <typename V, typename Items, typename Record>
PickRecords<V> PickRecordsOf(const Items& items, Record&& record) {
  PickRecords<V> out;
  out.reserve(items.size());
  for (const auto& item : items) out.push_back(record(item));
  return out;
}

}  // namespace skelda::cmd
