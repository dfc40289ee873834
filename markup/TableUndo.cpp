#include "markup/TableUndo.h"

#include <algorithm>

#include "foundation/TextHelpers.h"

std::string EscapeUndoText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\r':
        out += "#13";
        break;
      case '\n':
        out += "#10";
        break;
      case '\t':
        out += "#09";
        break;
      case '#':
        out += "#35";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string UnescapeUndoText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#' && i + 2 < text.size()) {
      const std::string code = text.substr(i + 1, 2);
      const char c = code == "13" ? '\r' : code == "10" ? '\n' : code == "09" ? '\t' : code == "35" ? '#' : 0;
      if (c != 0) {
        out.push_back(c);
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string JoinCellsForUndo(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += EscapeUndoText(t) + "\t";
  return out;
}

void TTableUndoHistory::AddCellStep(int col, int row, const std::string& text) {
  lines_.push_back(std::to_string(col) + "|" + std::to_string(row) + "|" + EscapeUndoText(text));
  steps_.push_back("1");
  TrimTableUndoHistory();
}

void TTableUndoHistory::AddLineStep(char kind, const std::vector<TLine>& lines) {
  if (lines.empty()) return;
  while (!lines_.empty() && lines_.back()[0] != 'C' && lines_.back()[0] != 'R') {
    lines_.pop_back();
    steps_.pop_back();
  }
  TrimTableUndoHistory();
  for (size_t i = 0; i < lines.size(); ++i) {
    const char* mark = i + 1 == lines.size() ? "*|" : " |";
    lines_.push_back(kind + std::string(mark) + std::to_string(lines[i].Index) + "|" +
                     JoinCellsForUndo(lines[i].Cells));
  }
  steps_.push_back(std::to_string(lines.size()));
}

void TTableUndoHistory::TrimTableUndoHistory() {
  // A loop, not one step: a cell step added on top of ten row or column steps must still
  // leave nine.
  while (static_cast<int>(steps_.size()) >= StepLimit) {
    int n = 0;
    if (!ParseIntText(steps_.front(), n) || n < 0) n = 0;
    lines_.erase(lines_.begin(), lines_.begin() + std::min<size_t>(static_cast<size_t>(n), lines_.size()));
    steps_.erase(steps_.begin());
  }
}

void TTableUndoHistory::Clear() {
  lines_.clear();
  steps_.clear();
}

namespace {

// The text before the first "|" of text from pos as a number; pos moves past that "|".
bool TakeNumber(const std::string& text, size_t& pos, int& value) {
  const size_t bar = text.find('|', pos);
  if (bar == std::string::npos || !ParseIntText(text.substr(pos, bar - pos), value)) return false;
  pos = bar + 1;
  return true;
}

void RestoreEntry(const std::string& entry, std::vector<TTableUndoHistory::TCell>& cells) {
  const bool whole = entry.size() > 2 && (entry[0] == 'C' || entry[0] == 'R') && entry[2] == '|';
  if (!whole) {
    size_t pos = 0;
    int col = 0, row = 0;
    if (TakeNumber(entry, pos, col) && TakeNumber(entry, pos, row))
      cells.push_back({col, row, UnescapeUndoText(entry.substr(pos))});
    return;
  }
  size_t pos = 3;
  int index = 0;
  if (!TakeNumber(entry, pos, index)) return;
  // Each cell is followed by a tab, so the text after the last tab is no cell.
  int i = 0;
  for (size_t tab = entry.find('\t', pos); tab != std::string::npos; tab = entry.find('\t', pos), ++i) {
    std::string text = UnescapeUndoText(entry.substr(pos, tab - pos));
    if (entry[0] == 'R') cells.push_back({i, index, std::move(text)});
    else cells.push_back({index, i, std::move(text)});
    pos = tab + 1;
  }
}

}  // namespace

std::vector<TTableUndoHistory::TCell> TTableUndoHistory::TakeLastStep() {
  std::vector<TCell> cells;
  if (steps_.empty()) return cells;
  int n = 1;
  if (!ParseIntText(steps_.back(), n) || n < 1) n = 1;
  steps_.pop_back();
  for (int k = 0; k < n && !lines_.empty(); ++k) {
    RestoreEntry(lines_.back(), cells);
    lines_.pop_back();
  }
  return cells;
}
