// The editing commands of the key interpreter (see EditKeys.h).
#include "editor/EditKeys.h"

#include <algorithm>
#include <limits>

#include "editor/ViewText.h"
#include "foundation/Messages.h"
#include "foundation/ParagraphJustify.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

// The selection kind of the last copy, which Paste takes over: 0 whole lines, 1 a running stream
// of characters, 2 a column block.
int PasteKind = 0;

namespace {

// Cell sizes serve as divisors and steps, so a zero in the record is raised to 1.
int Cw(const TStrucRec& rec) { return std::max(rec.CharWidth, 1); }
int Rh(const TStrucRec& rec) { return std::max(rec.RowHeight, 1); }

// Characters of the line without its line end; 0 for a line that does not exist.
TPos TextLength(const TStrucRec& rec, std::int64_t line) {
  TLineInfo info;
  if (!rec.Pieces.Line(line, info, false)) return 0;
  // Length counts the line end too: "abc" with "\r\n" has Length 5 and gives 3.
  return info.Length - static_cast<TPos>(info.LineEnd.size());
}

// The notice of an edit in a file that is not a text.
void BinaryNotice(const TStrucRec& rec) {
  if (rec.IsBinary) Ui().Status(TranslateStr("Идет процесс редактирования двоичного файла ..."));
}

// The line's text from the file's code page into Windows-1251.
std::string LineText1251(const TStrucRec& rec, std::int64_t line) {
  return DecodeFromFileCodePage(rec, GetLineTextChain(rec, line, true));
}

// The caret one row down at column 0, scrolling one line on the last row.
void CaretToNextRowStart(TStrucRec& rec) {
  rec.ViewShiftX = 0;
  rec.CaretX = 0;
  // On the bottom row the text scrolls and CaretY stays. The wrapped view scrolls by display rows,
  // the other one by lines, because each has its own top counter.
  if (CaretRow(rec) + 1 >= std::max(rec.ViewRows, 1)) {
    if (rec.ViewMode == 1) ++rec.TopRow;
    else ++rec.TopLine;
  } else {
    rec.CaretY += Rh(rec);
  }
}

// Puts the caret on the line at the text column (from 1), scrolling and shifting the TEX view so
// that it lies inside the window.
void PlaceTexCaret(TStrucRec& rec, std::int64_t line, TPos column, const TKeyView& view) {
  const int rows = std::max(rec.ViewRows, 1);
  if (line < rec.TopLine) rec.TopLine = std::max<std::int64_t>(1, line);
  if (line >= rec.TopLine + rows) rec.TopLine = line - rows + 1;
  rec.CaretY = static_cast<int>(line - rec.TopLine) * Rh(rec);
  const TPos cell = std::max<TPos>(0, column - 1);
  const int cw = Cw(rec);
  const TPos limit = std::max<TPos>(cw, view.PanelWidth - cw);
  rec.ViewShiftX = 0;
  // The shift is zero or negative and moves the text left just far enough. With cells of 8 and a
  // panel of 80 the limit is 72; column 21 lies at 160, so the shift is -88 and the caret stands
  // at 72. CaretTextPlace reverses this sum.
  if (cell * cw > limit) rec.ViewShiftX = -static_cast<int>(cell * cw - limit);
  rec.CaretX = static_cast<int>(cell * cw) + rec.ViewShiftX;
}

bool Enter(TStrucRec& rec, std::vector<TJumpMarker>& markers) {
  BinaryNotice(rec);
  std::int64_t line = 0;
  TPos column = 0;
  if (CaretRow(rec) >= std::max(rec.ViewRows, 1)) return false;
  if (!CaretTextPlace(rec, line, column)) {
    // Below the text Enter extends it as a typed character does: the lines down to the caret's
    // come first (a text without a byte has its first line), then the line break after it.
    if (!CaretPlaceOrBelow(rec, line, column) || line <= rec.LineCount) return false;
    if (rec.Pieces.Size() == 0) line = 1;
    AppendEmptyLines(rec, line - rec.LineCount);
  }
  const TPos len = TextLength(rec, line);
  // Past the line's text the split leaves the line as it is and only adds an empty line after it.
  const TPos at = std::min(column, len + 1);
  SplitLineAtColumn(rec, line, at);
  // From the line's end on, no characters move down, so the undo entry is one added line and not a
  // split. With 3 characters and the caret in column 8, the split is made at column 4.
  if (column > len) {
    const int kind = rec.SelKind;
    rec.SelKind = 0;
    RecordLinesEdit(rec, "", line + 1, 1, false);
    rec.SelKind = kind;
  } else {
    RecordCharEdit(rec, 0, line, column, false);
  }
  UpdateJumpMarkers(rec, markers, line, at, 1, 0);
  CaretToNextRowStart(rec);
  return true;
}

// Deletes the character at the column (joining the next line on the line end).
void DeleteCharAt(TStrucRec& rec, std::int64_t line, TPos column, std::vector<TJumpMarker>& markers) {
  const TPos len = TextLength(rec, line);
  // A column behind the last character stands for the line end, so deleting there joins the next
  // line.
  const bool join = column > len;
  if (join && line < rec.LineCount) {
    // The markers follow the join before it is made; the line is first filled to the column.
    if (column > len + 1) {
      std::string replaced;
      // The next line's text must arrive under the caret: with 3 characters and column 6, two
      // blanks fill columns 4 and 5.
      TypeTextAtColumn(rec, line, len + 1, std::string(static_cast<size_t>(column - 1 - len), ' '), replaced);
    }
    UpdateJumpMarkers(rec, markers, line, column, -1, column - 1);
  }
  std::string deleted;
  DeleteColumnRange(rec, line, column, column, deleted);
  // Nothing was removed, as can happen at the end of the last line, so there is nothing to undo
  // and no marker to shift.
  if (deleted.empty()) return;
  const bool lineEnd = deleted[0] == '\r' || deleted[0] == '\n';
  // Code 0 stands for a line break, as in Enter. The cast keeps bytes above 127 from turning into
  // negative codes.
  RecordCharEdit(rec, lineEnd ? 0 : static_cast<unsigned char>(deleted[0]), line, column, true);
  if (!lineEnd) UpdateJumpMarkers(rec, markers, line, column + 1, 0, -1);
}

bool Delete(TStrucRec& rec, std::vector<TJumpMarker>& markers) {
  std::int64_t line = 0;
  TPos column = 0;
  if (!CaretTextPlace(rec, line, column)) return false;
  rec.SelKind = 0;
  // DeleteCharAt reports nothing back, so the counts before and after tell whether the text
  // changed.
  const std::int64_t lines = rec.LineCount;
  const TPos chars = rec.CharCount;
  DeleteCharAt(rec, line, column, markers);
  return lines != rec.LineCount || chars != rec.CharCount;
}

bool Backspace(TStrucRec& rec, std::vector<TJumpMarker>& markers) {
  std::int64_t line = 0;
  TPos column = 0;
  // Column 1 is refused, so Backspace does not join a line to the one above. A continued row of a
  // wrapped line begins at a higher column and goes on.
  if (!CaretTextPlace(rec, line, column) || column <= 1) return false;
  rec.SelKind = 0;
  // With 3 characters, a caret in column 6 only moves left, while one in column 4 deletes the
  // character in column 3.
  if (column - 1 > TextLength(rec, line)) {
    // Only blanks stand before the caret: it moves left over them.
  } else {
    DeleteCharAt(rec, line, column - 1, markers);
  }
  const int cw = Cw(rec);
  if (rec.ViewMode == 1 && CaretCell(rec) == 0) {
    // At the start of a continued row the caret goes to the end of the row above.
    rec.CaretY = std::max(0, rec.CaretY - Rh(rec));
    const size_t r = static_cast<size_t>(CaretRow(rec));
    // The deleted character was the last of the row above, and the text behind it moves up into
    // its cell. The caret goes to that cell: a row of 40 characters gives cell 39.
    rec.CaretX = r < rec.BriefLines.size() ? (rec.BriefLines[r].RowLength - 1) * cw : 0;
  } else if (CaretCell(rec) == 0 && rec.ViewShiftX < 0) {
    // At the left edge of a shifted view the text moves one cell right instead of the caret, which
    // keeps the caret on the right column.
    rec.ViewShiftX = std::min(0, rec.ViewShiftX + cw);
  } else {
    rec.CaretX = std::max(0, rec.CaretX - cw);
  }
  return true;
}

bool CtrlY(TStrucRec& rec, std::vector<TJumpMarker>& markers) {
  BinaryNotice(rec);
  std::int64_t line = 0;
  TPos column = 0;
  if (!CaretTextPlace(rec, line, column)) return false;
  if (rec.ViewMode == 1) {
    const Tbrif& b = rec.BriefLines[static_cast<size_t>(CaretRow(rec))];
    // The first row of a wrapped line does not meet this test, so Ctrl+Y there removes the whole
    // line.
    if (b.Column > 0 || b.SubRow != 0) {
      // A wrapped row of a longer line: only its characters go.
      const TPos first = b.Column + 1;
      // The row is cut off at the line's text so that the line break survives: Column 8, RowLength
      // 6 and 12 characters give columns 9 to 12, and markers behind them move back by 4.
      const TPos last = std::min<TPos>(b.Column + b.RowLength, TextLength(rec, line));
      if (last < first) return false;
      std::string text;
      CopyRangeText(rec, line, first, line, last, false, false, text);
      DeleteTextRange(rec, line, first, line, last);
      const int kind = rec.SelKind;
      rec.SelKind = 0;
      RecordTextEdit(rec, text, line, first, true, last);
      rec.SelKind = kind;
      UpdateJumpMarkers(rec, markers, line, last + 1, 0, -(last - first + 1));
      return true;
    }
  }
  // The text is fetched before the deletion because the undo entry has to hold it.
  const std::string text = GetLineTextChain(rec, line, false);
  DeleteTextRange(rec, line, 0, line, 0);
  RecordTextEdit(rec, text, line, 0, true, 0);
  UpdateJumpMarkers(rec, markers, line - 1, 0, -1, 0);
  return true;
}

// The selection's columns as the range operations take them: whole lines from 0 to 0.
void SelectionRange(const TStrucRec& rec, TPos& firstCol, TPos& lastCol) {
  firstCol = rec.SelKind == 0 ? 0 : rec.SelFirstCol;
  lastCol = rec.SelKind == 0 ? 0 : rec.SelLastCol;
}

bool CopySelection(TStrucRec& rec) {
  PasteKind = rec.SelKind;
  if (rec.SelFirstLine == 0) return false;
  TPos first = 0, last = 0;
  SelectionRange(rec, first, last);
  std::string text;
  if (!CopyRangeText(rec, rec.SelFirstLine, first, rec.SelLastLine, last, rec.SelKind == 2, false, text)) return false;
  PutFileTextOnClipboard(rec, text);
  return true;
}

bool Cut(TStrucRec& rec, std::vector<TJumpMarker>& markers, const TKeyView& view) {
  BinaryNotice(rec);
  if (rec.SelFirstLine == 0) return false;
  TPos first = 0, last = 0;
  SelectionRange(rec, first, last);
  std::string text;
  // The copy comes first: if it fails, Cut ends with the text and the clipboard unchanged.
  if (!CopyRangeText(rec, rec.SelFirstLine, first, rec.SelLastLine, last, rec.SelKind == 2, false, text)) return false;
  const std::int64_t selFirst = rec.SelFirstLine, selLast = rec.SelLastLine;
  // The caret's line is worked out now, since the deletion and the scrolling below change what
  // TopLine and the row mean.
  const std::int64_t caretLine = rec.TopLine + CaretRow(rec);
  if (rec.SelKind == 2) {
    for (std::int64_t n = selFirst; n <= selLast; ++n) {
      std::string deleted;
      DeleteColumnRange(rec, n, rec.SelFirstCol, rec.SelLastCol, deleted);
      // A short line may lose less than the block's width, so markers follow the number of
      // characters really deleted. A block from column 5 that takes 2 characters moves the markers
      // from column 7 on by -2.
      if (!deleted.empty())
        UpdateJumpMarkers(rec, markers, n, rec.SelFirstCol + static_cast<TPos>(deleted.size()), 0,
                          -static_cast<TPos>(deleted.size()));
    }
  } else {
    const std::int64_t linesBefore = rec.LineCount;
    DeleteTextRange(rec, selFirst, first, selLast, last);
    // Counted from the text itself, because a stream within one line can also take that line's
    // break with it.
    const std::int64_t removed = linesBefore - rec.LineCount;
    if (rec.SelKind == 0) {
      UpdateJumpMarkers(rec, markers, selFirst - 1, 0, -removed, 0);
    } else if (selLast > selFirst) {
      // The rest of the last line joined the first line's head at the stream's first column.
      const TPos from = std::max<TPos>(first, 1);
      const TPos end = last <= 0 ? std::numeric_limits<TPos>::max() : last + 1;
      MoveJumpMarkersOverStream(rec, markers, selFirst, from, selLast, end, -removed, from);
    } else if (removed > 0) {
      UpdateJumpMarkers(rec, markers, selFirst, first, -removed, 0);
    } else {
      // Columns 4 to 6 gone means that markers from column 7 on move by -3.
      UpdateJumpMarkers(rec, markers, selFirst, last + 1, 0, -(last - first + 1));
    }
  }
  // The entry is made while the record still holds the selection, so ResetSelection has to stay
  // below it.
  RecordSelectionEdit(rec, text, true);
  if (rec.ViewMode == 0) {
    if (rec.SelKind == 2) {
      PlaceTexCaret(rec, caretLine, rec.SelFirstCol, view);
    } else {
      const std::int64_t removed = rec.SelKind == 0 ? selLast - selFirst + 1 : selLast - selFirst;
      if (caretLine == selLast + 1 && removed > 0) rec.CaretY = std::max(0, rec.CaretY - static_cast<int>(removed) * Rh(rec));
      // A window that began inside or below the cut would show other text, so it is set to the
      // line above the cut and then held within the lines that remain.
      if (rec.TopLine >= selFirst) rec.TopLine = std::max<std::int64_t>(1, selFirst - 1);
      rec.TopLine = std::min<std::int64_t>(rec.TopLine, std::max<std::int64_t>(1, rec.LineCount));
    }
  } else {
    if (rec.LineCount <= 1) rec.TopRow = 1;
    rec.CaretX = rec.CaretY = 0;
  }
  ResetSelection(rec);
  PutFileTextOnClipboard(rec, text);
  return true;
}

bool Paste(TStrucRec& rec, std::vector<TJumpMarker>& markers, const TKeyView& view) {
  rec.SelKind = PasteKind;
  BinaryNotice(rec);
  // The clipboard's characters as the file's bytes (refused, with a message, when the file's code
  // page lacks one).
  std::string clip;
  if (!ClipboardTextForFile(rec, clip) || clip.empty()) return false;
  std::int64_t line = 0;
  TPos column = 1;
  (void)CaretPlaceOrBelow(rec, line, column);
  const bool atWindowStart = CaretCell(rec) == 0 && rec.ViewShiftX == 0;
  if (rec.SelKind == 0 && !atWindowStart) rec.SelKind = 1;
  // Past the end of the file the missing empty lines come first, in the paste's undo entry.
  AppendEmptyLines(rec, line - rec.LineCount - (rec.SelKind == 1 ? 0 : 1));
  if (rec.SelKind == 0) column = 1;
  rec.InsertMode = true;
  // Splits the clipboard at "\r\n", a lone "\r" or a lone "\n". A break at the very end starts no
  // further line, so "a\r\nb\r\n" gives two. There is at least one element, which the uses of
  // lines[0] below rely on.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < clip.size(); ++i) {
      if (clip[i] == '\r' && i + 1 < clip.size() && clip[i + 1] == '\n') continue;
      if (clip[i] == '\r' || clip[i] == '\n') out.emplace_back();
      else out.back() += clip[i];
    }
    if (out.size() > 1 && out.back().empty()) out.pop_back();
    return out;
  }();
  // Kept because after the paste column stands for the last pasted column, while the undo entry
  // and the markers need the place where it began.
  const TPos startCol = column;
  const std::int64_t linesBefore = rec.LineCount;
  const int added = PasteClipboardText(rec, line, column);
  if (rec.SelKind == 0) {
    RecordTextEdit(rec, clip, line, 0, false, 0);
    UpdateJumpMarkers(rec, markers, line - 1, 0, rec.LineCount - linesBefore, 0);
    if (rec.ViewMode == 0) PlaceTexCaret(rec, line + added, 1, view);
  } else {
    const std::int64_t lastLine = rec.SelKind == 1 ? line + added : line + static_cast<std::int64_t>(lines.size()) - 1;
    rec.SelFirstLine = line;
    rec.SelLastLine = lastLine;
    rec.SelFirstCol = startCol;
    // Within one line the end follows from the length: "abc" at column 5 ends at column 7.
    rec.SelLastCol = rec.SelKind == 1 ? (added == 0 ? startCol + static_cast<TPos>(lines[0].size()) - 1 : column)
                                      : startCol + static_cast<TPos>(lines[0].size()) - 1;
    RecordSelectionEdit(rec, clip, false);
    ResetSelection(rec);
    if (rec.SelKind == 1 && added > 0) {
      // The rest of the caret line now follows the last pasted line.
      MoveJumpMarkersOverStream(rec, markers, line, startCol, line, startCol, added, column + 1);
    } else if (rec.SelKind == 1) {
      UpdateJumpMarkers(rec, markers, line, startCol, 0, static_cast<TPos>(lines[0].size()));
    } else {
      // Each line shifts its markers by the width of its own piece. Lines that the paste itself
      // added at the end are left out, since no marker can stand there yet.
      for (std::int64_t n = line; n <= lastLine && n <= linesBefore; ++n)
        UpdateJumpMarkers(rec, markers, n, startCol, 0, static_cast<TPos>(lines[static_cast<size_t>(n - line)].size()));
    }
    if (rec.ViewMode == 0) {
      if (rec.SelKind == 1)
        PlaceTexCaret(rec, lastLine, added == 0 ? startCol + static_cast<TPos>(lines[0].size()) : column + 1, view);
      else
        PlaceTexCaret(rec, line, startCol + static_cast<TPos>(lines[0].size()), view);
    }
    InsertPlainStyleCodes(rec, line, startCol, static_cast<TPos>(lines[0].size()));
  }
  return true;
}

