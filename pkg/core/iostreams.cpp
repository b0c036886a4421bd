// The process's standard streams.
#include "core/iostreams.hpp"

#include <unistd.h>

namespace skelda {

// Probes the three descriptors on the first call only; later callers share that one mutable object
// and its flags.
IOStreams& IOStreams::System() {
  static IOStreams io = [] {
    IOStreams s;
    s.in_fd = 0;
    s.out_fd = 1;
    s.in_terminal = isatty(0) == 1;
    s.out_terminal = isatty(1) == 1;
    s.err_terminal = isatty(2) == 1;
    return s;
  }();
  return io;
}

}  // namespace skelda
