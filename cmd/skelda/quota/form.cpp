// The quota update form, and the storage amount it and --storage give.
#include "cmd/skelda/quota/quota.hpp"

#include <charconv>
#include <string_view>
#include <vector>

#include "encode/format.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::quota {

namespace form = tui::form;

namespace {
// Moves a storage limit between its byte count and the text a person edits. PresetStorage splits
// the formatted amount into the unit and number the form opens with; UpdateQuotaView lets the form
// overwrite both and joins them into text such as 50GiB; QuotaStorageBytes turns such text into
// bytes. ReadInt64 serves both the limit field's check and the final conversion, so the two accept
// the same input.
const std::vector<std::string> kUnits = {"MiB", "GiB", "TiB"};

std::optional<int64_t> ReadInt64(const std::string& text) {
  // An optional sign, then digits only.
  std::string_view digits = text;
  // from_chars takes a minus sign but no plus, so one leading plus is dropped first: "+7" reads as
  // 7.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.starts_with('+')) return std::nullopt;
  int64_t n = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, n);
  // from_chars stops without an error at the first character after the digits, so the end check is
  // what refuses "5GiB"; a number beyond 64 bits sets ec.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}
}  // namespace

StoragePreset PresetStorage(int64_t hard_storage) {
  StoragePreset preset{.current = encode::BytesToStorageString(hard_storage)};
  const size_t blank = preset.current.find(' ');
  if (blank == std::string::npos) return preset;
  const std::string unit = preset.current.substr(blank + 1);
  for (const auto& u : kUnits) {
    if (unit != u) continue;
    preset.unit = unit;
    preset.number = preset.current.substr(0, blank);
  }
  return preset;
}

Status ValidateQuotaLimit(const std::string& text) {
  if (text.empty()) return Error("Quota Limits cannot be empty");
  if (!ReadInt64(text)) return Error("Quota limit must be a valid integer");
  return Ok();
}

Result<std::string> UpdateQuotaView(IOStreams& io, const sdk::models::Quota& quota) {
  static constexpr char kWhat[] = "the quota's new storage limit";
  static constexpr char kPass[] = "pass --storage (such as 50GiB, or -1 for no limit)";
  SKELDA_TRY(io.NeedTerminal(kWhat, kPass));
  auto hard = quota.Hard.find("storage");
  StoragePreset preset = PresetStorage(hard == quota.Hard.end() ? 0 : hard->second);
  // On a line of its own: the form draws from the start of the cursor's line.
  *io.out << "current storage: " << preset.current << "\n" << std::flush;
  std::string unit = preset.unit, limit = preset.number;
  SKELDA_TRY(form::Form(form::Group(form::Select<std::string>("Select a Storage Unit")
                                        .Options(form::NewOptions(kUnits))
                                        .Value(&unit)
                                        .Validate([](const std::string& u) -> Status {
                                          if (u.empty()) return Error("Storage Type cannot be empty.");
                                          return Ok();
                                        }),
                                    form::Input("Quota Limit").Value(&limit).Validate(ValidateQuotaLimit)))
                 .NoTerminal(kWhat, kPass)
                 .Run(io));
  // The dereference relies on ValidateQuotaLimit having passed this text. Printing the parsed
  // number drops a plus sign: +50 with GiB gives 50GiB.
  return std::to_string(*ReadInt64(limit)) + unit;
}

Result<int64_t> QuotaStorageBytes(std::string_view text) {
  if (text == "-1") return int64_t{-1};
  return encode::StorageStringToBytes(text);
}

}  // namespace skelda::cmd::quota