bool AddMarker(TStrucRec& rec, std::vector<TJumpMarker>& markers) {
  std::int64_t line = 0;
  TPos column = 0;
  if (!CaretTextPlace(rec, line, column)) return false;
  TJumpMarker m{line, column, JumpMarkerItem(line, column, LineText1251(rec, line))};
  // A marker already listed is not added again, and then the oldest one stays too.
  for (const auto& x : markers)
    if (x.Item == m.Item) return false;
  // Markers are appended at the back, so the first is the oldest and makes room when the list is
  // full.
  if (markers.size() >= MaxJumpMarkers) markers.erase(markers.begin());
  markers.push_back(std::move(m));
  return true;
}

bool RemoveMarker(TStrucRec& rec, std::vector<TJumpMarker>& markers) {
  std::int64_t line = 0;
  TPos column = 0;
  if (!CaretTextPlace(rec, line, column)) return false;
  for (auto it = markers.begin(); it != markers.end(); ++it) {
    // Compared by place and not by Item, whose text comes from the line as it was when the marker
    // was made.
    if (it->Line == line && it->Column == column) {
      markers.erase(it);
      return true;
    }
  }
  return false;
}

// The position (from 1) of a "-" standing as a word between blanks, 0 when there is none.
int DashWordPos(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '-') continue;
    // The ends of the string count as blanks. In "a-b - c" the first dash is passed over and the
    // result is 5.
    const bool left = i == 0 || s[i - 1] == ' ';
    const bool right = i + 1 == s.size() || s[i + 1] == ' ';
    if (left && right) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool SetTemplate(TStrucRec& rec) {
  if (rec.ViewMode != 0) return false;
  const std::int64_t line = rec.SelFirstLine != 0 ? rec.SelFirstLine : rec.TopLine + CaretRow(rec);
  const std::string s = LineText1251(rec, line);
  // An empty line stores width 0 here, which Justify takes as no parameters set.
  rec.JustifyWidth = static_cast<int>(s.size());
  rec.JustifyIndent = rec.JustifyMarkerIndent = rec.JustifyHangShift = rec.JustifyMarkerLength = 0;
  if (s.empty()) return false;
  const size_t nb = s.find_first_not_of(' ');
  // Counts from 1. A line of blanks alone gives a position behind its end, so no list marker is
  // looked for and the whole length becomes the indent.
  const int p = nb == std::string::npos ? static_cast<int>(s.size()) + 1 : static_cast<int>(nb) + 1;
  int kind = 0;
  const int length = p <= static_cast<int>(s.size()) ? ParseListMarker(s, p, kind) : 0;
  JustifyMarkerKind = kind;
  JustifyServices.MarkerKind = kind;
  rec.JustifyMarkerLength = length;
  if (length == 0) {
    rec.JustifyIndent = p - 1;
    return true;
  }
  const size_t first = s.find('-');
  // A dash standing as a word wins over an earlier hyphen inside a word, because its position is
  // the greater one. With the marker at 3 and the dash at 10 the shift is 7; a dash that is itself
  // the marker gives none.
  const int q = std::max(DashWordPos(s), first == std::string::npos ? 0 : static_cast<int>(first) + 1);
  if (q != 0 && q != p) rec.JustifyHangShift = q - p;
  rec.JustifyMarkerIndent = p - 1;
  // The blanks behind the marker count towards its length, so that indent plus length leads to the
  // text: a marker of 2 characters at column 3 with one blank gives length 3, and the text starts
  // at column 6.
  for (size_t i = static_cast<size_t>(p - 1 + length); i < s.size() && s[i] == ' '; ++i) ++rec.JustifyMarkerLength;
  return true;
}

