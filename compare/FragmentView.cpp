/*
 * Lays out pairs of lines as two word-wrapped windows and moves the page over the grid of pairs.
 * The position is a grid row plus the next word of each side, all kept in the state passed in; the
 * word grid holds the words of one grid row and must be rebuilt when the row changes. Drawing
 * leaves the position past the page and saves its top, so moves from the page shown restore the
 * top first, then scroll and draw. Counting, scrolling and drawing share one wrapping routine and
 * therefore break lines at the same words.
 */
#include "compare/FragmentView.h"

#include <algorithm>
#include <cstdio>

#include "editor/ViewText.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

TFragState FragRec;

namespace {

constexpr int LabelCol = 3;   // the line label, relative to a window's start
constexpr int WordsCol = 10;  // the words

// With a width of 20 the F1 words take columns 10 to 29, column 30 is left for the ">" of a cut
// word, and the F2 window starts at 31.
int WindowStart(const TFragState& fr, int side) { return side == 1 ? 0 : fr.ColumnWidth + 11; }

int Len(const std::string& s) { return static_cast<int>(s.size()); }

// A word that is wider than a window (with its delimiter unless it ends the line).
bool IsCut(const TFragState& fr, int side, int i) {
  // The last word has no delimiter after it, so it may fill the window exactly; any other word of
  // that length counts as cut.
  const bool last = i == fr.WordCount(side) - 1;
  return Len(fr.Word(side, i)) + (last ? 0 : Len(fr.WordDelimiter)) > fr.ColumnWidth;
}

// Wrapping runs again for each count, scroll and draw, so the flag limits the message to the first
// long word met.
void NoticeLongWord(TFragState& fr, int side) {
  if (!fr.FirstLong) return;
  fr.FirstLong = false;
  ShowMsg(TranslateStr("Длинная лексема в файле ") + std::to_string(side) + "; " + "\r\n" +
              TranslateStr("просмотр - прогон курсора") + "\r\n" + TranslateStr("в направлении  '>'  или  '<' "),
          4);
}

// The index after the words of side that fit into one screen row from first (last: the last
// word to take). A word that does not fit ends the row, unless it is the row's first word: that
// one takes the row alone.
int RowEnd(TFragState& fr, int side, int first, int last) {
  // Each word is charged with its delimiter, the last one too. With width 20, words of 9, 9 and 3
  // characters need 10, 10 and 4: the first two fill the row and the third starts the next. For
  // first <= last the result is at least first + 1, which the loops that walk a line row by row
  // rely on to end.
  int used = 0, i = first;
  const int d = Len(fr.WordDelimiter);
  while (i <= last) {
    const int need = Len(fr.Word(side, i)) + d;
    if (used + need <= fr.ColumnWidth) {
      used += need;
      ++i;
      continue;
    }
    if (i == first) {
      if (IsCut(fr, side, i)) NoticeLongWord(fr, side);
      ++i;
    }
    break;
  }
  return i;
}

// A grid row is finished when both sides have no words left; the shorter side waits with its next
// word at its count.
bool Done(const TFragState& fr) { return fr.NextWord1 >= fr.WordCount1 && fr.NextWord2 >= fr.WordCount2; }

void BuildRow(TFragState& fr, bool mark) {
  const TFragRow& r = fr.Grid[static_cast<size_t>(fr.Row)];
  BuildFragmentWords(fr, r.Line1, r.Line2, mark);
}

// Pads with zeros to six digits, so 12 becomes "000012" in columns 3 to 8. A longer number is not
// cut.
std::string LabelOf(std::int64_t line) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6lld", static_cast<long long>(line));
  return buf;
}

// The ink of the words of a side for the grid row's mark; Dif per word where the row has none.
FragInk MarkInk(const TFragState& fr, const std::string& mark, int side) {
  // The whole mark "*" gives both sides one ink. Otherwise "*1" and "*2" each put their own side
  // in F1, and a side not named while the other is gets Dif.
  if (mark == "*") return fr.Options.SameLevels ? FragInk::F1 : FragInk::Dif;
  const bool one = mark.find("*1") != std::string::npos, two = mark.find("*2") != std::string::npos;
  if (one || two) return (side == 1 && one) || (side == 2 && two) ? FragInk::F1 : FragInk::Dif;
  return FragInk::F2;
}

