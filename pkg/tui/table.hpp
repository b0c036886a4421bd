// The table view: a bordered table of text cells, drawn once to standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::tui::tablelist {

struct Column {
  std::string title;
  int width = 0;  // terminal columns; a column of width 0 or less is left out
};

using Row = std::vector<std::string>;  // one cell per column, in column order

struct Table {
  std::vector<Column> columns;
  std::vector<Row> rows;
  int height = 0;  // callers pass the row count: every row is shown, nothing scrolls
  int cursor = 0;
  bool focused = true;
};

struct Model {
  Table table;

  // The framed table (header line, the line under it, one line per row) and a newline.
  // Cells are cut to their column with "…" or padded; control characters are shown escaped.
  std::string View() const;
};

Model NewModel(std::vector<Column> columns, std::vector<Row> rows, int height);

// Columns of each line of the framed table with these columns.
int FramedWidth(const std::vector<Column>& columns);

// The columns narrowed until the framed table is at most `max_width` columns wide: one column at a
// time off the widest (the rightmost of equal ones), none below one column. Cells are then cut to
// the narrower width as to any width. Columns already left out stay out.
std::vector<Column> FitColumns(std::vector<Column> columns, int max_width);

// The columns as drawn on `io`: fitted to the window when standard output is a terminal, the given
// widths exactly otherwise (a file or a pipe gets the same bytes wherever it is written).
std::vector<Column> ColumnsFor(const IOStreams& io, std::vector<Column> columns);

// Draws the view once on standard output, its columns as ColumnsFor gives them.
Status Run(IOStreams& io, const Model& model);

// The table pattern: draw the table; when that fails print "Error running program: <error>"
// on standard output and return an already reported error (the command ends with status 1).
Status ListTable(IOStreams& io, std::vector<Column> columns, std::vector<Row> rows);

// The table of Run written as its rows arrive, holding one part at a time: the columns (as
// ColumnsFor gives them) are decided before the first row, so the bytes are those Run writes for
// all the rows at once.
class TableStream {
 public:
  TableStream(IOStreams& io, std::vector<Column> columns);

  // The framed lines of these rows. Uses no state but the columns, so parts are built side by side.
  std::string Lines(const std::vector<Row>& rows) const;
  // Writes the lines (from Lines) after those before it, the header first.
  Status Write(const std::string& lines);
  // Writes the bottom of the frame (and the header, when no row came) and flushes.
  Status Finish();

 private:
  Status Put(std::string text);

  IOStreams& io_;
  std::vector<Column> columns_;
  int width_ = 0;  // of each line inside the frame
  bool started_ = false;
};

// Prints "<prefix> <cause>" on standard output and returns an already reported error.
Status Reported(IOStreams& io, std::string_view prefix, const Error& cause);

}  // namespace skelda::tui::tablelist
