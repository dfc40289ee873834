#pragma once
// The search of a fragment of F1 (view mode 5): every occurrence of the lines of a block of F1
// in F2, line by line, each fragment line normalized and looked for inside the normalized F2
// line (a one-line fragment again after each occurrence in the same line). The result is the
// report table, one row per line number, and the marked characters the view draws.
//
//   fragment "ab" in F2 "xx ab ab" / "ab":
//     row 0: F2 line 1, occurrences "1 2 ", first words "2 3 ", last words "2 3 "
//     row 1: F2 line 2, occurrence  "3 ",   first word  "1 ",   last word  "1 "
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/PieceChain.h"

// The page "По фрагменту поиска" of the comparison dialog.
struct TFragSearchOptions {
  bool OneBlank = false;        // FragOneBlank
  bool IgnoreLeading = false;   // FragIgnoreLeading
  bool IgnoreTrailing = false;  // FragIgnoreTrailing
  bool IgnoreEmpty = false;     // FragIgnoreEmpty
  bool IgnoreCase = false;      // FragIgnoreCase
};

// The fragment: the block of F1 from column FirstCol of FirstLine to column LastCol of LastLine
// (columns from 1, the last one included; LastCol 0 or less: to the line's end).
struct TFragSelection {
  std::int64_t FirstLine = 0, LastLine = 0;
  std::int64_t FirstCol = 1, LastCol = 0;
};

// Characters [From, To) of a line's normalized text inside the fragment or an occurrence.
struct TFragSpan {
  int From = 0, To = 0;
  bool operator==(const TFragSpan&) const = default;
};

// One row of the report table FragGrid: line r + 1 of each file.
//   Col[0], Col[1]  the line numbers (empty where the file has no such line)
//   Col[2], Col[3]  F1: the first and the last word of the line inside the fragment
//   Col[4], Col[5]  F2: the first and the last words of the occurrences, each with a blank
//   Col[6]          the numbers of the occurrences that touch the F2 line, each with a blank
//   Col[7]          ">" on the last line of an occurrence of several lines
// Only the rows of the fragment's lines and of the occurrences are held (the line numbers of
// the others follow from the line counts), so the table stays small for files of any size.
struct TFragReportRow {
  std::string Col[8];
  std::vector<TFragSpan> Marks1, Marks2;  // the marked characters of each side's text
};

struct TFragSearchResult {
  std::int64_t Lines1 = 0, Lines2 = 0;
  std::map<std::int64_t, TFragReportRow> Rows;  // by row (line - 1)
  std::string FragText1, FragText2;        // the first line's part, the last line's part
  std::vector<std::string> FragmentLines;  // the fragment's lines as searched (protocol)
  std::int64_t Found = 0;

  std::int64_t RowCount() const { return std::max(Lines1, Lines2); }
  // The cell of row r (from 0) and column c; empty for a row that holds nothing.
  std::string Cell(std::int64_t r, int c) const;
  // The row r when it holds something, else null.
  const TFragReportRow* Row(std::int64_t r) const;
};

// A line as the search compares it: blanks by the options, lower case with IgnoreCase.
std::string NormalizeFragmentText(const std::string& text, const TFragSearchOptions& opt);
// The normalized text of line n of a chain, decoded from its code page (empty beyond it).
std::string FragmentSearchLine(const TPieceChain& chain, std::int64_t line, const TFragSearchOptions& opt,
                               const std::string& codePage);

// Searches the fragment of f1 in f2; true when searched to the end of f2. goOn(percent) is asked
// after each start line; false stops the search (the false result).
[[nodiscard]] bool SearchFragmentInFile(const TPieceChain& f1, const TPieceChain& f2, const TFragSelection& sel,
                                        const TFragSearchOptions& opt, const std::string& codePage,
                                        TFragSearchResult& out, const std::function<bool(int percent)>& goOn = {});

// The protocol of a search, appended to "_protoc.txt" (started anew first unless keep): the
// header with both files, the fragment, the options checked, the count and the table of
// occurrences by F2 lines. lineMax: ProtocolLineMax (below 25 taken as 25). True when written;
// false when the protocol could not be written (reported); the protocol then stays as it was.
struct TFragSearchNames {
  std::string Name1, Name2;
  std::int64_t Lines1 = 0, Lines2 = 0;
};
[[nodiscard]] bool WriteFragmentSearchProtocol(const TFragSearchResult& r, const TFragSearchOptions& opt,
                                               const TFragSearchNames& names, int lineMax, bool keep);
