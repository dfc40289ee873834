#pragma once
// The editor as the editor of the page block's query files: the context-table row a line of a
// query file belongs to, and the copies of a query file with its conditions numbered (for
// editing) and numbered no more (for the page block). A query file has header lines up to a line
// ">" and then four lines per row: "~~" + the row's name, the search context, the replacement
// context and a line of one blank.
#include <cstdint>
#include <functional>
#include <string>

// The row of the context table that line (from 1) of the query file belongs to: each group of
// four lines after the header gets the row number counted at its search line, where a search
// context starting with "!" counts no row. 0 for line 0 and for a header line; after the last
// group, the last row. False when the file cannot be read.
bool GetContextRowOfLine(const std::string& fileName, std::int64_t line, std::int64_t& row);

// Copies a query file line by line into target (CR LF line ends, written through a temporary
// file) with the conditions of its search and replacement contexts numbered (numbered true:
// "::" becomes ":2:", ":3:", ...) or turned back into "::". False when the source cannot be read
// or the target cannot be written (target then stays as it was).
bool CopyQueryFile(const std::string& source, const std::string& target, bool numbered);

// The row mark a detailed row line begins with (its "C" is Latin, as the files have it).
extern const char* const DetailRowMark;

// One line of a query file laid out to be read ("Детализировать контексты"): a search context
// (beginning "Контекст поиска:", "|" or "<") or a replacement context ("Контекст замены:" or
// "#") gets its label on a line of its own, its conditions numbered, and each condition, "||"
// and command on a line of its own, the commands counted "1) ", "2) "...; a row line ("~~" +
// name) becomes DetailRowMark + its row (rowOfLine) + " # " + the name, unless it is marked
// already; any other line stays as it is. Lines are joined with CR LF, without one at the end.
std::string DetailQueryLine(const std::string& line, const std::function<std::int64_t()>& rowOfLine);
