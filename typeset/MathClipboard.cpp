/*
 * Moves formula text between the editor and the outside: clipboard tags are put on and stripped,
 * archives are read and written as lines, and a click height is mapped to its laid-out line. The
 * functions keep no state of their own; only the line lookup reads shared data, the lists held by
 * SpecRun(). The archive functions report failure by returning false with a translated reason that
 * names the file.
 */
#include "typeset/MathClipboard.h"

#include <algorithm>
#include <filesystem>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "typeset/SpecRunState.h"

namespace {

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// The first occurrence of tail ends the text.
bool FirstEndsText(const std::string& text, const std::string& tail) {
  // Only the first occurrence counts, so "a[/s]b[/s]" does not match "[/s]" and keeps both tags.
  const size_t at = text.find(tail);
  return at != std::string::npos && at + tail.size() == text.size();
}

}  // namespace

std::string FormulaClipboardText(const std::string& formula) { return "[s]" + formula + "[/s]"; }

std::string FormulaFromClipboardText(const std::string& clipboard, size_t limit) {
  // The limit counts the tags too and is applied first, so it may cut through the closing one:
  // with limit 8, "[s]abc[/s]" becomes "[s]abc[/", and the shorter tails below still reduce it to
  // "abc".
  std::string text = Trim(clipboard.substr(0, limit));
  // Longest first, and at most one head is removed.
  for (const char* head : {"[s]", "s]", "]"})
    if (StartsWith(text, head)) {
      text.erase(0, std::string(head).size());
      break;
    }
  bool cut = false;
  for (const char* tail : {"[/s]", "[/s", "[/"})
    if (FirstEndsText(text, tail)) {
      text.resize(text.size() - std::string(tail).size());
      cut = true;
      break;
    }
  // The empty check matters: on an empty text both find() and size() - 1 give npos, and pop_back()
  // would run on nothing.
  if (!cut && !text.empty() && text.find('[') == text.size() - 1) text.pop_back();
  return text;
}

bool ReadFormulaArchive(const std::string& file, std::vector<std::string>& formulas, std::string& reason) {
  if (!FileExists(file)) {
    reason = TranslateStr("Нет файла: ") + file;
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    reason = TranslateStr("Ошибка чтения файла ") + file;
    return false;
  }
  // A picture or a program chosen by mistake would fill the list with garbage lines.
  if (bytes.find('\0') != std::string::npos) {
    reason = TranslateStr("Файл не является текстовым архивом формул: ") + file;
    return false;
  }
  // Assigned only after every check has passed, so a failed read leaves the caller's list as it
  // was.
  formulas = SplitLines(bytes);
  return true;
}

bool WriteFormulaArchive(const std::string& file, const std::vector<std::string>& formulas, std::string& reason) {
  // A file the user made read-only is not replaced behind his back.
  std::error_code ec;
  const auto status = std::filesystem::status(ToFsPath(file), ec);
  // A file that does not exist yet is not a regular file, so it goes on to the write.
  if (!ec && std::filesystem::is_regular_file(status) &&
      (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
    reason = TranslateStr("Файл только для чтения: ") + file;
    return false;
  }
  std::string bytes;
  for (const std::string& f : formulas) bytes += f + "\r\n";
  if (WriteFileAtomic(file, bytes)) return true;
  reason = TranslateStr("Ошибка записи файла ") + file;
  return false;
}

bool SameFormulaText(const std::string& a, const std::string& b) { return LowerCaseRu(a) == LowerCaseRu(b); }

std::string ZoomWriteBackText(const std::string& target, const std::string& text) {
  if (target == ZoomFormula || target == ZoomTopTitle || target == ZoomBottomTitle) return Trim(text);
  return text;
}

bool ZoomedFormulaLine(int y, std::string& line) {
  const SpecRunState& run = SpecRun();
  // The three lists are read in parallel; the shortest count keeps i inside each.
  const int n = std::min({run.SpecFormulaLineTops.Count(), run.SpecFormulaLineBottoms.Count(),
                          run.SpecFormulaLineIndexes.Count()});
  for (int i = 0; i < n; ++i) {
    const int top = std::atoi(run.SpecFormulaLineTops[i].c_str());
    const int bottom = std::atoi(run.SpecFormulaLineBottoms[i].c_str());
    // Both edges belong to the line, so where two lines share an edge the earlier one wins.
    if (top > y || y > bottom) continue;
    const int index = std::atoi(run.SpecFormulaLineIndexes[i].c_str());
    // An index outside the output lines ends the search, and line stays untouched.
    if (index < 0 || index >= run.SpecOutputLines.Count()) return false;
    line = run.SpecOutputLines[index];
    return true;
  }
  return false;
}

std::string TakeZoomRaiseMark(std::string& run) {
  for (const char* mark : {"_up_", "_dn_"})
    if (StartsWith(run, mark)) {
      // Both marks are four characters long; a new mark of another length would need this count
      // changed.
      run.erase(0, 4);
      return mark;
    }
  return {};
}