TEditResult Justify(TStrucRec& rec, bool hyphenate) {
  TEditResult r;
  if (rec.ViewMode != 0) return r;
  std::int64_t line = 0;
  TPos column = 0;
  if (!CaretTextPlace(rec, line, column)) return r;
  if (rec.JustifyWidth == 0) {
    r.Warning = TranslateStr("Не заданы параметры переноса строк");
    return r;
  }
  const std::int64_t start = rec.SelFirstLine != 0 ? rec.SelFirstLine : line;
  rec.JustifyHyphenate = hyphenate;
  std::int64_t lines = 0;
  std::string oldText;
  // On success start, lines and oldText describe the replaced paragraph, which is what the undo
  // entry below needs. A failure leaves Applied false.
  if (!JustifyParagraph(rec, start, lines, oldText)) return r;
  rec.SelKind = 0;
  RecordLinesEdit(rec, oldText, start, lines, true);
  rec.SelFirstLine = 0;
  rec.SelLastLine = 0;
  r.Applied = true;
  return r;
}

}  // namespace

bool CaretTextPlace(TStrucRec& rec, std::int64_t& line, TPos& column) {
  TPos rowFirstColumn = 1;
  return CaretTextPlace(rec, line, column, rowFirstColumn);
}

bool CaretTextPlace(TStrucRec& rec, std::int64_t& line, TPos& column, TPos& rowFirstColumn) {
  line = 0;
  column = 0;
  rowFirstColumn = 1;
  if (rec.Pieces.Size() == 0 && rec.LineCount == 0) return false;
  if (rec.ViewMode == 0) {
    line = rec.TopLine + CaretRow(rec);
    // ViewShiftX is zero or negative, so subtracting it adds the hidden part: caret 72, shift -88
    // and cells of 8 give column 21. The index is then advanced until the line is known or the
    // file is fully indexed; before that LineCount may be too low to judge by.
    column = (rec.CaretX - rec.ViewShiftX) / Cw(rec) + 1;
    while (!rec.Pieces.Indexed() && rec.LineCount < line) AdvanceIndex(rec, 1 << 20);
    return line >= 1 && line <= rec.LineCount;
  }
  if (rec.ViewMode == 1) {
    while (!rec.Pieces.Indexed() && rec.RowCount < rec.TopRow + std::max(rec.ViewRows, 1) + 1) AdvanceIndex(rec, 1 << 20);
    // The screen rows are rebuilt from TopRow first, so the caret's row is looked up in the
    // current text.
    BuildBriefLines(rec, rec.TopRow, true);
    const size_t r = static_cast<size_t>(CaretRow(rec));
    if (r >= rec.BriefLines.size() || rec.BriefLines[r].LineNum <= 0) return false;
    line = rec.BriefLines[r].LineNum;
    // Column counts from 0: a row with Column 8 starts at column 9, and caret cell 3 on it is
    // column 12.
    rowFirstColumn = rec.BriefLines[r].Column + 1;
    column = rowFirstColumn + CaretCell(rec);
    return true;
  }
  return false;
}

