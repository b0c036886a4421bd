// The process's standard streams, the controlling terminal, and which of them a question uses.
#include "core/iostreams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <streambuf>

namespace skelda {
namespace {

// A stream buffer over a file descriptor. Input is read as the terminal hands it over (a line at
// a time in line mode), so nothing typed after the answer is taken; output is written on flush.
class FdBuf final : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {
    setg(in_, in_, in_);
    setp(out_, out_ + sizeof out_);
  }

 protected:
  int_type underflow() override {
    for (;;) {
      const ssize_t n = read(fd_, in_, sizeof in_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return traits_type::eof();
      setg(in_, in_, in_ + n);
      return traits_type::to_int_type(*gptr());
    }
  }
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = write(fd_, p, static_cast<size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      p += n;
    }
    setp(out_, out_ + sizeof out_);
    return 0;
  }

 private:
  int fd_;
  char in_[256];
  char out_[4096];
};

class ControllingTty final : public Terminal {
 public:
  Result<IOStreams*> Open() override {
    std::call_once(once_, [this] {
      // O_NOCTTY: opening never makes a terminal ours; /dev/tty is already the process's own.
      const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) {
        error_ = std::string("cannot open the controlling terminal: ") + std::strerror(errno);
        return;
      }
      buf_.emplace(fd);
      in_.emplace(&*buf_);
      out_.emplace(&*buf_);
      io_.in = &*in_;
      io_.out = &*out_;
      io_.err = &*out_;
      io_.in_fd = io_.out_fd = fd;
      io_.in_terminal = io_.out_terminal = io_.err_terminal = true;
    });
    if (!buf_) return Error(error_);
    return &io_;
  }

 private:
  std::once_flag once_;
  std::string error_;
  std::optional<FdBuf> buf_;
  std::optional<std::istream> in_;
  std::optional<std::ostream> out_;
  IOStreams io_;
};

}  // namespace

bool IOStreams::Interactive() const {
  if (in_terminal && out_terminal) return true;
  return err_terminal && tty && tty->Open().ok();
}

Result<IOStreams*> IOStreams::Questions() {
  if (!err_terminal && !(in_terminal && out_terminal)) return Error("no terminal to ask on");
  if (tty) {
    auto opened = tty->Open();
    if (opened) {
      (*opened)->color = color;  // the colour choice main made holds on the terminal too
      return opened;
    }
    if (!(in_terminal && out_terminal)) return std::move(opened).error();
  }
  if (in_terminal && out_terminal) return this;
  return Error("no terminal to ask on");
}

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

Terminal& ControllingTerminal() {
  static ControllingTty tty;  // built on first use: no global constructor
  return tty;
}

}  // namespace skelda