// One screen row of one window: the words from first to last that fit; the next word to draw.
int DrawFragmentWindowRow(TFragState& fr, int first, int last, int side, int screenRow, std::int64_t line) {
  std::vector<TFragScreenRow>& screen = side == 1 ? fr.Screen1 : fr.Screen2;
  // The screen image is started anew at the top row, so rows must be drawn from 0 downwards; the
  // search for the line above reads the rows already filled.
  if (screenRow == 0) screen.assign(static_cast<size_t>(fr.ViewRows + 1), TFragScreenRow{});
  std::vector<TFragCell>& cells = fr.Page[static_cast<size_t>(screenRow)];
  const int x0 = WindowStart(fr, side);
  cells.push_back({x0, "  :", FragInk::Sin});
  // The label goes on the first screen row of a line; wrapped rows get six blanks in its place.
  const bool firstRowOfLine = first == 0;
  const std::string label = line > 0 && firstRowOfLine ? LabelOf(line) : std::string(6, ' ');
  const size_t labelCell = cells.size();
  cells.push_back({x0 + LabelCol, label, FragInk::F2});
  TFragScreenRow& image = screen[static_cast<size_t>(screenRow)];
  // The line this screen row belongs to: its own, else the nearest one above, else the top's.
  image.Line = line > 0 ? line : -1;
  for (int k = screenRow - 1; image.Line < 0 && k >= 0; --k) image.Line = screen[static_cast<size_t>(k)].Line;
  if (image.Line < 0) image.Line = side == 1 ? fr.TopLine1 : fr.TopLine2;
  // This side is used up while the other still wraps: the row stays empty and the unchanged index
  // keeps the side finished.
  if (first > last) return first;

  const TFragRow& row = fr.Grid[static_cast<size_t>(fr.Row)];
  const FragInk rowInk = MarkInk(fr, row.Mark, side);
  const bool plainRow = row.Mark.empty();
  const std::int64_t other = side == 1 ? row.Line2 : row.Line1;
  const std::string& key = fr.Word(side, 0);
  // An empty line facing no line yields two equal empty words, which the comparison by words
  // leaves unmarked. This flag gives that line the difference ink all the same.
  const bool lonelyEmpty = plainRow && firstRowOfLine && line > 0 && other <= 0 && fr.WordCount(side) == 1 &&
                           key.empty() && !fr.Options.IgnoreEmpty;
  bool anyDif = rowInk != FragInk::F2;
  // View mode 5: the label shows whether the side's line holds a marked word.
  bool markedLine = false;
  // All words of the line are checked, not just those on this screen row, so the label on the
  // first row also reports a mark that wraps further down.
  for (int i = 0; i < fr.WordCount(side); ++i) {
    const TFragWordRow& w = fr.WordGrid[static_cast<size_t>(i)];
    markedLine = markedLine || !(side == 1 ? w.Mark1 : w.Mark2).empty();
  }
  const int end = RowEnd(fr, side, first, last);
  int x = x0 + WordsCol;
  const int textStart = x;
  // Copies drawn text into the row's image, which the caret's position lookup reads. Columns are
  // counted from the first word, gaps are filled with blanks, and characters outside the window's
  // width are dropped.
  auto store = [&](int col, const std::string& text) {
    for (size_t c = 0; c < text.size(); ++c) {
      const int at = col - textStart + static_cast<int>(c);
      if (at < 0 || at >= fr.ColumnWidth) continue;
      if (Len(image.Text) <= at) image.Text.resize(static_cast<size_t>(at + 1), ' ');
      image.Text[static_cast<size_t>(at)] = text[c];
    }
  };
  const bool search = fr.ViewMode == 5;
  for (int i = first; i < end; ++i) {
    const std::string& word = fr.Word(side, i);
    const TFragWordRow& wr = fr.WordGrid[static_cast<size_t>(i)];
    const std::string& wordMark = side == 1 ? wr.Mark1 : wr.Mark2;
    FragInk ink = rowInk;
    if (plainRow) ink = wordMark == "*" || lonelyEmpty ? FragInk::Dif : FragInk::F2;
    if (search) {
      // The fragment and its occurrences in ClrF1, the rest in ClrF2.
      ink = wordMark.empty() ? FragInk::F2 : FragInk::F1;
    }
    anyDif = anyDif || ink == FragInk::Dif;
    if (i > first) {
      cells.push_back({x, fr.WordDelimiter, FragInk::F2});
      store(x, fr.WordDelimiter);
      x += Len(fr.WordDelimiter);
    }
    const bool lastWord = i == fr.WordCount(side) - 1;
    if (word.empty() && lastWord) {
      // An empty last word: "_" over the delimiter before it (at the start when it is alone),
      // the delimiter itself when trailing blanks are ignored or the side has no line.
      const std::string shown = fr.Options.IgnoreTrailing || line <= 0 ? fr.WordDelimiter : "_";
      // For the key "ab " in the F1 window, "ab" takes columns 10 and 11 and the delimiter 12, so
      // x is 13 and the sign goes back to column 12.
      const int at = i > first ? x - Len(fr.WordDelimiter) : x;
      cells.push_back({at, shown, ink});
      store(at, shown);
      continue;
    }
    // A cut word never fits beside another, so it stands alone at the start of the words and its
    // ">" lands just past the window's width. That sign is not stored in the image, as it is no
    // character of the line.
    if (IsCut(fr, side, i)) {
      const std::string part = word.substr(0, static_cast<size_t>(fr.ColumnWidth));
      fr.LongLines.push_back({word, 1, x, screenRow, ink, side});
      cells.push_back({x, part, ink});
      store(x, part);
      cells.push_back({x + Len(part), ">", FragInk::Spc});
      x += Len(part);
      continue;
    }
    // The test against "*" is needed for a word of one character, where the mark for the whole
    // word is as long as a mask.
    if (search && wordMark.size() == word.size() && wordMark != "*") {
      // A word marked in part: its marked characters in ClrF1, the others in ClrF2.
      for (size_t c = 0; c < word.size(); ++c)
        cells.push_back({x + static_cast<int>(c), word.substr(c, 1), wordMark[c] == '1' ? FragInk::F1 : FragInk::F2});
    } else {
      cells.push_back({x, word, ink});
    }
    store(x, word);
    x += Len(word);
  }
  if (search) {
    cells[labelCell].Ink = markedLine ? FragInk::F1 : FragInk::F2;
    return end;
  }
  if (anyDif) {
    const FragInk labelInk = plainRow ? FragInk::Dif : rowInk;
    cells[labelCell].Ink = labelInk;
    // A plain row pairs lines of one number: the F2 window shows it at the F1 label as well.
    const bool emptyLine1 = fr.WordCount1 == 1 && fr.Word(1, 0).empty();
    // F1 was drawn first and its label takes its ink from F1's words alone. With "a" against "a b"
    // the F1 side shows no difference, so the label is drawn again here once F2's extra word is
    // found.
    if (plainRow && side == 2 && row.Line1 > 0 && firstRowOfLine && !emptyLine1 && line > 0)
      cells.push_back({WindowStart(fr, 1) + LabelCol, label, FragInk::Dif});
  }
  return end;
}

}  // namespace

