// The bounded fan-out: workers pull the next task index until none is left.
//
// Workers are started with pthread_create rather than std::thread: a thread that cannot start is
// an error code here, while std::thread reports it by throwing, and under a tight memory limit
// the unwinder that throw needs may itself fail to load and abort the process. The calling
// thread is one of the workers.
#include "core/fanout.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>

namespace skelda::core {
namespace {

// A task makes a request and decodes its answer (JSON nesting is capped well below what this
// holds); the default of 8 MiB per thread would take a quarter of a gigabyte at the limit.
constexpr size_t kWorkerStack = size_t{2} << 20;

struct Shared {
  size_t n;
  const std::function<Status(size_t)>* task;
  std::vector<Status>* results;
  std::atomic<size_t> next{0};
  Status out_of_memory = Error("out of memory");

  // Runs tasks until none is left.
  void Work() {
    for (size_t i; (i = next.fetch_add(1)) < n;) {
      try {
        (*results)[i] = (*task)(i);
      } catch (const std::bad_alloc&) {
        (*results)[i] = out_of_memory;  // made beforehand: a new text may not fit now
      } catch (const std::exception& e) {
        (*results)[i] = Error(e.what());
      }
    }
  }
};

void* Worker(void* arg) {
  static_cast<Shared*>(arg)->Work();
  return nullptr;
}

}  // namespace

std::vector<Status> RunSideBySide(size_t n, const std::function<Status(size_t)>& task, size_t limit) {
  std::vector<Status> results(n);
  Shared shared{n, &task, &results};
  if (n == 0) return results;
  const size_t workers = std::min(n, std::max<size_t>(limit, 1));
  std::vector<pthread_t> threads;
  threads.reserve(workers);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kWorkerStack);
  for (size_t w = 1; w < workers; ++w) {
    pthread_t t;
    if (pthread_create(&t, &attr, &Worker, &shared) != 0) break;  // the ones running take the rest
    threads.push_back(t);
  }
  pthread_attr_destroy(&attr);
  shared.Work();
  for (pthread_t t : threads) pthread_join(t, nullptr);
  return results;
}

}  // namespace skelda::core
