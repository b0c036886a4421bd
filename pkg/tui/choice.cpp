// The chosen and returned results of select views.
#include "tui/choice.hpp"

#include "tui/width.hpp"

namespace skelda::tui::selection {

namespace {

Model ModelFor(const std::vector<std::string>& labels, const std::string& construct) {
  std::vector<Item> items;
  items.reserve(labels.size());
  for (const auto& l : labels) items.push_back(Item{l});
  return NewModel(std::move(items), construct);
}

}  // namespace

Result<std::optional<std::string>> ChooseLabel(IOStreams& io, const std::vector<std::string>& labels,
                                               const std::string& construct) {
  auto final_model = Run(io, ModelFor(labels, construct));
  if (!final_model.ok()) {
    *io.out << kErrorRunningProgram << " " << term::EscapeControl(final_model.error().Text()) << "\n";
    io.out->flush();
    return Error::WrapText(final_model.error().Text(), Error(kErrorRunningProgram, ErrorKind::kReported));
  }
  if (final_model->choice.empty()) return std::optional<std::string>();
  return std::optional<std::string>(final_model->choice);
}

Result<std::string> ReturnedChoice(const Result<Model>& final_model, const std::string& empty_message) {
  if (!final_model.ok())
    return Error::Wrap("error running selection program", final_model.error());
  const Model& m = *final_model;
  if (!m.quit) return Error(kUnexpectedResult);
  if (m.aborted) return ErrUserAborted();
  if (m.choice.empty()) return Error(empty_message);
  return m.choice;
}

Result<std::string> RunReturnedResult(IOStreams& io, const std::vector<std::string>& labels,
                                      const std::string& construct, const std::string& empty_message) {
  return ReturnedChoice(Run(io, ModelFor(labels, construct)), empty_message);
}

}  // namespace skelda::tui::selection
