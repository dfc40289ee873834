/*
 * Checks a clipboard text before having its number written in words, and sorts a file's lines by
 * rebuilding the whole text in memory. The sort replaces the text in one change and records it as
 * one edit from the copy read beforehand.
 */
#include "editor/TextTools.h"

#include <algorithm>

#include "editor/EditOps.h"
#include "foundation/NumberSystems.h"
#include "foundation/TextHelpers.h"
#include "lists/ListOrder.h"

bool ClipboardNumberInWords(const std::string& clip, const std::string& lang, std::string& words) {
  // Measured before the line end is dropped: "5" with CR LF passes, a bare "12" does not.
  if (clip.size() < 3) return false;
  const std::string number = DropTrailingCRLF(clip);
  if (number.empty() || !IsDigits(number)) return false;
  std::string message;
  return NumberToWords(number, lang, words, message);
}

bool SortFileLines(TStrucRec& rec, bool descending) {
  const TPos size = rec.Pieces.Size();
  if (size == 0 || size > SortTextLimit) return false;
  AdvanceIndex(rec, 0);
  const std::string old = rec.Pieces.Read(0, size);
  const std::string end = EditorLineEnd(rec);
  std::vector<std::string> lines;
  for (std::int64_t n = 1; n <= rec.LineCount; ++n) {
    std::string line = GetLineTextChain(rec, n, true);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  if (lines.empty()) return false;
  // Lines that compare equal keep their file order; the reversal for descending turns that order
  // round too.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return CompareListText(a, b) < 0; });
  if (descending) std::reverse(lines.begin(), lines.end());
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? end : "");
  // The loop above puts line ends only between lines, so a final one is added back if the old text
  // had it.
  if (old.size() >= end.size() && old.compare(old.size() - end.size(), end.size(), end) == 0) text += end;
  ChangeText(rec, 0, size, text);
  AdvanceIndex(rec, 0);
  rec.PagesReady = false;
  // SelKind is 0 only while the edit is recorded and is restored before the selection is reset.
  const int kind = rec.SelKind;
  rec.SelKind = 0;
  RecordLinesEdit(rec, old, 1, static_cast<std::int64_t>(lines.size()), true);
  rec.SelKind = kind;
  ResetSelection(rec);
  return true;
}
