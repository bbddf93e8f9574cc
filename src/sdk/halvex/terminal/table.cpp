// Column-aligned tables: display-width padding, multi-line cells, widths that carry over.
#include "sdk/halvex/terminal/table.h"

#include <algorithm>

#include "platform/textwidth.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/visible.h"

namespace corvel::sdk::terminal {
namespace {

constexpr std::string_view kCellGap = "   ";

// Printable ASCII takes one column a byte; anything else is measured.
// Printable ASCII only: shown as it is, one column a byte.
bool PlainASCII(std::string_view cell) {
  for (char c : cell) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
  }
  return true;
}

size_t VisibleWidth(std::string_view cell) {
  return PlainASCII(cell) ? cell.size() : platform::DisplayWidth(Decolorize(cell));
}

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), max_sizes_(headers.size(), 0) {
  headers_.reserve(headers.size());
  for (const auto& heading : headers) {
    std::string text = Visible(heading);
    const size_t width = VisibleWidth(text);
    headers_.push_back({std::move(text), width});
  }
}

void PrintableTable::Add(std::vector<std::string> cells) {
  // Cells hold outside text: its control characters are shown, not obeyed.
  // A cell of several lines makes the row as many lines high.
  size_t height = 0;  // no cells, no line
  bool plain = true;
  for (std::string& cell : cells) {
    if (PlainASCII(cell)) {
      height = std::max<size_t>(height, 1);
      continue;
    }
    plain = false;
    MakeVisible(cell);
    height = std::max<size_t>(height, 1 + std::count(cell.begin(), cell.end(), '\n'));
  }
  for (size_t k = 0; k < height; ++k) {
    Line line;
    line.reserve(cells.size());
    for (std::string& text : cells) {
      std::string part;
      if (height == 1) {
        part = std::move(text);
      } else {
        // The k-th line of the cell, or nothing when it has fewer.
        size_t start = 0;
        for (size_t skip = 0; skip < k && start != std::string::npos; ++skip) {
          start = text.find('\n', start);
          if (start != std::string::npos) ++start;
        }
        if (start != std::string::npos) part = text.substr(start, text.find('\n', start) - start);
      }
      // The usual row is printable ASCII alone: as wide as it is long.
      const size_t width = plain ? part.size() : VisibleWidth(part);
      line.push_back({std::move(part), width});
    }
    rows_.push_back(std::move(line));
  }
}

void PrintableTable::Measure(const Line& line) {
  if (line.size() > max_sizes_.size()) max_sizes_.resize(line.size(), 0);
  for (size_t i = 0; i < line.size(); ++i) max_sizes_[i] = std::max(max_sizes_[i], line[i].width);
}

void PrintableTable::WriteLine(std::string& out, const Line& line, bool heading) const {
  const bool colours = ColorsActive();
  for (size_t i = 0; i < line.size(); ++i) {
    const std::string& text = line[i].text;
    if (colours && heading) {
      out += HeaderColor(text);
    } else if (colours && i == 0) {
      out += TableContentHeaderColor(text);
    } else {
      out += text;
    }
    // The last heading's column, and any cell past it, is not padded.
    if (i + 1 < headers_.size()) out.append(max_sizes_[i] - line[i].width, ' ');
    out += kCellGap;
  }
  out += '\n';
}

void PrintableTable::Print() {
  for (const auto& line : rows_) Measure(line);
  Measure(headers_);
  // The table goes out in large pieces of one reused buffer, flushed once: a
  // list of thousands of rows is neither thousands of writes nor one text
  // of megabytes copied as it grows.
  constexpr size_t kPiece = size_t{64} << 10;
  std::string out;
  out.reserve(kPiece + kPiece / 4);
  if (!header_printed_) {
    WriteLine(out, headers_, true);
    header_printed_ = true;
  }
  for (const auto& line : rows_) {
    WriteLine(out, line, false);
    if (out.size() >= kPiece) {
      writer_ << out;
      out.clear();
    }
  }
  writer_ << out;
  writer_.flush();
  rows_.clear();
}

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace corvel::sdk::terminal
