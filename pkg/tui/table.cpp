// Table drawing: cells fitted to their columns, a rule under the header, the shared frame.
#include "tui/table.hpp"

#include <cstdlib>

#include "tui/width.hpp"
#include "tui/styles.hpp"

namespace skelda::tui::tablelist {
namespace {

// One line of cells, each with one column of padding on both sides.
// A row with fewer cells than columns shows empty cells; extra cells are ignored.
std::string Line(const std::vector<Column>& columns, const Row& cells) {
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].width <= 0) continue;
    std::string_view text = i < cells.size() ? std::string_view(cells[i]) : std::string_view();
    line += ' ';
    line += term::Fit(term::EscapeControl(text), columns[i].width);
    line += ' ';
  }
  return line;
}

}  // namespace

Model NewModel(std::vector<Column> columns, std::vector<Row> rows, int height) {
  Model m;
  m.table.columns = std::move(columns);
  m.table.rows = std::move(rows);
  m.table.height = height;
  return m;
}

std::string Model::View() const {
  const auto& columns = table.columns;
  Row titles;
  for (const auto& c : columns) titles.push_back(c.title);
  std::string body = Line(columns, titles);
  body += '\n';
  int width = 0;
  for (const auto& c : columns)
    if (c.width > 0) width += c.width + 2;
  for (int i = 0; i < width; ++i) body += "\u2500";
  for (const auto& row : table.rows) {
    body += '\n';
    body += Line(columns, row);
  }
  return kBaseStyle.Render(body) + "\n";
}

Status Run(IOStreams& io, const Model& model) {
  std::string text = model.View();
  io.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  io.out->flush();
  if (!*io.out) return Error("could not write the table to standard output");
  return Ok();
}

Status Reported(IOStreams& io, std::string_view prefix, const Error& cause) {
  io.out->clear();
  *io.out << prefix << ' ' << term::EscapeControl(cause.Text()) << '\n' << std::flush;
  return Error::WrapText(cause.Text(), Error(std::string(prefix), ErrorKind::kReported));
}

Status ListTable(IOStreams& io, std::vector<Column> columns, std::vector<Row> rows) {
  int height = static_cast<int>(rows.size());
  auto status = Run(io, NewModel(std::move(columns), std::move(rows), height));
  if (!status) return Reported(io, "Error running program:", status.error());
  return Ok();
}

}  // namespace skelda::tui::tablelist
