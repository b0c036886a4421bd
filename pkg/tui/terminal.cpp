// Raw mode, the alternate screen and signal-safe restoration of the terminal.
#include "tui/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace skelda::tui::term {

namespace {

// Switches the terminal into the mode a Session needs and gives it back when the Session ends, at
// normal process exit, or when a handled signal stops or kills the process. What the signal
// handlers need sits in g_state, which Open fills before it installs them and the destructor winds
// down. Handlers do little themselves: they write a byte to a pipe, and Next polls that pipe
// together with the terminal input and returns one event at a time. The in_terminal_mode flag lets
// destructor, exit hook and handlers all call the enter and leave functions without doing the work
// twice.
constexpr char kEnterAlt[] = "\x1b[?1049h";
constexpr char kLeaveAlt[] = "\x1b[?1049l";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
// After this long without the rest of an escape sequence, a lone ESC is the esc key.
constexpr int kEscTimeoutMs = 50;

// For these signals an inherited "ignore" is respected; the others in kAllSignals are taken over
// regardless.
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kAllSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};

// What the signal handlers need; plain data, so no constructor runs at start-up.
struct State {
  // Set while a Session exists. in_terminal_mode is separate because a stopped program still has
  // its Session but has given the terminal back.
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t in_terminal_mode = 0;
  int in_fd = -1;
  int out_fd = -1;
  bool alt_screen = false;
  bool hide_cursor = false;
  // The two ends of the event pipe: Wake writes, Next reads, and -1 means there is none.
  int wake_read = -1;
  int wake_write = -1;
  struct termios saved {};
  // The mode to enter, which for echo_off_only is line input without echo. Kept so that a handler
  // can apply it again after a stop.
  struct termios raw {};
  struct sigaction old[NSIG] {};
  bool installed[NSIG] {};
};
State g_state;
// Stays true after the first Session, so later ones do not register the exit hook again.
bool g_atexit_registered = false;

void WriteAll(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      // Gives up silently: this also runs inside signal handlers, where there is nobody to report
      // to.
      return;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}
void WriteStr(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

// Both are async-signal-safe: only tcsetattr and write.
void LeaveTerminalMode() {
  if (!g_state.in_terminal_mode) return;
  g_state.in_terminal_mode = 0;
  // Undoes EnterTerminalMode in reverse order: cursor, screen, then input mode.
  if (g_state.hide_cursor) WriteStr(g_state.out_fd, kShowCursor);
  if (g_state.alt_screen) WriteStr(g_state.out_fd, kLeaveAlt);
  tcsetattr(g_state.in_fd, TCSANOW, &g_state.saved);
}
void EnterTerminalMode() {
  if (g_state.in_terminal_mode) return;
  tcsetattr(g_state.in_fd, TCSANOW, &g_state.raw);
  if (g_state.alt_screen) WriteStr(g_state.out_fd, kEnterAlt);
  if (g_state.hide_cursor) WriteStr(g_state.out_fd, kHideCursor);
  g_state.in_terminal_mode = 1;
}

void Wake(char what) {
  if (g_state.wake_write >= 0) {
    // The pipe does not block, so when it is full the byte is lost; the bytes already waiting wake
    // Next all the same.
    ssize_t r = write(g_state.wake_write, &what, 1);
    (void)r;
  }
}

void OnSignal(int sig) {
  // The handler can interrupt code that is about to read errno, so its value is put back at the
  // end.
  const int saved_errno = errno;
  if (sig == SIGWINCH) {
    Wake('w');
  } else if (sig == SIGCONT) {
    if (g_state.active) {
      // After a stop, this and the end of the SIGTSTP branch may both run, in either order;
      // whichever is first enters the mode and the other finds it done.
      EnterTerminalMode();
      Wake('r');
    }
  } else if (sig == SIGTSTP) {
    // Give the terminal back, stop with the default action, and take it again on resume.
    LeaveTerminalMode();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &dfl, &ours);
    // SIGTSTP is blocked while its own handler runs. Without unblocking it, raise would leave it
    // pending and the process would not stop at this point.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    if (g_state.active) {
      EnterTerminalMode();
      Wake('r');
    }
  } else {
    // A fatal signal: restore the terminal, then die of the signal as if we had not caught it.
    LeaveTerminalMode();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // The signal is blocked during its handler, so it takes effect on return, and the parent sees
    // a death by that signal, not an ordinary exit.
    raise(sig);
  }
  errno = saved_errno;
}

void InstallHandlers() {
  for (int sig : kAllSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    bool fatal = false;
    for (int f : kFatalSignals) fatal = fatal || f == sig;
    // A fatal signal the process ignores (nohup) stays ignored.
    if (fatal && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll returns EINTR so events are seen at once
    sigaction(sig, &sa, &g_state.old[sig]);
    // Marks only the signals really replaced, so RemoveHandlers leaves an ignored one alone.
    g_state.installed[sig] = true;
  }
}

void RemoveHandlers() {
  for (int sig : kAllSignals) {
    if (!g_state.installed[sig]) continue;
    sigaction(sig, &g_state.old[sig], nullptr);
    g_state.installed[sig] = false;
  }
}

void RestoreAtExit() { LeaveTerminalMode(); }

// Reads errno, so use it right after the failed call, before another call can change it.
Error ErrnoError(const std::string& what) { return Error(what + ": " + std::strerror(errno)); }

}  // namespace

Size WindowSize(int fd) {
  struct winsize ws {};
  // A size of zero columns or rows counts as unknown and gives the default Size.
  if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return Size{ws.ws_col, ws.ws_row};
  return Size{};
}

