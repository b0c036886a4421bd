// The credential walk of GetCLIInfo: the current address and one name per distinct address.
#include <gtest/gtest.h>

#include "cmd/skelda/system/info.hpp"

namespace skelda::cmd::system {
namespace {

// Checks the credential walk on its own, without a server or a configuration file. C builds a
// credential in which only name and address vary, and each case lists the stored credentials, the
// current name and the expected outcome.
store::Credential C(std::string name, std::string address) {
  return {.name = std::move(name), .username = "u", .password = "", .server_address = std::move(address)};
}

TEST(CollectLogins, OneNamePerAddressAndCurrentAddress) {
  struct Case {
    std::vector<store::Credential> credentials;
    std::string current;
    std::string address;
    std::vector<std::string> names;
  } cases[] = {
      {{C("a", "https://one"), C("b", "https://one"), C("c", "https://two")}, "c", "https://two", {"a", "c"}},
      {{C("a", "https://one"), C("b", "https://one")}, "b", "https://one", {"a"}},
      {{C("a", "https://one")}, "missing", "", {"a"}},
      {{C("a", "https://one"), C("a", "https://two")}, "a", "https://two", {"a", "a"}},  // duplicates: last wins
      {{}, "a", "", {}},
  };
  for (const auto& c : cases) {
    // A fresh record per case, because CollectLogins appends names and leaves the address alone
    // when nothing matches.
    CLIInfo info;
    internal::CollectLogins(c.credentials, c.current, info);
    EXPECT_EQ(info.RegistryAddress, c.address) << c.current;
    // Copied into a plain vector for the comparison, so the case without credentials just expects
    // no elements.
    EXPECT_EQ(std::vector<std::string>(info.PreviouslyLoggedIn.begin(), info.PreviouslyLoggedIn.end()), c.names);
  }
}

}  // namespace
}  // namespace skelda::cmd::system