// Blanks are not merged: "a  b" gives "a", "" and "b", and a trailing blank gives an empty last
// word. Joining the words with single blanks restores the key, so character offsets can be
// recomputed from word lengths.
std::vector<std::string> FragmentWords(const std::string& key) {
  std::vector<std::string> words;
  size_t at = 0;
  for (;;) {
    const size_t b = key.find(' ', at);
    words.push_back(key.substr(at, b == std::string::npos ? std::string::npos : b - at));
    if (b == std::string::npos) break;
    at = b + 1;
  }
  return words;
}

TFragPosition FragmentPositionAt(const TFragState& fr, std::int64_t lineCount1, std::int64_t lineCount2,
                                 const std::string& codePage, int col, int row) {
  TFragPosition pos;
  // Columns between the two word areas fall to side 1 and are then rejected, because their offset
  // reaches the column width.
  const int side = col >= WindowStart(fr, 2) + WordsCol ? 2 : 1;
  const int at = col - WindowStart(fr, side) - WordsCol;
  const std::vector<TFragScreenRow>& screen = side == 1 ? fr.Screen1 : fr.Screen2;
  if (at < 0 || at >= fr.ColumnWidth || row < 0 || row >= static_cast<int>(screen.size())) return pos;
  const TFragScreenRow& r = screen[static_cast<size_t>(row)];
  if (r.Line <= 0 || at >= Len(r.Text)) return pos;
  pos.Char = CharCodeText(codePage, static_cast<unsigned char>(r.Text[static_cast<size_t>(at)]));
  char buf[64];
  std::snprintf(buf, sizeof buf, "  %.6lld : %.6lld", static_cast<long long>(side == 1 ? lineCount1 : lineCount2),
                static_cast<long long>(r.Line));
  pos.Place = buf;
  return pos;
}