bool CaretPlaceOrBelow(TStrucRec& rec, std::int64_t& line, TPos& column) {
  if (CaretTextPlace(rec, line, column)) return true;
  // True from here on does not mean that the line exists. Callers compare it with LineCount and
  // add the missing lines.
  if (rec.ViewMode == 0) {
    line = rec.TopLine + CaretRow(rec);
    column = (rec.CaretX - rec.ViewShiftX) / Cw(rec) + 1;
    return line >= 1;
  }
  line = WrappedRowLine(rec, CaretRow(rec));
  column = CaretCell(rec) + 1;
  return line >= 1;
}

void AppendEmptyLines(TStrucRec& rec, std::int64_t count) {
  if (count <= 0 || rec.Pieces.Size() == 0) return;
  // LineCount is read anew in each round, so every empty line goes behind the one just added.
  for (std::int64_t k = 0; k < count; ++k) InsertTextAt(rec, rec.LineCount + 1, false, "");
}

bool IsEditCommand(KeyCommand c) {
  // These are the commands that RunEditKey handles, including some that leave the text alone, such
  // as copying; a new one has to be added in both switches.
  switch (c) {
    case KeyCommand::Insert:
    case KeyCommand::Enter:
    case KeyCommand::Delete:
    case KeyCommand::Backspace:
    case KeyCommand::CtrlY:
    case KeyCommand::CtrlIns:
    case KeyCommand::ShiftIns:
    case KeyCommand::ShiftDel:
    case KeyCommand::AltIns:
    case KeyCommand::AltDel:
    case KeyCommand::ShiftF7:
    case KeyCommand::CtrlF8F9:
      return true;
    default:
      return false;
  }
}

