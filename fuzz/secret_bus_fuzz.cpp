// The Secret Service lookup's reading of bus messages on any bytes: messages are decoded one
// after another as they would arrive on the socket, and each goes through the readers of the
// three replies the lookup uses. A decoded message must take at least its fixed header and no
// more than the input holds, and any shorter prefix of it must ask for more bytes rather than
// decode or be refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "store/secret_bus.hpp"

using skelda::store::BusDecode;
using skelda::store::BusMessage;

namespace {

[[noreturn]] void Fail(const char* what, size_t used, size_t size) {
  std::fprintf(stderr, "secret_bus: %s (used %zu of %zu bytes)\n", what, used, size);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  for (int messages = 0; messages < 64; ++messages) {
    BusMessage m;
    size_t used = 0;
    BusDecode d = skelda::store::DecodeBusMessage(in, m, used);
    if (d != BusDecode::kMessage) return 0;
    if (used < 16 || used > in.size()) Fail("a message's length is out of the input", used, in.size());
    if (m.body.size() > used - 16) Fail("the body is longer than the message", used, in.size());
    BusMessage shorter;
    size_t ignored = 0;
    for (size_t cut : {used - 1, used / 2, size_t{16}}) {
      if (cut >= used) continue;
      if (skelda::store::DecodeBusMessage(in.substr(0, cut), shorter, ignored) != BusDecode::kNeedMore)
        Fail("a prefix of a message does not ask for more", used, in.size());
    }
    (void)skelda::store::BusSessionPath(m);
    if (auto items = skelda::store::BusUnlockedItems(m); items && !items->empty())
      (void)skelda::store::BusSecretOf(m, items->front());
    (void)skelda::store::BusSecretOf(m, "/org/freedesktop/secrets/collection/login/1");
    in.remove_prefix(used);
  }
  return 0;
}
