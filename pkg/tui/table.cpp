// Table drawing: cells fitted to their columns, a rule under the header, the shared frame.
#include "tui/table.hpp"

#include <cstdlib>

#include "tui/ansi.hpp"
#include "tui/styles.hpp"
#include "tui/terminal.hpp"
#include "tui/width.hpp"

namespace skelda::tui::tablelist {
namespace {

// One line of cells, each with one column of padding on both sides.
// A row with fewer cells than columns shows empty cells; extra cells are ignored.
std::string Line(const std::vector<Column>& columns, const Row& cells) {
  std::string line;
  // Goes by columns and not by cells, so short rows still give a line of full width: the sum of
  // width + 2 over the drawn columns.
  for (size_t i = 0; i < columns.size(); ++i) {
    // The index still moves past a left-out column, so its cell is dropped with it and later cells
    // stay under their own titles.
    if (columns[i].width <= 0) continue;
    std::string_view text = i < cells.size() ? std::string_view(cells[i]) : std::string_view();
    line += ' ';
    // Escape first, then fit: one ESC byte becomes several visible characters, and escaping after
    // the cut would push the line past its column.
    line += term::Fit(term::EscapeControl(text), columns[i].width);
    line += ' ';
  }
  return line;
}

// The framed table: header, rule, rows.
std::string Draw(const std::vector<Column>& columns, const std::vector<Row>& rows) {
  Row titles;
  for (const auto& c : columns) titles.push_back(c.title);
  std::string body = Line(columns, titles);
  body += '\n';
  // Must add up as Line does, or the rule and the rows differ in length: widths 4 and 6 give 6 + 8
  // = 14.
  int width = 0;
  for (const auto& c : columns)
    if (c.width > 0) width += c.width + 2;
  for (int i = 0; i < width; ++i) body += "\u2500";
  for (const auto& row : rows) {
    // The newline goes before each row, so the body does not end in one; Render would draw a
    // trailing newline as an extra empty line.
    body += '\n';
    body += Line(columns, row);
  }
  return kBaseStyle.Render(body) + "\n";
}

}  // namespace

// The height is only stored: Draw takes columns and rows and shows every row whatever the height.
Model NewModel(std::vector<Column> columns, std::vector<Row> rows, int height) {
  Model m;
  m.table.columns = std::move(columns);
  m.table.rows = std::move(rows);
  m.table.height = height;
  return m;
}

std::string Model::View() const { return Draw(table.columns, table.rows); }

int FramedWidth(const std::vector<Column>& columns) {
  // The frame's own share is 0 + 1 + 1 + 2 = 4 columns with the present kBaseStyle. It follows the
  // style's fields so that it stays in step with Render.
  int width = kBaseStyle.margin_left + kBaseStyle.padding_left + kBaseStyle.padding_right + (kBaseStyle.border ? 2 : 0);
  for (const auto& c : columns)
    if (c.width > 0) width += c.width + 2;
  return width;
}

std::vector<Column> FitColumns(std::vector<Column> columns, int max_width) {
  // Each pass takes one column off the total, so the excess can be counted down without measuring
  // again. Widths 20 and 12 with an excess of 9 become 12 and 11: eight passes narrow the first,
  // then the tie goes to the right.
  for (int excess = FramedWidth(columns) - max_width; excess > 0; --excess) {
    Column* widest = nullptr;
    for (auto& c : columns)
      if (c.width > 1 && (widest == nullptr || c.width >= widest->width)) widest = &c;
    if (widest == nullptr) break;  // every column is down to one
    --widest->width;
  }
  return columns;
}

std::vector<Column> ColumnsFor(const IOStreams& io, std::vector<Column> columns) {
  if (!io.out_terminal) return columns;
  // When the window cannot be measured, WindowSize returns the default Size, so the table is
  // fitted to that width.
  return FitColumns(std::move(columns), term::WindowSize(io.out_fd).width);
}

Status Run(IOStreams& io, const Model& model) {
  std::string text = io.out_terminal ? Draw(ColumnsFor(io, model.table.columns), model.table.rows) : model.View();
  // Colour is removed from the finished text, after all widths are settled, so the layout is the
  // same with and without it.
  if (!term::ColorEnabled(io)) text = term::StripColor(text);
  io.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  io.out->flush();
  // Tested after the flush, because a failure may show only when buffered text is really written.
  if (!*io.out) return Error("could not write the table to standard output");
  return Ok();
}

TableStream::TableStream(IOStreams& io, std::vector<Column> columns)
    : io_(io), columns_(ColumnsFor(io, std::move(columns))) {
  // Reads the fitted columns_, since the parameter has been moved from. Lines and the frame both
  // rely on this sum.
  for (const auto& c : columns_)
    if (c.width > 0) width_ += c.width + 2;
}

std::string TableStream::Lines(const std::vector<Row>& rows) const {
  // As Style::Render frames each line: every line of the table is width_ columns wide.
  const std::string open = "\u2502" + std::string(static_cast<size_t>(kBaseStyle.padding_left), ' ') + kBaseStyle.Open();
  const std::string close = kBaseStyle.Close() + std::string(static_cast<size_t>(kBaseStyle.padding_right), ' ') + "\u2502\n";
  std::string text;
  for (const auto& row : rows) {
    text += open;
    text += term::PadRight(Line(columns_, row), width_);
    text += close;
  }
  return text;
}

Status TableStream::Put(std::string text) {
  if (!term::ColorEnabled(io_)) text = term::StripColor(text);
  io_.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  // There is no flush here, so a failure of buffered text may come to light in a later Put or in
  // Finish.
  if (!*io_.out) return Error("could not write the table to standard output");
  return Ok();
}

Status TableStream::Write(const std::string& lines) {
  std::string text;
  if (!started_) {
    // The top of the frame, the header and the rule under it.
    started_ = true;
    // Widths 4 and 6 give width_ 14, hence 16 line characters between the corners.
    const int inner = kBaseStyle.padding_left + width_ + kBaseStyle.padding_right;
    text = "\u250c";
    for (int i = 0; i < inner; ++i) text += "\u2500";
    text += "\u2510\n";
    Row titles;
    for (const auto& c : columns_) titles.push_back(c.title);
    std::string rule;
    for (int i = 0; i < width_; ++i) rule += "\u2500";
    text += Lines({titles});
    // The rule is no row: its text is drawn as it is.
    const std::string open = "\u2502" + std::string(static_cast<size_t>(kBaseStyle.padding_left), ' ') + kBaseStyle.Open();
    text += open + rule + kBaseStyle.Close() + std::string(static_cast<size_t>(kBaseStyle.padding_right), ' ') + "\u2502\n";
  }
  // The header travels in the same write as the first rows; later calls send their rows alone.
  text += lines;
  return Put(std::move(text));
}

Status TableStream::Finish() {
  // With no rows written, an empty Write still draws the top and header, so the bottom edge has
  // something to close. Call Finish once, after the last Write.
  if (!started_) SKELDA_TRY(Write(""));
  const int inner = kBaseStyle.padding_left + width_ + kBaseStyle.padding_right;
  std::string text = "\u2514";
  for (int i = 0; i < inner; ++i) text += "\u2500";
  text += "\u2518\n";
  SKELDA_TRY(Put(std::move(text)));
  io_.out->flush();
  if (!*io_.out) return Error("could not write the table to standard output");
  return Ok();
}

Status Reported(IOStreams& io, std::string_view prefix, const Error& cause) {
  // The stream may still carry the failure being reported; without clearing it, the message would
  // be discarded.
  io.out->clear();
  *io.out << prefix << ' ' << term::EscapeControl(cause.Text()) << '\n' << std::flush;
  return Error::WrapText(cause.Text(), Error(std::string(prefix), ErrorKind::kReported));
}

Status ListTable(IOStreams& io, std::vector<Column> columns, std::vector<Row> rows) {
  // Counted before the rows are moved into the model.
  int height = static_cast<int>(rows.size());
  auto status = Run(io, NewModel(std::move(columns), std::move(rows), height));
  if (!status) return Reported(io, "Error running program:", status.error());
  return Ok();
}

}  // namespace skelda::tui::tablelist