TEditResult RunEditKey(TStrucRec& rec, KeyCommand c, int key, std::vector<TJumpMarker>& markers, const TKeyView& view) {
  TEditResult r;
  if (rec.ViewMode > 1) return r;
  switch (c) {
    case KeyCommand::Insert:
      rec.InsertMode = !rec.InsertMode;
      r.Applied = true;
      break;
    case KeyCommand::Enter:
      r.Applied = Enter(rec, markers);
      break;
    case KeyCommand::Delete:
      r.Applied = rec.SelFirstLine != 0 ? Cut(rec, markers, view) : Delete(rec, markers);
      break;
    case KeyCommand::Backspace:
      // With a selection Backspace cuts it as Del does.
      r.Applied = rec.SelFirstLine != 0 ? Cut(rec, markers, view) : Backspace(rec, markers);
      break;
    case KeyCommand::CtrlY:
      r.Applied = CtrlY(rec, markers);
      break;
    case KeyCommand::CtrlIns:
      // Copying leaves Applied false, as does taking the template below: neither edits the text.
      CopySelection(rec);
      break;
    case KeyCommand::ShiftIns:
      r.Applied = Paste(rec, markers, view);
      break;
    case KeyCommand::ShiftDel:
      r.Applied = Cut(rec, markers, view);
      break;
    case KeyCommand::AltIns:
      r.Applied = AddMarker(rec, markers);
      break;
    case KeyCommand::AltDel:
      r.Applied = RemoveMarker(rec, markers);
      break;
    case KeyCommand::ShiftF7:
      SetTemplate(rec);
      break;
    case KeyCommand::CtrlF8F9:
      // Two keys share this command, and F9 is the one that hyphenates.
      return Justify(rec, key == VkF9);
    default:
      break;
  }
  return r;
}

