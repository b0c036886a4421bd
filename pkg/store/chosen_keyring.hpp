// A secret store that stands for another one, looked up on every call: the context hands it out
// before any command has needed a secret, and the real store is chosen only when one does.
#pragma once

#include <functional>
#include <utility>

#include "store/keyring.hpp"

namespace skelda::store {

class ChosenKeyring : public KeyringProvider {
 public:
  using Choose = std::function<KeyringProvider&()>;
  explicit ChosenKeyring(Choose choose) : choose_(std::move(choose)) {}

  Status Delete(std::string_view service, std::string_view user) override { return choose_().Delete(service, user); }
  Result<std::string> Get(std::string_view service, std::string_view user) override {
    return choose_().Get(service, user);
  }
  Status Set(std::string_view service, std::string_view user, std::string_view secret) override {
    return choose_().Set(service, user, secret);
  }
  Result<std::string> SetIfAbsent(std::string_view service, std::string_view user, std::string_view secret) override {
    return choose_().SetIfAbsent(service, user, secret);
  }
  std::string Source() const override { return choose_().Source(); }

 private:
  Choose choose_;
};

}  // namespace skelda::store
