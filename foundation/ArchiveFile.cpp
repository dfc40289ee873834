/*
 * Converts between lists of archive cells and file text with one cell per CRLF-ended line,
 * encoding line breaks inside a cell so that it stays on its line. The load and save functions
 * work on the caller's data, while ArchiveCellTexts and SetArchiveCellTexts copy the shared
 * ArchiveCells out and in. The editing functions change ArchiveCells directly and number cells
 * from 1.
 */
#include "foundation/ArchiveFile.h"

#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"

namespace {

// Grows the archive to n cells.
void Grow(int n) {
  while (ArchiveCells.Count() < n) ArchiveCells.Add("");
}

std::vector<std::string> FileLines(const std::string& bytes) {
  // A Linux text file (LF and no CR at all) ends its lines at LF.
  const bool lfOnly = bytes.find('\r') == std::string::npos && bytes.find('\n') != std::string::npos;
  return SplitLinesAt(bytes, lfOnly ? "\n" : "\r\n");
}

}  // namespace

std::string EncodeArchiveCell(const std::string& cell) {
  // A lone LF stays raw; the CRLF after each cell makes FileLines split at CRLF, so that LF does
  // not cut the cell on reading.
  return cell.find("\r\n") == std::string::npos ? cell : EncodeLineBreaks(cell, 0);
}

std::string DecodeArchiveLine(const std::string& line) {
  return line.find("#13#10") == std::string::npos ? line : DecodeLineBreaks(line);
}

std::string ArchiveFileText(const std::vector<std::string>& cells) {
  std::string out;
  for (const std::string& c : cells) out += EncodeArchiveCell(c) + "\r\n";
  return out;
}

std::vector<std::string> ArchiveFileCells(const std::string& bytes) {
  std::vector<std::string> cells = FileLines(bytes);
  for (std::string& c : cells) c = DecodeArchiveLine(c);
  return cells;
}

std::string ArchiveCellFileText(const std::string& cell) { return EncodeArchiveCell(cell) + "\r\n"; }

// The whole file is one cell: physical lines are joined with nothing between them, so
// "ab\r\ncd\r\n" gives "abcd", and only encoded breaks become line breaks.
std::string ArchiveCellOfFile(const std::string& bytes) {
  std::string joined;
  for (const std::string& l : FileLines(bytes)) joined += l;
  return DecodeArchiveLine(joined);
}

bool SaveArchiveFile(const std::string& path, const std::vector<std::string>& cells) {
  return !path.empty() && WriteFileAtomic(path, ArchiveFileText(cells));
}

bool LoadArchiveFile(const std::string& path, std::vector<std::string>& cells) {
  std::string bytes;
  if (path.empty() || !ReadWholeFile(path, bytes)) return false;
  // Reached only after a successful read, so a failed load leaves the caller's cells as they were.
  cells = ArchiveFileCells(bytes);
  return true;
}

bool SaveArchiveCellFile(const std::string& path, const std::string& cell) {
  return !path.empty() && WriteFileAtomic(path, ArchiveCellFileText(cell));
}

bool LoadArchiveCellFile(const std::string& path, std::string& cell) {
  std::string bytes;
  if (path.empty() || !ReadWholeFile(path, bytes)) return false;
  cell = ArchiveCellOfFile(bytes);
  return true;
}

std::vector<std::string> ArchiveCellTexts() {
  std::vector<std::string> cells;
  cells.reserve(static_cast<size_t>(ArchiveCells.Count()));
  for (int i = 0; i < ArchiveCells.Count(); ++i) cells.push_back(ArchiveCells[i]);
  return cells;
}

void SetArchiveCellTexts(const std::vector<std::string>& cells) {
  ArchiveCells.Clear();
  for (const std::string& c : cells) ArchiveCells.Add(c);
}

void ClearArchiveCell(int n) { SetArchiveCell(n, std::string()); }

void InsertArchiveCell(int n) {
  if (n < 1) return;
  // Insertion needs just the cells before it: with 2 cells and n = 5, the list grows to 4 and the
  // new cell becomes the fifth.
  Grow(n - 1);
  ArchiveCells.Insert(n - 1, "");
}

void DeleteArchiveCell(int n) {
  if (n < 1) return;
  Grow(n);
  ArchiveCells.Delete(n - 1);
}

void SetArchiveCell(int n, const std::string& text) {
  if (n < 1) return;
  // Pads with empty cells so that index n - 1 exists before the assignment.
  Grow(n);
  ArchiveCells[n - 1] = text;
}
