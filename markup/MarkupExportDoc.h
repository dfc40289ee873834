#pragma once
// The part of a document writer that the RTF and HTML writers share: the lines being walked,
// the document text, the first error, the tables of "[t](" tags and the final write.
#include <string>
#include <vector>

#include "markup/MarkupExport.h"
#include "markup/MarkupScan.h"

class TTableModel;

// Writes a whole export file through a temporary file and a rename. A target that exists but
// may not be written is left alone ("Файл ... занят другим Приложением"); a failed write is
// reported with its reason (ReportFileNotWritten) and leaves the former file whole. False then.
bool WriteExportFile(const std::string& file, const std::string& bytes);

class TMarkupDocument {
 public:
  TMarkupDocument(const std::vector<std::string>& lines, const TMarkupExportOptions& options)
      : lines_(PreformatEndsApart(lines)), options_(options) {}
  // Writes the document to the file through a temporary file and a rename; a target that exists
  // but may not be written, or a failed write, is reported. True when the document was whole
  // and written.
  bool Finish(const std::string& file);

 protected:
  // One line of the document (a line break after it).
  void Emit(const std::string& text) {
    out_ += text;
    out_ += "\r\n";
  }
  // Reports an error; the walk ends after the current line.
  void Fail(const std::string& message);
  // Reads the table named by the text of a "[t](" tag (its brackets removed) into the table;
  // false (reported by the reader) when the file is missing or damaged.
  bool ReadTable(const std::string& text, TTableModel& table) const;

  const std::vector<std::string> lines_;
  const TMarkupExportOptions& options_;
  std::string out_;
  size_t line_ = 0;
  bool failed_ = false;
};
