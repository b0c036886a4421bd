// skelda-devserver: runs the development server until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devserver/server.hpp"

int main(int argc, char** argv) {
  using namespace skelda::devserver;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = ParseOptions(args, std::getenv(kAdminPasswordEnv));
  if (!options) {
    bool help = options.error().Text() == Usage();
    std::fputs(options.error().Text().c_str(), help ? stdout : stderr);
    std::fputc('\n', help ? stdout : stderr);
    return help ? 0 : 2;
  }
  // The signals are taken by sigwait below, so they are blocked in every thread started later.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  DevServer server(std::move(*options));
  if (auto st = server.Start(); !st) {
    std::fprintf(stderr, "skelda-devserver: %s\n", st.error().Text().c_str());
    return 1;
  }
  std::printf("%s\n", server.url().c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&signals, &sig);
  server.Stop();
  return 0;
}
