// The project picker.
#include "prompt/project.hpp"

#include "api/project.hpp"
#include "views/base/selection/result.hpp"
#include "views/base/selection/selection.hpp"
#include "views/project/select/select.hpp"

namespace skelda::prompt {

namespace selection = views::base::selection;

// Runs the listing and the picker inside a selection task that hands its outcome back over a
// channel. The channel carries a whole Result, so success and failure travel the same way. Each
// branch ends with its Send, so one run sends one result.
Result<std::string> GetProjectNameFromUser(IOStreams& io) {
  SKELDA_TRY(io.NeedTerminal("the project name", "pass the project name as an argument"));
  auto result = selection::AwaitTask<Result<std::string>>([&](selection::Channel<Result<std::string>>& ch) {
    // No paging parameters beyond the zero page and page size: the server decides what it offers.
    auto listed = api::ListAllProjects();
    if (!listed) return ch.Send(std::move(listed).error());
    if (listed->Payload.empty()) return ch.Send(Error(kNoProjectsFound));
    auto chosen = views::project::ProjectList(io, listed->Payload);
    if (chosen) return ch.Send(std::move(chosen));
    // Tested before the wrapping below, so that leaving the list keeps its own plain message.
    if (chosen.error().Is(ErrorKind::kAborted)) return ch.Send(Error(kUserAbortedProjectSelection));
    ch.Send(Error::Wrap("error during project selection", chosen.error()));
  });
  if (!result) return Error("error during project selection: the picker ended without a result");
  return std::move(*result);
}

}  // namespace skelda::prompt
