#pragma once
// The lists and values of a special-set typesetting run. Pass 1 fills them from the source; the
// page drawing pass, the printer and PDF pass and the viewer read them until the next run empties
// them again. They keep the names the run gives them but live in one object, so that a run (and a
// test) starts from a clean state by one reset.
//
// Units: printer pixels of the measuring page (SpecPrinterCanvas, 600 dpi) during pass 1.
// The link lists (SpecLinkTargets and its five parallel lists), the document font and size
// values stay in SpecValues.h, where the line breaker reads them; ResetSpecRun empties those too.
#include <QElapsedTimer>
#include <QImage>
#include <map>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/StringList.h"

struct SpecRunState {
  // ---- Lists ----
  TStringList SpecSourceLines;     // the document lines without header and comments; pass 1 only
  TStringList SpecOutputLines;     // the laid-out lines in reading order
  TStringList SpecPageStarts;      // per page: the index of the first line of the next page
  TStringList SpecListPageRanges;  // outermost lists: "N" when open on page N, "N-M" once closed
  TStringList SpecBookmarks;       // name%y%page
  // Per bookmark of SpecBookmarks (while it holds those pass 1 recorded first): the laid-out line
  // it stands before, -1 for none. Pass 1 gives a bookmark its own y; each drawing pass puts there
  // the y it draws that line at (SpecPlaceBookmarksOfLine), so a bookmark opens at the top of its
  // heading as the page is drawn, however the drawing's line heights differ from pass 1's.
  std::vector<int> SpecBookmarkLines;
  // The bookmarks of SpecBookmarkLines by line: (line, entry), sorted; made when a drawing pass
  // starts (IndexSpecBookmarkLines).
  std::vector<std::pair<int, int>> SpecBookmarksByLine;
  TStringList SpecTopTitles;       // per page, built before the drawing pass
  TStringList SpecBottomTitles;
  // Per page: SpecSizeDelta in force where the page starts, so a page drawn alone starts with the
  // size correction of the lines before it.
  TStringList SpecPageSizeDeltas;
  // Per laid-out line: the height it was placed with (0 for lines that take no room: shifts,
  // sizes, overprints and the marks of paragraphs whose tag stood alone).
  std::vector<int> SpecLineHeights;
  TStringList PageList;            // the chosen pages, drawn in this order
  std::string SpecShowRange;       // the range text of the page-range step

  // ---- Values kept after the run ----
  int SpecPageWidthPt = 0;
  int SpecPageHeightPt = 0;
  int SpecCurrentPage = 1;  // the page count after pass 1 and at the end of the run
  int SpecPageSlack = 0;    // how far a line may reach into the bottom margin
  bool SpecSetAbort = false;

  // ---- Values of pass 1 ----
  int TopMargin = 0;
  int LeftMargin = 0;
  int TextHeight = 0;
  int TextWidth = 0;
  int BaseTextWidth = 0;
  int BaseLeftMargin = 0;
  int IndentUnit = 0;
  int BlankWidth = 0;
  int LineHeight = 0;
  int BaseBlankWidth = 0;
  int PageNo = 1;
  int CurY = 0;
  int SourceIndex = 0;
  bool GenerationError = false;
  bool StoppedByEsc = false;
  int ListLevel = -1;
  TStringList BlockLines;

