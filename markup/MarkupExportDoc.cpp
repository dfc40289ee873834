/*
 * Takes a format resource from its file or its text to the writer asked for, and puts the finished
 * document on disk. The file entry reads the bytes and goes on through the text entry, which
 * splits the lines and sets the folder for relative names. The writer gathers its text in out_,
 * and Finish writes that in one go after the walk.
 */
#include "markup/MarkupExportDoc.h"

#include <unistd.h>

#include <cerrno>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "markup/MarkupScan.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

bool WriteExportFile(const std::string& file, const std::string& bytes) {
  // A file the user may not write is not replaced behind his back (the door refuses it).
  if (WriteFileAtomic(file, bytes)) return true;
  ReportFileNotWritten(file, errno);
  return false;
}

// The write stands first so that a document cut short by an error still reaches the disk; with the
// operands swapped it would be skipped.
bool TMarkupDocument::Finish(const std::string& file) { return WriteExportFile(file, out_) && !failed_; }

void TMarkupDocument::Fail(const std::string& message) {
  // Later errors are silent, so the user gets one message for a document.
  if (failed_) return;
  failed_ = true;
  ReportExportError(message);
}

bool TMarkupDocument::ReadTable(const std::string& text, TTableModel& table) const {
  const std::string name = Trim(RemoveChars(text, "()"));
  return ReadFileTable(table, ResolveMarkupFile(name, options_.BaseDir));
}

bool ExportMarkupFile(const std::string& source, const std::string& target, bool html) {
  std::string bytes;
  if (!ReadWholeFile(source, bytes)) {
    ReportTableFileBusy(source);
    return false;
  }
  return ExportMarkupText(source, bytes, target, html);
}

bool ExportMarkupText(const std::string& source, const std::string& text, const std::string& target, bool html) {
  TMarkupExportOptions options;
  const size_t slash = source.rfind('/');
  // The slash is kept: "/a/b/doc.txt" gives "/a/b/". A name without a slash leaves BaseDir empty.
  if (slash != std::string::npos) options.BaseDir = source.substr(0, slash + 1);
  const std::vector<std::string> lines = SplitLines(text);
  return html ? ExportMarkupToHtml(lines, target, options) : ExportMarkupToRtf(lines, target, options);
}