// A view of 80 characters gives (80 - 24) / 2 = 28: the F2 words then take columns 49 to 76 and a
// ">" column 77. The lower bound of 1 keeps the width usable in a very narrow view.
int FragColumnWidthOf(int viewChars) { return std::max(1, (viewChars - 24) / 2); }

void BuildFragmentWords(TFragState& fr, std::int64_t line1, std::int64_t line2, bool mark) {
  auto key = [&](int side, std::int64_t line) {
    std::string k = line > 0 && fr.LineKey ? fr.LineKey(side, line) : std::string();
    return k;
  };
  const std::vector<std::string> w1 = FragmentWords(key(1, line1)), w2 = FragmentWords(key(2, line2));
  fr.WordCount1 = static_cast<int>(w1.size());
  fr.WordCount2 = static_cast<int>(w2.size());
  const size_t n = std::max(w1.size(), w2.size());
  // The grid is as long as the longer side; the missing words of the shorter one stay empty, so
  // loops over a side must stop at its own word count.
  fr.WordGrid.assign(n, TFragWordRow{});
  for (size_t i = 0; i < n; ++i) {
    TFragWordRow& r = fr.WordGrid[i];
    if (i < w1.size()) r.Word1 = w1[i];
    if (i < w2.size()) r.Word2 = w2[i];
    if (!mark || fr.ViewMode != 4) continue;
    if (r.Word1 != r.Word2) r.Mark1 = r.Mark2 = "*";
    // An extra empty word of F2 equals the missing word of F1, so the comparison above does not
    // catch it: "a" against "a " is marked here.
    if (i >= w1.size()) r.Mark2 = "*";
  }
  if (fr.ViewMode != 5 || !fr.LineMarks) return;
  // The marked characters of each word: "*" all of it, else a mask of the word's characters.
  for (int side : {1, 2}) {
    const std::int64_t line = side == 1 ? line1 : line2;
    if (line <= 0) continue;
    const std::vector<std::pair<int, int>> spans = fr.LineMarks(side, line);
    const std::vector<std::string>& words = side == 1 ? w1 : w2;
    // Offset of the word's first character in the key. With the key "ab cd" and the range [1, 4),
    // "ab" at 0 gets the mask "01" and "cd" at 3 gets "10".
    int at = 0;
    for (size_t i = 0; i < words.size(); ++i) {
      const int len = static_cast<int>(words[i].size());
      std::string mask(static_cast<size_t>(len), '0');
      bool all = true;
      for (int c = 0; c < len; ++c) {
        for (const auto& [from, to] : spans)
          if (at + c >= from && at + c < to) mask[static_cast<size_t>(c)] = '1';
        all = all && mask[static_cast<size_t>(c)] == '1';
      }
      // An empty word counts as inside when the line is wholly inside.
      if (len == 0) all = std::any_of(spans.begin(), spans.end(), [&](const auto& sp) {
        // The end may equal the offset: in "ab " the empty last word lies at 3, and the range [0,
        // 3) must still include it.
        return sp.first <= at && sp.second >= at && sp.second > sp.first && sp.first == 0;
      }) && !fr.Options.IgnoreEmpty;
      std::string& m = side == 1 ? fr.WordGrid[i].Mark1 : fr.WordGrid[i].Mark2;
      m = all ? "*" : mask.find('1') != std::string::npos ? mask : std::string();
      at += len + 1;
    }
  }
}

// Walks the words with the same wrapping as the drawing. An empty range gives 1, since a line
// without words still takes a screen row.
int CountFragmentRows(TFragState& fr, int first, int last, int side) {
  int rows = 0;
  for (int i = first; i <= last; ++rows) i = RowEnd(fr, side, i, last);
  return std::max(rows, 1);
}

