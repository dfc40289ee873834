#pragma once
// The archive of cells "{{N}}" (ArchiveCells, cell N is item N - 1): its file formats and the
// cell operations that scripts and block functions apply to it.
//
// The archive file: one line per cell in cell order, every line ended by CR LF. A cell that
// holds the pair CR LF is written with every CR as "#13" and every LF as "#10"; any other cell
// is written as it is. On reading, a line that holds "#13#10" is decoded back; other lines are
// taken as they are. Lines end at CR LF (a lone CR or LF of a cell stays inside its line), or at
// LF in a file without any CR; an empty file holds no cell.
//
// The cell file: the one cell's text, encoded as above, as one line. On reading, all lines of
// the file are joined without separators and the result is decoded when it holds "#13#10".
//
// A cell text that itself holds the letters "#13#10" reads back as a line break: the format
// cannot tell the two apart.
#include <string>
#include <vector>

// ---- The formats ----
// A cell as its line: encoded when it holds CR LF.
std::string EncodeArchiveCell(const std::string& cell);
// A line as its cell: decoded when it holds "#13#10".
std::string DecodeArchiveLine(const std::string& line);
// The bytes of an archive file and back.
std::string ArchiveFileText(const std::vector<std::string>& cells);
std::vector<std::string> ArchiveFileCells(const std::string& bytes);
// The bytes of a cell file and back.
std::string ArchiveCellFileText(const std::string& cell);
std::string ArchiveCellOfFile(const std::string& bytes);

// Whole files: written through a temporary file and a rename (the old file stays whole on a
// failure); false when the file cannot be written or read.
bool SaveArchiveFile(const std::string& path, const std::vector<std::string>& cells);
bool LoadArchiveFile(const std::string& path, std::vector<std::string>& cells);
bool SaveArchiveCellFile(const std::string& path, const std::string& cell);
bool LoadArchiveCellFile(const std::string& path, std::string& cell);

// ---- The archive itself ----
std::vector<std::string> ArchiveCellTexts();
void SetArchiveCellTexts(const std::vector<std::string>& cells);
// The cell operations of the archive window's commands. A cell number beyond the archive first
// grows the archive with empty cells up to that cell (for an insertion up to the cell before
// it, so the new cell is cell n), so a replayed command never fails and never touches any cell
// but the one it names; a number below 1 changes nothing.
void ClearArchiveCell(int n);                        // the cell's text emptied
void InsertArchiveCell(int n);                       // an empty cell before cell n
void DeleteArchiveCell(int n);                       // cell n removed, those after it move up
void SetArchiveCell(int n, const std::string& text);
