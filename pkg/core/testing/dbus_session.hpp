// Test helper: a private D-Bus session bus with gnome-keyring's Secret Service on it, started in
// a temporary folder and stopped again, so keyring tests never touch the user's own keyring.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace skelda::testing {

// The full path of an executable found on PATH, or "".
inline std::string FindExecutable(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Single-quotes a text for /bin/sh.
inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command and returns its standard output.
inline std::string RunCapture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class PrivateSecretService {
 public:
  PrivateSecretService() = default;
  PrivateSecretService(const PrivateSecretService&) = delete;
  PrivateSecretService& operator=(const PrivateSecretService&) = delete;
  ~PrivateSecretService() { Stop(); }

  // Why the daemons cannot be run here at all (binaries missing), or "" when they can.
  static std::string MissingBinaries() {
    for (const char* bin : {"dbus-daemon", "gnome-keyring-daemon", "gdbus", "secret-tool"})
      if (FindExecutable(bin).empty()) return std::string(bin) + " is not installed";
    return {};
  }

  // Starts the bus and the keyring daemon with an unlocked login collection (empty password).
  // Returns "" on success, else what went wrong.
  std::string Start() {
    char tmpl[] = "/tmp/skelda-dbus-XXXXXX";
    if (!mkdtemp(tmpl)) return "mkdtemp failed";
    dir_ = tmpl;
    for (const char* sub : {"/home", "/data", "/run"}) mkdir((dir_ + sub).c_str(), 0700);
    const std::string config = dir_ + "/bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << dir_ << R"(/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    // No service folders in the configuration: nothing is activated behind the test's back.
    std::string printed = RunCapture("dbus-daemon --config-file=" + ShellQuote(config) +
                                     " --fork --print-address=1 --print-pid=1 2>/dev/null");
    size_t nl = printed.find('\n');
    if (nl == std::string::npos) return "dbus-daemon did not start";
    address_ = printed.substr(0, nl);
    bus_pid_ = std::atoi(printed.c_str() + nl + 1);
    if (address_.empty() || bus_pid_ <= 0) return "dbus-daemon printed no address: " + printed;

    if (std::string why = StartKeyring(); !why.empty()) return why;
    // Ready when the login collection is on the bus.
    for (int i = 0; i < 200; ++i) {
      if (Call("/org/freedesktop/secrets", "org.freedesktop.DBus.Properties.Get",
               "org.freedesktop.Secret.Service Collections")
              .find("/collection/login") != std::string::npos)
        return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "gnome-keyring-daemon did not provide a login collection";
  }

  void Stop() {
    for (pid_t* pid : {&keyring_pid_, &bus_pid_}) {
      if (*pid > 0) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);  // the keyring daemon is our child; the bus is not (ECHILD)
        // Wait for it to be gone: the bus removes its socket as it exits, which would race
        // with the removal of the folder.
        for (int i = 0; i < 200 && kill(*pid, 0) == 0; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        *pid = -1;
      }
    }
    if (!dir_.empty()) {
      std::error_code ec;
      for (int i = 0; i < 5 && (std::filesystem::remove_all(dir_, ec), std::filesystem::exists(dir_)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      dir_.clear();
    }
  }

  // The bus address, for DBUS_SESSION_BUS_ADDRESS.
  const std::string& Address() const { return address_; }
  const std::string& Dir() const { return dir_; }

  // Runs a shell command on this bus; returns its standard output.
  std::string Run(const std::string& command) const {
    return RunCapture("env DBUS_SESSION_BUS_ADDRESS=" + ShellQuote(address_) + " " + command);
  }

  // A D-Bus method call on the Secret Service through gdbus; returns the printed reply.
  std::string Call(const std::string& object, const std::string& method, const std::string& args) const {
    return Run("gdbus call --session --dest org.freedesktop.secrets --object-path " + object +
               " --method " + method + " " + args + " 2>/dev/null");
  }

  // Runs `action` while dbus-monitor watches the bus for messages that match `match` (a D-Bus
  // match rule); returns what dbus-monitor printed.
  std::string Watch(const std::string& match, const std::function<void()>& action) const {
    const std::string out = dir_ + "/monitor.txt";
    std::string bin = FindExecutable("dbus-monitor");
    if (bin.empty()) return "dbus-monitor is not installed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string address = address_, rule = match;
    char* argv[] = {bin.data(), const_cast<char*>("--address"), address.data(), rule.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return "cannot start dbus-monitor";
    // It prints the loss of its own name as soon as it is monitoring.
    for (int i = 0; i < 200 && RunCapture("cat " + ShellQuote(out)).find("NameLost") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    action();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return RunCapture("cat " + ShellQuote(out));
  }

 private:
  std::string StartKeyring() {
    int in[2];
    if (pipe(in) != 0) return "pipe failed";
    std::vector<std::string> env_strings = {
        "HOME=" + dir_ + "/home", "XDG_DATA_HOME=" + dir_ + "/data",
        "XDG_RUNTIME_DIR=" + dir_ + "/run", "DBUS_SESSION_BUS_ADDRESS=" + address_,
        "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string log = dir_ + "/keyring.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string bin = FindExecutable("gnome-keyring-daemon");
    char* argv[] = {bin.data(), const_cast<char*>("--foreground"),
                    const_cast<char*>("--components=secrets"), const_cast<char*>("--unlock"), nullptr};
    int rc = posix_spawn(&keyring_pid_, bin.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // An empty line is the empty password that creates and unlocks the login collection.
    ssize_t written = write(in[1], "\n", 1);
    close(in[1]);
    if (rc != 0) {
      keyring_pid_ = -1;
      return "cannot start gnome-keyring-daemon";
    }
    if (written != 1) return "cannot give gnome-keyring-daemon its password";
    return {};
  }

  std::string dir_;
  std::string address_;
  pid_t bus_pid_ = -1;
  pid_t keyring_pid_ = -1;
};

}  // namespace skelda::testing