void ScrollFragmentsForward(TFragState& fr, std::int64_t rows) {
  if (fr.Grid.empty() || fr.Row < 0) return;
  // The words must belong to the current row before wrapping. Marks are left out here because
  // drawing rebuilds the row with them.
  BuildRow(fr, false);
  for (std::int64_t s = 0; s < rows; ++s) {
    // The step to the next grid row is put off until another screen row is asked for. On the last
    // grid row the position simply stays at its end.
    if (Done(fr) && fr.Row + 1 < static_cast<std::int64_t>(fr.Grid.size())) {
      ++fr.Row;
      BuildRow(fr, false);
      fr.NextWord1 = fr.NextWord2 = 0;
    }
    for (int side : {1, 2}) {
      int& next = fr.NextWord(side);
      if (next < fr.WordCount(side)) next = RowEnd(fr, side, next, fr.WordCount(side) - 1);
    }
  }
}

void ScrollFragmentsBack(TFragState& fr, std::int64_t rows) {
  if (fr.Grid.empty() || fr.Row < 0) return;
  while (rows > 0) {
    // At the start of a grid row, the way back leads to the end of the one before it; both sides
    // are set past their last words so that its full height is counted.
    if (fr.NextWord1 == 0 && fr.NextWord2 == 0) {
      if (fr.Row == 0) return;
      --fr.Row;
      BuildRow(fr, false);
      fr.NextWord1 = fr.WordCount1;
      fr.NextWord2 = fr.WordCount2;
    } else {
      BuildRow(fr, false);
    }
    // Height from the start of the grid row to the position, the taller side deciding. Wrapping
    // can only be computed from a line's start, so going back means returning there and stepping
    // forward by the surplus. To go back 3 with 2 rows above, 1 remains; if the previous grid row
    // has 4 rows, 4 - 1 = 3 are stepped forward from its start.
    const std::int64_t e = std::max(CountFragmentRows(fr, 0, fr.NextWord1 - 1, 1), CountFragmentRows(fr, 0, fr.NextWord2 - 1, 2));
    fr.NextWord1 = fr.NextWord2 = 0;
    if (rows == e) return;
    if (rows < e) {
      ScrollFragmentsForward(fr, e - rows);
      return;
    }
    rows -= e;
  }
}

void DrawFragmentCompare(TFragState& fr, std::int64_t scroll) {
  fr.Page.assign(static_cast<size_t>(fr.ViewRows + 1), {});
  fr.LongLines.clear();
  fr.PageEnded = false;
  fr.Screen1.assign(static_cast<size_t>(fr.ViewRows + 1), TFragScreenRow{});
  fr.Screen2 = fr.Screen1;
  if (fr.Grid.empty()) {
    fr.PageEnded = true;
    return;
  }
  if (fr.Row != -1) {
    if (scroll > 0) ScrollFragmentsForward(fr, scroll);
    if (scroll < 0) ScrollFragmentsBack(fr, -scroll);
    // Scrolling fills the word grid without marks, and a page may begin in the middle of a grid
    // row, so the row is rebuilt with them before drawing.
    BuildRow(fr, true);
  }
  for (int i = 0; i <= fr.ViewRows; ++i) {
    if (fr.Row == -1 || Done(fr)) {
      if (fr.Row + 1 >= static_cast<std::int64_t>(fr.Grid.size())) {
        fr.PageEnded = true;
        break;
      }
      ++fr.Row;
      BuildRow(fr, true);
      fr.NextWord1 = fr.NextWord2 = 0;
    }
    const TFragRow& r = fr.Grid[static_cast<size_t>(fr.Row)];
    // Saved only after the possible step to the next grid row, so that it names the row really
    // shown at the top.
    if (i == 0) {
      fr.SavedRow = fr.Row;
      fr.SavedWord1 = fr.NextWord1;
      fr.SavedWord2 = fr.NextWord2;
      fr.TopLine1 = r.Line1 > 0 ? r.Line1 : -1;
      fr.TopLine2 = r.Line2 > 0 ? r.Line2 : -1;
    }
    fr.NextWord1 = DrawFragmentWindowRow(fr, fr.NextWord1, fr.WordCount1 - 1, 1, i, r.Line1 > 0 ? r.Line1 : -1);
    fr.NextWord2 = DrawFragmentWindowRow(fr, fr.NextWord2, fr.WordCount2 - 1, 2, i, r.Line2 > 0 ? r.Line2 : -1);
  }
  // When the last words fill the bottom screen row exactly, the loop ends before it meets the end
  // of the grid; without this check the page could still be moved down.
  if (!fr.PageEnded && Done(fr) && fr.Row + 1 >= static_cast<std::int64_t>(fr.Grid.size())) fr.PageEnded = true;
}

