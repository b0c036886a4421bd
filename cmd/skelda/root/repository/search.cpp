// `repo search`: the repositories whose names match a query.
#include "cmd/skelda/root/repository/repository.hpp"

#include "api/repository.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/repository/search/search.hpp"

namespace skelda::root::repository {

// Sends the query to the server's search and prints what comes back. A configured output format
// receives the complete response, while the view is handed only the repositories part of its
// Payload.
Status RunSearchRepository(const SearchOptions& opts, IOStreams& io) {
  auto found = api::SearchRepository(opts.query);
  if (!found) return Error::Wrap("failed to get repositories", found.error());
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*found, format, io);
  views::repository::SearchRepositories(io, found->Payload.Repositories);
  return Ok();
}

std::unique_ptr<cli::Command> SearchRepositoryCommand() {
  auto cmd = cli::NewCommand("search");
  cmd->Short("search repository based on their names").Args(cli::ArgRule::Exactly(1));
  // Indexing args[0] relies on Exactly(1) above, which refuses a call without a query.
  cmd->Run([](cli::Invocation& inv) { return RunSearchRepository({.query = inv.args[0]}, inv.io); });
  return cmd;
}

}  // namespace skelda::root::repository
