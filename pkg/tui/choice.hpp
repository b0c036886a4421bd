// How a select view hands back what the user chose: a plain call that returns the choice.
// "Chosen" views give the chosen label (or its value), nothing when the user left without one;
// "returned" views turn leaving and choosing nothing into errors.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/selection.hpp"

namespace skelda::tui::selection {

// The chosen label; nothing when the user left the list or chose nothing. A view that cannot run
// prints "Error running program: <error>" on standard output and returns an already reported
// error (the command ends with status 1 and prints nothing more).
Result<std::optional<std::string>> ChooseLabel(IOStreams& io, const std::vector<std::string>& labels,
                                               const std::string& construct);

// The value of the chosen label (of the last record with that label), as ChooseLabel.
template <typename V>
Result<std::optional<V>> ChooseValue(IOStreams& io, const std::vector<std::pair<std::string, V>>& records,
                                     const std::string& construct) {
  std::vector<std::string> labels;
  std::map<std::string, V> values;
  for (const auto& [label, value] : records) {
    labels.push_back(label);
    values[label] = value;
  }
  auto choice = ChooseLabel(io, labels, construct);
  if (!choice) return choice.error();
  if (!*choice) return std::optional<V>();
  auto it = values.find(**choice);
  if (it == values.end()) return std::optional<V>();
  return std::optional<V>(it->second);
}

// The returned result: the chosen label; "error running selection program: %w" when the view
// cannot run, ErrUserAborted when the user quit, `empty_message` when nothing was chosen.
Result<std::string> RunReturnedResult(IOStreams& io, const std::vector<std::string>& labels,
                                      const std::string& construct, const std::string& empty_message);

// The returned result with remembered values.
template <typename V>
Result<V> RunReturnedResult(IOStreams& io, const std::vector<std::pair<std::string, V>>& records,
                            const std::string& construct, const std::string& empty_message) {
  std::vector<std::string> labels;
  std::map<std::string, V> values;
  for (const auto& [label, value] : records) {
    labels.push_back(label);
    values[label] = value;
  }
  auto choice = RunReturnedResult(io, labels, construct, empty_message);
  if (!choice.ok()) return choice.error();
  return values[*choice];
}

// What a final model means for the returned result (apart so tests can check it).
Result<std::string> ReturnedChoice(const Result<Model>& final_model, const std::string& empty_message);

}  // namespace skelda::tui::selection