void RestoreFragmentPage(TFragState& fr) {
  if (fr.Row == -1) return;
  fr.Row = fr.SavedRow;
  fr.NextWord1 = fr.SavedWord1;
  fr.NextWord2 = fr.SavedWord2;
}

void ResizeFragmentPage(TFragState& fr, int columnWidth, int viewRows) {
  // The saved words are cleared before the restore below copies them into the position.
  if (columnWidth != fr.ColumnWidth) fr.SavedWord1 = fr.SavedWord2 = 0;
  fr.ColumnWidth = columnWidth;
  fr.ViewRows = viewRows;
  RestoreFragmentPage(fr);
  DrawFragmentCompare(fr, 0);
}

namespace {

// Tests the saved top of the page, because the current position already stands below it.
bool AtTop(const TFragState& fr) { return fr.SavedRow == 0 && fr.SavedWord1 == 0 && fr.SavedWord2 == 0; }

}  // namespace

bool FragmentPageDown(TFragState& fr) {
  if (fr.PageEnded || fr.Row < 0) return false;
  RestoreFragmentPage(fr);
  // A page holds ViewRows + 1 screen rows, so the new one starts with the first row not shown yet.
  DrawFragmentCompare(fr, fr.ViewRows + 1);
  return true;
}

bool FragmentPageUp(TFragState& fr) {
  if (AtTop(fr) || fr.Row < 0) return false;
  RestoreFragmentPage(fr);
  // With fewer rows above than asked for, the scroll stops at the start of the grid and the first
  // page is drawn.
  DrawFragmentCompare(fr, -(fr.ViewRows + 1));
  return true;
}

bool FragmentRowDown(TFragState& fr) {
  if (fr.PageEnded || fr.Row < 0) return false;
  RestoreFragmentPage(fr);
  DrawFragmentCompare(fr, 1);
  return true;
}

bool FragmentRowUp(TFragState& fr) {
  if (AtTop(fr) || fr.Row < 0) return false;
  RestoreFragmentPage(fr);
  DrawFragmentCompare(fr, -1);
  return true;
}

void FragmentHome(TFragState& fr) {
  // Row -1 makes the drawing skip scrolling and step to grid row 0 itself.
  fr.Row = -1;
  fr.NextWord1 = fr.NextWord2 = 0;
  DrawFragmentCompare(fr, 0);
}

void FragmentEnd(TFragState& fr) {
  if (fr.Grid.empty()) return;
  // The last grid row at its end, then back one page.
  fr.Row = static_cast<std::int64_t>(fr.Grid.size()) - 1;
  // The word counts read next are those of the last grid row only after this rebuild.
  BuildRow(fr, false);
  fr.NextWord1 = fr.WordCount1;
  fr.NextWord2 = fr.WordCount2;
  // Going back a full page from the very end puts the last screen row at the bottom; a grid
  // shorter than a page ends up at its start.
  ScrollFragmentsBack(fr, fr.ViewRows + 1);
  DrawFragmentCompare(fr, 0);
}

void FragmentGotoLine(TFragState& fr, std::int64_t line) {
  if (fr.Grid.empty()) return;
  // The last row is the target when no line number reaches the one asked for.
  std::int64_t row = static_cast<std::int64_t>(fr.Grid.size()) - 1;
  for (size_t r = 0; r < fr.Grid.size(); ++r)
    if (fr.Grid[r].Line1 >= line || fr.Grid[r].Line2 >= line) {
      row = static_cast<std::int64_t>(r);
      break;
    }
  fr.Row = row;
  BuildRow(fr, false);
  fr.NextWord1 = fr.NextWord2 = 0;
  DrawFragmentCompare(fr, 0);
}

bool ShiftFragmentLongWords(TFragState& fr, int step) {
  bool moved = false;
  for (TFragLong& l : fr.LongLines) {
    // The furthest offset still fills the window: 25 characters at width 20 allow offsets 1 to 6,
    // the last showing characters 6 to 25. A word exactly as wide as the window cannot move.
    const int maxOffset = std::max(1, Len(l.Text) - fr.ColumnWidth + 1);
    const int o = std::clamp(l.Offset + step, 1, maxOffset);
    moved = moved || o != l.Offset;
    // Only the offset changes here; the cells of the page keep the text they were laid out with.
    l.Offset = o;
  }
  return moved;
}
