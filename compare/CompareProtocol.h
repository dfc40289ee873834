#pragma once
// The protocol of a comparison by lines, "_protoc.txt" in the program folder: a header, a legend
// and, per line with differences, the two lines, a marker line and the positions of the
// differing bytes (from 0); a binary comparison writes one entry of file offsets.
//
//   Строка: 000001
//   F1:abc
//   <>: * **
//   F2:aXcde
//   Байты отличия: 1,[3-4]
#include <cstdio>
#include <string>
#include <vector>

#include "compare/CompareState.h"

// The protocol file being written: lines are gathered in a large buffer and appended to
// "_protoc.txt" a block at a time. Failed() after the first write that did not succeed.
class TProtocolOut {
 public:
  // Opens the protocol to append to. started false: StartWorkProtocol has just failed, so nothing
  // is opened and the object has failed already, with the reason errno gives.
  explicit TProtocolOut(bool started = true);
  ~TProtocolOut();
  TProtocolOut(const TProtocolOut&) = delete;
  TProtocolOut& operator=(const TProtocolOut&) = delete;
  void Line(const std::string& text);
  // Part of a line; the line is ended by Line("") or the next Line.
  void Raw(const std::string& text);
  // Writes what is buffered; false once a write failed. A failed write takes back all this
  // object wrote, so the protocol stays as it was before it.
  bool Flush();
  bool Failed() const { return failed_; }
  // The system's code of the failure (ENOSPC, EFBIG, EACCES ...).
  int Error() const { return err_; }

 private:
  std::string buf_;
  std::FILE* file_ = nullptr;
  long long start_ = -1;  // the protocol's size when this object opened it
  bool failed_ = false;
  int err_ = 0;
};

// Reports (as a warning) that the protocol could not be written, with the reason out met.
void ReportProtocolNotWritten(const TProtocolOut& out);

// The protocol step of the comparison by lines: both files are streamed through the pairing
// rules of the pages and each entry is written when it is complete. True when the protocol was
// written to its end; false when stopped by Esc ("Процесс сравнения файлов прерван"; what was
// written stays, ended by a line of the stop and how far the comparison got) or when the
// protocol file could not be written (reported).
[[nodiscard]] bool WriteLineCompareProtocol(TCompareState& st);
// The same by drawing every page off screen with collecting into DiffGrid and writing the list
// afterwards: the form the streaming pass is held equal to.
[[nodiscard]] bool WriteLineCompareProtocolByPages(TCompareState& st);
// Appends to the protocol the head lines, the legend and every difference of the two files as
// they are now (no Esc, no progress), and its end; the windows keep their places. True when it
// was written; false when the protocol could not be written (reported).
[[nodiscard]] bool AppendLineCompareDifferences(TCompareState& st, const std::vector<std::string>& head);
// The protocol lines of one entry, with the two lines' texts (without their line ends, as held);
// true when written, false when the entry lies beyond the end of a file (nothing written: the
// list ends there).
[[nodiscard]] bool WriteLineDiffProtocol(const TCompareState& st, const TDiffEntry& entry, const std::string& text1,
                                         const std::string& text2, TProtocolOut& out);
// "Байты отличия: " + the positions of an entry, the excess of the longer line (or file) in
// brackets; limit: the positions above it are bracketed too.
std::string DiffPositionsText(const TDiffEntry& entry, long long limit);
