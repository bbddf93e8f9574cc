// Column-aligned tables: display-width padding, multi-line cells, widths that carry over.
#include "sdk/halvex/terminal/table.h"

#include "platform/textwidth.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/visible.h"

namespace corvel::sdk::terminal {
namespace {

constexpr std::string_view kCellGap = "   ";

size_t VisibleWidth(std::string_view cell) { return platform::DisplayWidth(Decolorize(cell)); }

std::vector<std::string> SplitLines(const std::string& cell) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = cell.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(cell.substr(start, nl - start));
  }
  lines.push_back(cell.substr(start));
  return lines;
}

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), max_sizes_(headers_.size(), 0) {
  for (auto& heading : headers_) heading = Visible(heading);
}

void PrintableTable::Add(std::vector<std::string> cells) {
  std::vector<std::vector<std::string>> split;
  size_t height = 0;
  for (const std::string& cell : cells) {
    // Cells hold outside text: its control characters are shown, not obeyed.
    split.push_back(SplitLines(Visible(cell)));
    height = std::max(height, split.back().size());
  }
  for (size_t k = 0; k < height; ++k) {
    std::vector<std::string> row;
    for (const auto& lines : split) row.push_back(k < lines.size() ? lines[k] : std::string());
    rows_.push_back(std::move(row));
  }
}

void PrintableTable::Measure(const std::vector<std::string>& row) {
  if (row.size() > max_sizes_.size()) max_sizes_.resize(row.size(), 0);
  for (size_t i = 0; i < row.size(); ++i)
    max_sizes_[i] = std::max(max_sizes_[i], VisibleWidth(row[i]));
}

void PrintableTable::WriteLine(const std::vector<std::string>& row, bool heading) {
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) {
    if (heading) {
      line += HeaderColor(row[i]);
    } else if (i == 0) {
      line += TableContentHeaderColor(row[i]);
    } else {
      line += row[i];
    }
    // The last heading's column, and any cell past it, is not padded.
    if (i + 1 < headers_.size()) line.append(max_sizes_[i] - VisibleWidth(row[i]), ' ');
    line += kCellGap;
  }
  line += '\n';
  writer_ << line;
}

void PrintableTable::Print() {
  for (const auto& row : rows_) Measure(row);
  Measure(headers_);
  if (!header_printed_) {
    WriteLine(headers_, true);
    header_printed_ = true;
  }
  for (const auto& row : rows_) WriteLine(row, false);
  // One flush for the whole table: a list of thousands of rows is not
  // thousands of writes.
  writer_.flush();
  rows_.clear();
}

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace corvel::sdk::terminal