  // ---- Values of the page drawing pass (viewer pixels where they are positions) ----
  // Set up from pass 1's printer values: SpecPageWidth and SpecPageHeight (SpecValues.h),
  // LeftMargin, TopMargin, BaseLeftMargin and IndentUnit become viewer values; TextWidth,
  // BaseTextWidth and TextHeight stay printer pixels; BlankWidth, LineHeight and CurY are
  // viewer values.
  int SpecScreenPageHeight = 0;
  int SpecScreenLineHeight = 0;
  int ImagePageCount = 0;  // page areas on the viewer image
  int LineIndex = 0;       // the laid-out line being drawn; each kind's drawing moves it on
  int PageEndIndex = 0;    // the first line of the page after the one being drawn
  bool NewPage = false;
  int HeaderGap = 0;       // the page number and the top title stand this far above TextTop
  int FooterGap = 0;       // the bottom title this far below TextBottom
  int DecorFontSize = 0;   // page numbers and running titles
  int TextLeft = 0, TextTop = 0, TextRight = 0, TextBottom = 0;  // the text area of the page
  int LineAdvance = 0;     // how far CurY moved for the last line
  int ShiftLeft = 0;       // the last "[sh]" line's left shift and total shift, in blanks
  int ShiftTotal = 0;
  int ParagraphRunEnd = 0;  // the last line of the paragraph run being drawn (0: none)
  // What the kinds of lines tell each other while the pages are drawn.
  std::vector<int> ListWidthStack;
  TStringList ListFontStack;
  int ListDepth = 0;
  int ListIndent = 0;             // the outermost list's indent (a column line moves it)
  int ListIndentPercent = 0;      // the column line's position in per cent of the width (0: none)
  std::string ListIndentBlanks;   // Round(ListIndent / BlankWidth) blanks before every list line
  int ListBodyBlankWidth = 0;     // the document font's blank, saved when the outermost list opens
  int ListMonoBlankWidth = 0;     // the "Courier New" blank of "msf" lists
  std::string ListBodyFont;       // SpecFontName when the outermost list opened
  int LabelBox = 0;               // the label column of the last item line
  int ListBottom = 0;             // the lowest line of a list's columns drawn so far
  // Pictures: the side the text beside the last one flows on (0 none, 1 right of it, 2 left of
  // it) and the group of pictures placed side by side.
  int FlowSide = 0;
  int PictureGroupHeight = 0;
  int PictureGroupWidth = 0;
  int PictureRowHeight = 0;
  int PreviousInset = 0;
  int PreviousRight = 0;  // the right edge of the last picture of a row
  bool PictureBeside = false;
  bool TableBeside = false;  // a table just drawn has text beside it
  bool TextBeside = false;
  bool TextAfterList = false;
  bool HeadingCentred = false;
  bool ParagraphContinues = false;  // a heading block was cut by the end of the previous page
  // Tables (SpecTableDraw): the next laid-out line is another table of the row; how far text
  // beside the table starts above CurY - LineAdvance; the last table's rectangle, its offsets in
  // blanks and the left offset it would have centred.
  bool TableRowOpen = false;
  int TableBesideOffset = 0;
  int TableLeft = 0, TableTop = 0, TableRight = 0, TableBottom = 0;
  int TableOffsLeft = 0, TableOffsRight = 0, TableCentredLeft = 0;
  // Per laid-out line: how far below its page's text top the viewer drew it (viewer pixels), -1
  // for a line of a page the viewer did not draw; the printer and PDF pass puts the line there,
  // at the printed page's scale.
  std::vector<int> SpecViewerLineTops;
  // The lines that hold formulas: their top and bottom rows on the viewer image and their index.
  TStringList SpecFormulaLineTops;
  TStringList SpecFormulaLineBottoms;
  TStringList SpecFormulaLineIndexes;
  // The end of the run: the link areas drawn (one per link on a drawn page, named "RefLink" + its
  // index for the viewer) and the page-count text of the viewer's status bar.
  struct DrawnLink {
    int Index = 0;
    std::string Name;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  std::vector<DrawnLink> SpecDrawnLinks;
  std::string SpecPageCountText;
  // The pictures of the document, each read once a run at its natural size (by full path); the
  // drawing passes scale them into their boxes.
  std::map<std::string, QImage> SpecPictures;

  void Reset();
};

// One open list level of pass 1, from the attributes of its "[l](" line.
struct Tlistpar {
  int type = 0;           // -1 none, 0 dash, 1 number, 2/3 upper/lower Roman, 4/5 upper/lower letter, 6/7/8 bullets
  bool cyrillic = false;  // letters of the Cyrillic alphabet ("4r", "5r")
  std::string lipref;     // before the marker
  std::string lidelim;    // after the number or letter
  std::string liposit;    // "ins": the marker inside the text column; else hanging
  std::string listyle;    // "i", "b", "u" or empty: the base style of the items' plain text
  int lilength = 0;       // the number field in characters
  int liwidth = 0;        // the list's width in printer pixels
  int shift = 0;          // the indent from the left border in printer pixels
  int lhsize = 0;         // the header's size correction: 1 "l", -1 "s"
  int counter = 0;        // the current item's number
  int lioff = 0;          // a nested list's indent in blanks
  std::string lifont;     // "msf": the list is set in "Courier New"
  int items = 0;          // the items of the level's own
  int labelBox = -1;      // the items' label column as the drawing sets it (printer pixels; -1 not measured)
};

// The group flags of pass 1: what the handlers of one block tell each other.
struct LayoutState {
  int BlockStartIndex = 0;  // the number of laid-out lines when the block began
  int HeadingLevel = 0;     // 0 for "[h]", 1 ... 3 for "[h1]" ... "[h3]"
  int GroupTop = 0;         // the top of an open list
  bool ObjectRow = false;   // a row of pictures or tables is being placed
  bool InsideDrawing = false;  // between "[o](" and "[/o]"
  // The next plain lines flow beside the picture or table just placed (set by their layout).
  bool TextBesideObject = false;
  int ObjectWidth = 0;         // the width taken by the current group of pictures or tables
  // The widest picture of the group at the left margin and at the right one (their indent
  // included): text beside pictures at both sides flows in the column between them.
  int LeftPicturesWidth = 0;
  int RightPicturesWidth = 0;