std::string SelectAllText(TStrucRec& rec) {
  ResetSelection(rec);
  // Whole lines: copying and cutting then take the range 0 to 0 from SelectionRange and do not use
  // the columns set below.
  rec.SelKind = 0;
  rec.SelFirstLine = 1;
  rec.SelLastLine = rec.LineCount;
  rec.SelFirstCol = 1;
  TLineInfo info;
  rec.SelLastCol = rec.Pieces.Line(rec.LineCount, info, false) ? info.Length : 0;
  if (rec.ViewMode == 1)
    for (auto& b : rec.BriefLines)
      if (b.LineNum > 0) {
        b.SelFrom = 1;
        b.SelTo = -1;
      }
  if (rec.ViewMode == 2) return {};
  return SelectionSizeText(rec.CharCount, rec.LineCount);
}

bool ParseJumpMarkerItem(const std::string& item, std::int64_t& line, TPos& column) {
  const size_t a = item.find(':');
  const size_t b = a == std::string::npos ? a : item.find(':', a + 1);
  if (b == std::string::npos) return false;
  // stoll throws on text that is no number and on one too large. The outputs may already be
  // changed when the result is false.
  try {
    line = std::stoll(item.substr(0, a));
    column = std::stoll(item.substr(a + 1, b - a - 1));
  } catch (...) {
    return false;
  }
  return line > 0 && column > 0;
}
