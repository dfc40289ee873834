#pragma once
// The fragment views (view modes 4 and 5): the rows of the fragment grid as two windows side by
// side, word by word, each line wrapped into as many screen rows as its words need; the next
// grid row starts on the next screen row once both of its lines are done. A page is laid out
// here as cells of characters with their ink; the windows library paints them.
//
//   col 0    3       10                       W+11  W+14    W+21
//   "  :"    000012  the words of the F1 line  "  :" 000012  the words of the F2 line
//            (label)  ...wrapped within W      (F2 window starts at FragColumnWidth + 11)
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compare/FragmentMatch.h"

// The inks of the view, the editor's comparison colours.
enum class FragInk { Sin, F1, F2, Dif, Spc };

// One row of the word grid: the mark and the word i of F1, the mark and the word i of F2. A mark
// is "*" for a word wholly marked; in view mode 5 a word marked in part has one character per
// character of the word, "1" marked and "0" not.
struct TFragWordRow {
  std::string Mark1, Word1, Mark2, Word2;
};

// Characters drawn at a column of the view (in characters from the view's left edge).
struct TFragCell {
  int Col = 0;
  std::string Text;
  FragInk Ink = FragInk::F2;
};

// A word cut on the page: the whole word, the first character shown (from 1), where it is drawn
// (column and screen row) and its ink. The cursor keys move Offset.
struct TFragLong {
  std::string Text;
  int Offset = 1;
  int Col = 0;
  int Row = 0;
  FragInk Ink = FragInk::F2;
  int Side = 1;
};

// What a window shows on one screen row: its characters and the line it belongs to.
struct TFragScreenRow {
  std::string Text;
  std::int64_t Line = -1;
};

struct TFragState {
  bool Active = false;
  int ViewMode = 4;
  TFragOptions Options;
  TFragGrid Grid;                                   // FragGrid
  std::string WordDelimiter = " ";                  // FragWordDelimiter
  bool FirstLong = true;                            // FragFirstLong
  // The key of a line of side 1 or 2 (line 0 or -1: the empty text).
  std::function<std::string(int side, std::int64_t line)> LineKey;
  // View mode 5: the characters of a line's key inside the fragment (side 1) or inside an
  // occurrence (side 2), as [from, to) ranges.
  std::function<std::vector<std::pair<int, int>>(int side, std::int64_t line)> LineMarks;

  std::int64_t Row = -1;                            // FragRow
  std::vector<TFragWordRow> WordGrid;               // FragWordGrid
  int WordCount1 = 1, WordCount2 = 1;               // FragWordCount1/2
  int NextWord1 = 0, NextWord2 = 0;                 // FragNextWord1/2
  std::int64_t SavedRow = 0;                        // FragSavedRow
  int SavedWord1 = 0, SavedWord2 = 0;               // FragSavedWord1/2
  std::int64_t TopLine1 = -1, TopLine2 = -1;        // FragTopLine1/2
  int ColumnWidth = 20;                             // FragColumnWidth
  int ViewRows = 0;                                 // screen rows 0 to ViewRows
  std::vector<TFragScreenRow> Screen1, Screen2;     // FragScreen1/2
  std::vector<TFragLong> LongLines;                 // FragLongLines
  std::vector<std::vector<TFragCell>> Page;         // the cells of each screen row
  bool PageEnded = false;                           // the page shows the end of the grid

  int& NextWord(int side) { return side == 1 ? NextWord1 : NextWord2; }
  int WordCount(int side) const { return side == 1 ? WordCount1 : WordCount2; }
  const std::string& Word(int side, int i) const {
    const TFragWordRow& w = WordGrid[static_cast<size_t>(i)];
    return side == 1 ? w.Word1 : w.Word2;
  }
};

// The fragment comparison of the editor window.
extern TFragState FragRec;

// The words of a key: its fields between blanks, one empty word for an empty key.
std::vector<std::string> FragmentWords(const std::string& key);
// FragColumnWidth for a view of that many characters: (chars - 24) div 2, at least 1.
int FragColumnWidthOf(int viewChars);

// The status texts of the caret's cell (col, row) in the two windows: columns 10 to W + 9 are F1's
// words, W + 21 to 2W + 20 F2's. Panel 0 the character there ("  WIN: 97($61)"), panel 1 that
// file's line count and the row's line ("  000040 : 000012"); both " " on an empty cell.
struct TFragPosition {
  std::string Char = " ", Place = " ";
};
TFragPosition FragmentPositionAt(const TFragState& fr, std::int64_t lineCount1, std::int64_t lineCount2,
                                 const std::string& codePage, int col, int row);

// Fills the word grid for a grid row's lines (0 or -1: none); with mark, the differing words by
// position are marked "*" (view mode 4).
void BuildFragmentWords(TFragState& fr, std::int64_t line1, std::int64_t line2, bool mark);
// The screen rows words first..last of a side need (at least 1).
int CountFragmentRows(TFragState& fr, int first, int last, int side);
void ScrollFragmentsForward(TFragState& fr, std::int64_t rows);
void ScrollFragmentsBack(TFragState& fr, std::int64_t rows);
// Lays out the page after scrolling that many screen rows (negative: back; 0: from the current
// position, the first page when Row is -1).
void DrawFragmentCompare(TFragState& fr, std::int64_t scroll);
// Puts the position back to the top of the page shown (before redrawing or scrolling from it).
void RestoreFragmentPage(TFragState& fr);
// Lays the page shown out again for a window of another size. Another column width wraps the
// lines anew, so the words a continuation row started with no longer start a screen row: the page
// then starts at the beginning of its top grid row, drawn whole with its line labels. The same
// width keeps the page where it was.
void ResizeFragmentPage(TFragState& fr, int columnWidth, int viewRows);
// The keys' moves from the page shown: PgDn/PgUp by screen pages, Down/Up by one row, Home and
// End of the grid. False when nothing moved.
bool FragmentPageDown(TFragState& fr);
bool FragmentPageUp(TFragState& fr);
bool FragmentRowDown(TFragState& fr);
bool FragmentRowUp(TFragState& fr);
void FragmentHome(TFragState& fr);
void FragmentEnd(TFragState& fr);
// The page from the first grid row holding line `line` of F1 or of F2 or a later one (the
// vertical scroll bar dropped there).
void FragmentGotoLine(TFragState& fr, std::int64_t line);
// The cursor keys on cut words: each cut word of the page shows from one character further
// (+1) or back (-1); false when none moved.
bool ShiftFragmentLongWords(TFragState& fr, int step);