Result<std::unique_ptr<Session>> Session::Open(IOStreams& io, SessionOptions options) {
  // g_state holds one terminal's data, so a second Session would overwrite the modes that the
  // first must restore.
  if (g_state.active) return Error("a terminal program is already running");
  const bool draws = !options.echo_off_only;
  // With echo_off_only nothing is drawn, so output may be redirected and input alone has to be
  // usable.
  if (io.in_fd < 0 || (draws && io.out_fd < 0))
    return Error("standard input and output are not a terminal");
  struct termios saved {};
  if (tcgetattr(io.in_fd, &saved) != 0) return ErrnoError("cannot read the terminal mode");
  struct termios raw = saved;
  if (options.echo_off_only) {
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Whole lines are kept for ReadLine, ctrl+c still raises a signal, and ICRNL turns Enter into
    // the '\n' that ReadLine waits for.
    raw.c_lflag |= ICANON | ISIG;
    raw.c_iflag |= ICRNL;
  } else {
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // Without ISIG, ctrl+c arrives as byte 3 and is handled as a key; without ICANON, keys arrive
    // before Enter is pressed.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;  // output processing stays on: "\n" still starts a new line
  }

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return ErrnoError("cannot create the event pipe");
  for (int fd : pipe_fds) {
    // A handler must not hang on a full pipe, hence O_NONBLOCK; close-on-exec keeps the pipe out
    // of programs started later.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }

  // The mode sequences go straight to the descriptor, past the stream's buffer, so earlier output
  // has to leave first or it would land on the alternate screen.
  io.out->flush();
  g_state.in_fd = io.in_fd;
  g_state.out_fd = io.out_fd;
  g_state.alt_screen = draws && options.alt_screen;
  g_state.hide_cursor = draws && options.hide_cursor;
  g_state.saved = saved;
  g_state.raw = raw;
  g_state.wake_read = pipe_fds[0];
  g_state.wake_write = pipe_fds[1];
  if (!g_atexit_registered) {
    g_atexit_registered = true;
    std::atexit(RestoreAtExit);
  }
  // A handler can run as soon as it is installed, so the fields above must be filled before this.
  InstallHandlers();
  g_state.active = 1;
  // Done here to catch a failure, since EnterTerminalMode ignores the result. The error is built
  // before the cleanup, whose calls could change errno.
  if (tcsetattr(io.in_fd, TCSANOW, &raw) != 0) {
    Error e = ErrnoError("cannot switch the terminal to raw mode");
    g_state.active = 0;
    RemoveHandlers();
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    g_state.wake_read = g_state.wake_write = -1;
    return e;
  }
  EnterTerminalMode();
  return std::unique_ptr<Session>(new Session(io));
}

Session::~Session() {
  // Pending drawing goes out while the alternate screen is still on, not onto the user's normal
  // screen.
  io_.out->flush();
  LeaveTerminalMode();
  g_state.active = 0;
  // Handlers go before the pipe is closed, so none can write to a descriptor that is closed or
  // reused.
  RemoveHandlers();
  close(g_state.wake_read);
  close(g_state.wake_write);
  g_state.wake_read = g_state.wake_write = -1;
}

void Session::Write(std::string_view text) {
  io_.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  io_.out->flush();
}

Size Session::WindowSize() const {
  struct winsize ws {};
  // Output may be redirected while input is still a terminal, so either one may supply the size.
  for (int fd : {io_.out_fd, io_.in_fd})
    if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
      return Size{ws.ws_col, ws.ws_row};
  return Size{};
}

Result<std::string> Session::ReadLine() {
  std::string line;
  for (;;) {
    char c;
    // Reads byte by byte so that whatever follows the newline stays in the terminal for the next
    // reader.
    ssize_t r = read(io_.in_fd, &c, 1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return ErrnoError("cannot read the terminal");
    }
    if (r == 0) {
      // End of input is an error only when nothing was typed; a partial line is returned as a
      // line, and a bare Enter gives an empty string.
      if (line.empty()) return Error("EOF");
      break;
    }
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

Result<Session::Event> Session::Next() {
  for (;;) {
    struct pollfd fds[2] = {{g_state.wake_read, POLLIN, 0}, {io_.in_fd, POLLIN, 0}};
    // Waits without limit unless the start of an escape sequence is pending; then it allows 50 ms
    // for the rest.
    const int n = poll(fds, 2, pending_.empty() ? -1 : kEscTimeoutMs);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoError("cannot wait for input");
    }
    if (n == 0) {  // the rest of an escape sequence did not come
      ParsedKeys parsed = ParseKeys(pending_, true);
      pending_.clear();
      if (!parsed.keys.empty()) return Event{Event::Kind::kKeys, std::move(parsed.keys)};
      continue;
    }
    if (fds[0].revents & POLLIN) {
      char buf[64];
      ssize_t r = read(g_state.wake_read, buf, sizeof buf);
      bool resize = false;
      // Several signals may have piled up; they become one event, and a single resize among them
      // decides its kind.
      for (ssize_t i = 0; i < r; ++i) resize = resize || buf[i] == 'w';
      if (r > 0) return Event{resize ? Event::Kind::kResize : Event::Kind::kRedraw, {}};
    }
    // Hang-up and error are included so that the read below meets them and returns, where poll
    // would otherwise report them again and again.
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t r = read(io_.in_fd, buf, sizeof buf);
      if (r < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return ErrnoError("cannot read the terminal");
      }
      if (r == 0) return Error("the terminal input ended");
      pending_.append(buf, static_cast<std::size_t>(r));
      ParsedKeys parsed = ParseKeys(pending_, false);
      // Bytes of an unfinished sequence stay in pending_ for the next read or the timeout, while
      // complete keys are returned at once.
      pending_.erase(0, parsed.consumed);
      if (!parsed.keys.empty()) return Event{Event::Kind::kKeys, std::move(parsed.keys)};
    }
  }
}

}  // namespace skelda::tui::term
