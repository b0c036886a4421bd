// The bounded fan-out: workers pull the next task index until none is left.
#include "utils/fanout.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace skelda::utils {

std::vector<Status> RunBounded(size_t n, const std::function<Status(size_t)>& task, size_t limit) {
  std::vector<Status> results(n);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < n;) results[i] = task(i);
  };
  const size_t workers = std::min(n, std::max<size_t>(limit, 1));
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (size_t w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // out of threads: the ones running (and this one) take the rest
    }
  }
  work();
  for (auto& t : threads) t.join();
  return results;
}

}  // namespace skelda::utils
