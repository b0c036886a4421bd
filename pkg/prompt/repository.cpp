// The repository picker.
#include "prompt/repository.hpp"

#include <optional>

#include "api/repository.hpp"
#include "utils/errors.hpp"
#include "views/base/selection/result.hpp"
#include "views/repository/select/select.hpp"

namespace skelda::prompt {

namespace selection = views::base::selection;

// Lists one project's repositories inside a selection task and returns the chosen name. The
// channel carries a bare string, so a listing error is moved into the captured list_error and the
// task ends without sending.
Result<std::string> GetRepoNameFromUser(IOStreams& io, const std::string& project_name) {
  SKELDA_TRY(io.NeedTerminal("the repository", "pass it as an argument: <project_name>/<repo_name>"));
  std::optional<Error> list_error;
  auto name = selection::AwaitTask<std::string>([&](selection::Channel<std::string>& ch) {
    auto listed = api::ListRepository(project_name);
    if (!listed) {
      list_error = std::move(listed).error();
      return;
    }
    views::repository::RepositoryList(io, listed->Payload, ch);
  });
  if (list_error)
    return utils::WrapServerMsg("failed to list repositories", *list_error);
  // Reached after a listing that succeeded, so a missing or empty name means that nothing was
  // chosen.
  if (!name || name->empty()) return Error(kNoRepositorySelected);
  return *name;
}

}  // namespace skelda::prompt