  // Lists: one record per level (kept for deeper levels when a nested list closes) and the item
  // layout of the innermost open level.
  std::vector<Tlistpar> SpecListParams;
  bool InList = false;
  int ListX = 0;               // LeftMargin + the outermost list's shift
  int SavedBlankWidth = 0;     // the document font's blank while an "msf" list is open
  std::string DocumentFont;    // SpecFontName before an "msf" list switched it
  bool ListFollows = false;    // an outermost list closed and the next line continues the text
  int ListFlowBottom = 0;      // the bottom of the text beside the list just closed
  int ListBottom = 0;          // the lowest line of the list's columns laid out so far
  // Pictures (printer pixels): the group of objects side by side and the row being filled.
  int GroupBottom = 0;
  int GroupPage = 0;           // the page the group bottom lies on
  int BesideHeight = 0;
  int RowHeight = 0;
  int RowCount = 0;
  int Placement = 0;           // 0 centred, 1 left, 2 right
  bool ObjectPending = false;  // a picture at the left, the right or in a row was just placed
  bool TextFollows = false;    // a text line follows the picture
  bool TableBefore = false;    // a table stands before the picture in its row
  // Tables (SpecTables): another table line comes right after this one (a row); the table just
  // laid out, its height and advance (title and spaces included) and its back count (1 + the
  // "[sz]" lines written just before it).
  bool TableFollows = false;
  int TableHeight = 0;
  int TableAdvance = 0;
  int TableBackCount = 1;
  std::string IndentText;      // one blank per indent column of the nested levels
  std::string MarkerColumns;   // one blank per column of the marker
  int MarkerCorrection = 0;    // characters of a formula prefix beyond the columns it takes
  int ItemWidth = 0;           // the item width the list's opening line gives the drawing
  // The width an item's text is broken at: the room the drawing leaves it after the label column
  // as it is drawn, which may be wider than the label's blanks.
  int ItemBreakWidth = 0;
  std::string HeaderBookmark;  // a list header's bookmark name: the items record name#k
  int ItemBookmarkCounter = 0;
  // The bookmarks recorded since the last thing placed on the page (their SpecBookmarks
  // indexes), with the place they were recorded at: a page that starts before anything else is
  // placed takes them along, as they name the text after them.
  std::vector<int> WaitingBookmarks;
  int WaitingBookmarkY = 0;
  int WaitingBookmarkPage = 0;
  // The drawing passes: the width of the widest item label of each list drawn so far, by the
  // laid-out index of the list's opening line.
  std::map<int, int> ListLabelWidths;

  void Reset();
};

SpecRunState& SpecRun();
LayoutState& SpecLayout();

// Empties both, the link lists, the source line and the size correction; the state of a new run.
void ResetSpecRun();

// The passes let events through and ask for Esc at most this often (milliseconds; 0: every line).
extern int SpecEventIntervalMs;

// The check a pass makes before each line: at most every SpecEventIntervalMs it asks for Esc
// (which sets SpecSetAbort) and moves its gauge. True when the pass must stop: StoppedByEsc is
// set and the stop told (TellSpecStop with the note), unless the caller tells it itself once
// it has cleared up what the stop leaves behind (tellNow false).
class SpecStopCheck {
 public:
  explicit SpecStopCheck(int gauge, std::string note = {}, bool tellNow = true)
      : gauge_(gauge), note_(std::move(note)), tellNow_(tellNow) {}
  bool Stop(int position, int max);

 private:
  int gauge_;
  std::string note_;
  bool tellNow_;
  QElapsedTimer since_;
  bool first_ = true;
};

// A bookmark of pass 1 recorded at y on page, before the laid-out line line (-1: none).
void AddSpecBookmark(const std::string& name, int y, int page, int line);
// The drawing passes: the bookmarks indexed by their lines when a pass starts, and those of a
// line given the y (printer pixels from the page's top, as the page is printed) the pass draws
// the line at.
void IndexSpecBookmarkLines();
void SpecPlaceBookmarksOfLine(int line, int y);

// The stop message "Процесс генерации прерван по Esc", with the note on lines of its own when
// one is given (what the stop leaves behind).
void TellSpecStop(const std::string& note);

// ---- Registration points ----
// The page-range dialog: shown with the page count, it gives the range text; false for Cancel.
// Unset (a headless run): every page is shown.
extern std::function<bool(int pageCount, std::string& range)> SpecAskPageRange;
// The parameters' font choice made by a header line "Font:": font item 0 Arial, 1 Courier New,
// 2 Times New Roman, size item 0 large, 1 middle, 2 small. It sets the document font and body
// sizes as the parameters window's font choice does (SpecFontName, SpecPrinterFontSize). Unset:
// SpecFontName takes the chosen font and the sizes stay.
extern std::function<void(int fontItem, int sizeItem)> SpecChooseHeaderFont;
// The parameters' font and size items in force. Unset: the items last chosen by a header line,
// else Times New Roman, middle.
extern std::function<void(int& fontItem, int& sizeItem)> SpecFontChoiceInForce;
// The editor's status panel 2 (the font and size codes) and its status text; its progress gauges
// (1 the layout pass, 2 the drawing pass; max 0 hides a gauge). Unset: a headless run.
extern std::function<void(const std::string& text)> SpecEditorFontPanel;
extern std::function<void(const std::string& text)> SpecEditorStatusText;
extern std::function<void(int gauge, int position, int max)> SpecEditorGauge;

// A text dump of the run's state: the page count and starts, the size correction of each page,
// list ranges, bookmarks, links and the laid-out lines page by page (with heights, the height
// each line was placed with).
std::string DumpSpecRunState(bool heights = false);
