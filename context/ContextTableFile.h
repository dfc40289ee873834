#pragma once
// The query file: a context table on disk (code page 1251, CR LF). A title line, the line
// "*** date ( time ) ***", 31 asterisks, ">", then per row "~~" + name, the search cell, the
// replacement cell and a line holding one blank. In the condition-mark mode (the exchange with
// the file editor) every "::" of a cell outside block-function calls is written ":2:", ":3:", ...
// and read back as "::"; a colon of the cell's own text that begins ":" + digits + ":" is written
// ":0:" and read back as that colon, so every cell comes back as it was.
#include <string>

#include "context/ContextErrors.h"
#include "context/ContextTable.h"

// Writes rows 1 to the last row whose search or replacement cell is not empty; the caller
// reports a failure. The file is written through a temporary file, so a failed write keeps the
// old one.
ContextStatus SaveContextTable(const ContextTable& grid, const std::string& fileName, bool conditionMarks);
// Reads the file into the table (its rows, one empty row after them, column 0 numbered); after a
// failure (reported by the caller) the table is unchanged.
ContextStatus LoadContextTable(ContextTable& grid, const std::string& fileName, bool conditionMarks);
// The query file, read back, holds the contexts of the table's rows that SaveContextTable writes.
bool FileHoldsContextTable(const std::string& fileName, const ContextTable& grid, bool conditionMarks);

std::string NumberConditionMarks(const std::string& text);
std::string StripConditionNumbers(const std::string& text);
