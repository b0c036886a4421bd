// Spool: an unlinked temporary file behind an output stream, so a listing that must be printed
// whole or not at all is held on disk, not in memory, until its last page arrives.
#pragma once

#include <memory>
#include <ostream>

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::cmd {

class Spool {
 public:
  // A new empty spool in $TMPDIR (else /tmp): a file without a name (O_TMPFILE, or one unlinked
  // at once where the file system has no O_TMPFILE), mode 0600, gone when the spool is.
  static Result<std::unique_ptr<Spool>> Open(const Env* env);
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // What is written here is kept in the file.
  std::ostream& Out();
  // Writes everything kept so far to `out`, in pieces; a failure to read the file or to write
  // `out` is an error. With `out_fd` (the descriptor behind `out`, -1 when none) the kernel copies
  // the file (sendfile) after `out` is flushed.
  Status CopyTo(std::ostream& out, int out_fd = -1);

 private:
  struct Impl;
  explicit Spool(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace skelda::cmd
