// Column-aligned tables for terminal output.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace corvel::sdk::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // Adds one row of cells (or several, when a cell holds line feeds); writes
  // nothing. Write: table.Add({"a", "b"}).
  virtual void Add(std::vector<std::string> cells) = 0;
  // Writes the heading line (first call only) and the rows added since the
  // last call, aligned to the column widths seen so far.
  virtual void Print() = 0;
};

// Columns are as wide as their widest cell or heading in display width,
// colour sequences left out; every cell is followed by three blanks, the last
// heading's column gets no filler. Widths only grow and carry over between
// prints. Cells past the last heading are printed unpadded.
class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void Add(std::vector<std::string> cells) override;
  void Print() override;

 private:
  // One cell of one line, with its display width measured once.
  struct Cell {
    std::string text;
    size_t width = 0;
  };
  using Line = std::vector<Cell>;

  void Measure(const Line& line);
  void WriteLine(std::string& out, const Line& line, bool heading) const;

  std::ostream& writer_;
  Line headers_;
  bool header_printed_ = false;
  std::vector<size_t> max_sizes_;
  std::vector<Line> rows_;  // lines added since the last Print
};

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace corvel::sdk::terminal
