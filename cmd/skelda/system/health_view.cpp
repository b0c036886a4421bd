// The `health` view.
#include "cmd/skelda/system/health_view.hpp"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "tui/table.hpp"
#include "tui/ansi.hpp"
#include "tui/width.hpp"
#include "tui/styles.hpp"

namespace skelda::cmd::system {

namespace tablelist = tui::tablelist;
namespace term = tui::term;

namespace {

constexpr int kComponentWidth = 16;
constexpr int kStatusWidth = 24;
constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kReset = "\x1b[0m";

const char* ColorOf(std::string_view status) { return status == "healthy" ? kGreen : kRed; }

// The table view escapes every control character of its cells, so the colour goes in after it
// has laid the table out (with `columns`): on each component line, around the text of the status
// cell.
std::string ColorRows(std::string table, const std::vector<tablelist::Column>& columns,
                      const std::vector<sdk::models::ComponentHealthStatus>& components) {
  std::vector<std::string> lines;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string left = std::string(tui::kBaseStyle.margin_left, ' ') + "\u2502" +
                           std::string(tui::kBaseStyle.padding_left, ' ');
  constexpr size_t kFirstRow = 3;  // top border, header, rule under the header
  for (size_t i = 0; i < components.size() && kFirstRow + i < lines.size(); ++i) {
    std::string& line = lines[kFirstRow + i];
    const std::string before = left + " " + term::Fit(term::EscapeControl(components[i].Name), columns[0].width) + "  ";
    const std::string text = term::Truncate(term::EscapeControl(components[i].Status), columns[1].width);
    if (line.compare(0, before.size(), before) != 0 || line.compare(before.size(), text.size(), text) != 0)
      continue;
    line.insert(before.size() + text.size(), kReset);
    line.insert(before.size(), ColorOf(components[i].Status));
  }
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace

std::string ColorStatus(std::string_view status) {
  return std::string(ColorOf(status)) + term::EscapeControl(status) + kReset;
}

// Colour only where term::ColorEnabled allows it; the table fits a terminal as every table does.
Status PrintHealthStatus(IOStreams& io, const sdk::models::OverallHealthStatus& status) {
  const bool color = term::ColorEnabled(io);
  *io.out << "Skelda Health Status: " << (color ? ColorStatus(status.Status) : term::EscapeControl(status.Status))
          << "\n";
  std::vector<tablelist::Row> rows;
  for (const auto& c : status.Components) rows.push_back({c.Name, c.Status});
  const int height = static_cast<int>(rows.size());
  auto columns = tablelist::ColumnsFor(io, {{"Component", kComponentWidth}, {"Status", kStatusWidth}});
  auto model = tablelist::NewModel(columns, std::move(rows), height);
  std::string text = color ? ColorRows(model.View(), columns, status.Components) : model.View();
  io.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  io.out->flush();
  if (!*io.out)
    return tablelist::Reported(io, "Error running program:", Error("could not write the table to standard output"));
  return Ok();
}

}  // namespace skelda::cmd::system
