// A secret store that stands for another one, chosen on first use: the context hands it out
// before any command has needed a secret, and the real store is chosen only when one does.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "store/keyring.hpp"

namespace skelda::store {

// main's store: `choose` runs on the first call that needs a secret (under a once-guard), so a
// command that needs none probes no keyring and logs no choice. `logins` answers
// LoginsWithPasswords (from the configuration store).
class ChosenKeyring : public KeyringProvider {
 public:
  using Choose = std::function<std::unique_ptr<KeyringProvider>()>;
  explicit ChosenKeyring(Choose choose, std::function<std::string()> logins = {})
      : choose_(std::move(choose)), logins_(std::move(logins)) {}

  Status Delete(std::string_view service, std::string_view user) override { return Chosen().Delete(service, user); }
  Result<std::string> Get(std::string_view service, std::string_view user) override {
    return Chosen().Get(service, user);
  }
  Status Set(std::string_view service, std::string_view user, std::string_view secret) override {
    return Chosen().Set(service, user, secret);
  }
  Result<std::string> SetIfAbsent(std::string_view service, std::string_view user, std::string_view secret) override {
    return Chosen().SetIfAbsent(service, user, secret);
  }
  std::string Source() const override { return Chosen().Source(); }
  std::string LoginsWithPasswords() const override { return logins_ ? logins_() : std::string(); }

 private:
  KeyringProvider& Chosen() const {
    std::call_once(once_, [this] { chosen_ = choose_(); });
    return *chosen_;
  }
  Choose choose_;
  std::function<std::string()> logins_;
  mutable std::once_flag once_;
  mutable std::unique_ptr<KeyringProvider> chosen_;
};

}  // namespace skelda::store
