#pragma once
// The editor's record of the active file (TStrucRec, one instance StrucRec), its set-up, the
// loading of a file into pieces, its saving, and the line and position operations the views,
// the keys and the edits use. The text itself is the piece chain of PieceChain.h; the record
// holds one and the operations here work on it.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/CharStyles.h"
#include "editor/PieceChain.h"
#include "foundation/CodeTables.h"

struct TBytesSum;

// The maximum line size of the pieces when the options say nothing else.
constexpr int DefaultMaxLineSize = 70;

// One wrapped row of the window (the WTX view's screen rows).
struct Tbrif {
  std::string Text;            // the row's text
  int SubRow = 0;              // 0: last (or only) row of its line; 1, 2, ...: a row continued below
  std::int64_t LineNum = 0;    // its display line
  TPos Column = 0;             // column of the line (from 0) at which the row starts
  int RowLength = 0;           // characters of the row
  int SelFrom = 0;             // first selected column within the row; 0 = none
  int SelTo = 0;               // last selected column; -1 = to the row's end
  std::int64_t RowNumber = 0;  // number of the row in the whole wrapped text
};
using Tarbrif = std::vector<Tbrif>;

// One entry of the undo history: the view at the edit, the Part-level description of the edit
// (positions, text, the character) and the changes of the chain it made, which undo takes back
// in reverse order and redo makes again.
struct Trestore {
  unsigned char OldChar = 0;
  std::vector<std::string> Text;
  int TextLength = 0;
  std::int64_t Pos1 = 0, Pos2 = 0, Pos3 = 0, Pos4 = 0;
  std::int64_t TopLine = 1, TopRow = 1;
  TPos HexTopOffset = 0;
  int ViewMode = 0, ViewShiftX = 0, CaretX = -1, CaretY = -1, SelKind = 0;
  bool InsertMode = false, Deleted = false, WholeLines = false;
  // Characters typed at the caret (OldChar the one replaced, 0 in insert mode): typing that goes
  // on after them merges into the entry.
  bool Typed = false;
  std::string Marks;
  // Style entries: per line of the range its style list before the change (codes as digits
  // "0".."6", one per character), an empty item for a line without styles.
  std::vector<std::string> Styles;
  std::vector<TChainEdit> Edits;
  std::vector<TStyleEdit> StyleEdits;
};

// The live state of the editor for the active file. Numbers that count bytes, lines or rows are
// 64-bit; piece indexes are handles of the chain (NoPiece for none).
struct TStrucRec {
  // File and view.
  std::string FileName;
  std::string CodePage = "WIN";  // "WIN", "KOI" or "DOS"
  int ViewMode = 0;              // 0 TEX, 1 WTX, 2 HEX, 3-5 comparison views, 6 preview, 7 page view
  int OpenRequest = -1;
  bool IsBinary = false;
  bool Modified = false;
  bool HasStyles = false;
  bool SpecViewOpened = false;
  bool InsertMode = false;

  // Pieces. The chain owns them; FirstPiece and LastPiece mirror its ends after each load and
  // edit (LastPiece once the index pass has reached the end, NoPiece before). PieceCapacity, FreePiece and PieceCount keep the values a load gives them: the chain
  // grows and reuses its pieces itself.
  TPieceChain Pieces;
  int PieceCapacity = 0;
  TPiece FirstPiece = NoPiece;
  TPiece LastPiece = NoPiece;
  TPiece FreePiece = NoPiece;
  std::int64_t PieceCount = 0;
  int MinLineSize = 0, MaxLineSize = DefaultMaxLineSize;
  TPos StartOffset = 0;
  int MinLineSizeOpt = 0, MaxLineSizeOpt = DefaultMaxLineSize;
  TPos StartOffsetOpt = 0;
  bool LoadAbort = false;
  bool InsertSplitLine = false;

  // Display lines and positions. The line table is the chain's index (Pieces.Line(n));
  // StyleRanges keeps the style lists of the lines that have one, by line number.
  std::int64_t LineCount = 0, RowCount = 0, CharCount = 0;
  std::int64_t TopLine = 1, TopRow = 1;
  TPiece TopLinePiece = NoPiece, TopRowPiece = NoPiece;
  TPos TopRowColumn = 1, TopRowPieceColumn = 1;
  TPos HexTopOffset = 0;
  int HexOffsetExtra = 0;
  Tarbrif BriefLines;
  std::vector<unsigned char> HexRowBytes;

  // Screen and caret.
  int RowHeight = 0, CharWidth = 0, ViewRows = 0;
  int ViewShiftX = 1;  // 1: no file shown yet
  int CaretX = -1, CaretY = -1;

  // Selection.
  std::int64_t SelFirstLine = 0, SelLastLine = 0;
  TPos SelFirstCol = 0, SelLastCol = 0;
  int SelKind = 0;
  bool SelBlockStarted = false;
  std::int64_t SelFirstRow = -1, SelLastRow = -1;
  int PasteLimit = 10000;

  // Undo history: the entries and the index of the newest one in effect (-1 none). CleanIndex
  // is the history position of the last load or save (-2 once the bound dropped it), so that
  // undo clears Modified only where the text equals the file. PendingEdits collects the chain
  // changes made since the last recorder ran: a recorder, called after its edit, takes them.
  std::vector<Trestore> History;
  int HistoryIndex = -1;
  int CleanIndex = -1;
  std::vector<TChainEdit> PendingEdits;
  std::vector<TStyleEdit> PendingStyleEdits;

  // The character styles of the text, by offset; they follow every change of the text and are
  // undone with it. A line's style list is LineStyleList (EditOps.h). A load empties them.
  TCharStyles CharStyles;

  // Searching and the HEX status.
  int SearchMode = -1;
  int SearchDirection = 0;
  int HexValueType = 3;
  std::string HexValueText;

  // Justification template.
  int JustifyWidth = 0, JustifyIndent = 0, JustifyMarkerLength = 0, JustifyMarkerIndent = 0, JustifyHangShift = 0;
  bool JustifyHyphenate = false;

  // Colours ("$BBGGRR" as numbers) and protocol options.
  int ClrBgr = 0xC9E0D1, ClrSmb = 0x17005C, ClrSpc = 0x0000FF, ClrDif = 0xFF0000, ClrSin = 0xAAAAAA,
      ClrF1 = 0x8515C7, ClrF2 = 0x556B2F, ClrDlm = 0x8000FF;
  bool ProtocolNew = true;
  int ProtocolLineMax = 128;

  // Seconds the last save spent putting its data on disk (the data sync and the rename).
  double LastSaveSyncSeconds = 0;

  int StatusCycle = 2;
  // Printing and its preview: the print font (style bits of TextPrint.h), whether the pages are
  // laid out for the current text (the printer is prepared), an abort request, the page count
  // and the first page the preview shows.
  bool PrintFontChosen = false;
  std::string PrintFontName = "Courier New";
  int PrintFontStyle = 0;
  int PrintFontSize = 11;
  bool PagesReady = false;
  bool PrintAbort = false;
  int PageCount = 0;
  int PreviewPage = 1;
};

// The one record, made with the editor window.
extern TStrucRec StrucRec;

// The defaults the window's creation sets, and [FileEdit] TabulList into tabStops.
void InitStrucRec(TStrucRec& rec, std::vector<std::string>* tabStops = nullptr);
// Before a file is loaded: history, selection, HEX value type and view origin back to start.
void ResetEditState(TStrucRec& rec);
// Drops the selection; SelKind stays.
void ResetSelection(TStrucRec& rec);
// Reads [FileEditOptions]: colours and protocol options; with mode 0 and RefPar set, Min, Max
// and Off into the three options, otherwise the built-in 0, 70 and 0.
void ReadFileEditOptions(TStrucRec& rec, int mode);

// ---- Loading and saving ----

// Loads the file into the record's chain with MinLineSizeOpt, MaxLineSizeOpt and
// StartOffsetOpt. True when the file is loaded; false when the load failed (reported once: the
// I/O message, or the status text "Начальное смещение превышает размер файла") or was stopped,
// the record then unchanged. size gets the file's size. The file itself is read lazily;
// IsBinary is judged on its first megabyte until the index pass has seen it all. With
// skipBlankLines the lines of blanks that end with CR LF are left out: the file is walked once
// (with progress; Esc stops the load, LoadAbort set) and the rest is held as stretches of the
// file, not in memory.
[[nodiscard]] bool LoadFileIntoPieces(TStrucRec& rec, const std::string& fileName, TPos& size, bool skipBlankLines);
// Runs the record's index pass for about budget bytes (all of it for budget <= 0) and brings
// LineCount, RowCount, CharCount and IsBinary up to date; true when the pass is complete.
bool AdvanceIndex(TStrucRec& rec, TPos budget);
// FirstPiece, LastPiece and the totals from the chain, after a load or an edit.
void SyncTotals(TStrucRec& rec);
// Cuts text from memory into pieces by the loader's rule and returns them as a chain (the
// append mode of the loader: a text inserted into a binary file).
void CutTextIntoPieces(TPieceChain& chain, const std::string& text, int minLineSize, int maxLineSize);

// Writes the record's text to target: code -1 keeps the bytes, 0 WIN, 1 KOI, 2 DOS recodes from
// CodePage. True when the text is written; false when nothing was written (refused, cancelled
// or failed; the original stays as it was and no temporary file is left). The text goes to a
// temporary file in the target's folder which then replaces the target by one rename; the
// target keeps its permissions, and a symlink keeps pointing at the file it names. A file
// loaded from an offset asks whether to save it from the start. After a save in place the chain
// is based on the saved file. Every failure is reported once, by SaveEditorFile itself
// ("Не удалось сохранить файл", the target and the reason); a save the user cancelled says
// nothing.
// A file deleted on disk by another program is still whole in the open file: saved under its
// own name it is made anew after a question, under another name it is saved as any file. A file
// changed on the disk since the text was read from it or saved there (TPieceChain::SeeFileChange)
// is saved under another name as any file as long as the text is whole, and under its own name
// only with overChangedFile (the user agreed to write the text over it): the file as it is then
// goes to the trash first, unless it was only touched. A text that lost a stretch of a file
// changed under it is not saved (its lost stretches are marked in it first, MarkLostText).
[[nodiscard]] bool SaveEditorFile(TStrucRec& rec, const std::string& sourceName, const std::string& target, int code,
                                  bool overChangedFile = false);
// What became of the text's file, as a sentence after its name: "дополнен другой программой: после
// текста добавлено байт: 12".
std::string FileChangeText(const TFileChange& change);

// Keeps the held text of a file whose changes are not saved in a recovery file beside it (or in
// the program folder, RecoveryFileFor), never over the file or another one: the whole file as a
// save from its start writes it, the bytes as held. kept names the file written, written (when
// given) sums its bytes for their reading back; false with why when nothing could be written (the
// disk full). A file another program changed since it was opened is kept all the same, from the
// text's own bytes of it (PieceChain.h): a stretch the text could not keep is marked in the file as
// lost instead of being taken from the file as it is now, and why then says so. Nobody is asked
// and nothing is shown.
// The line that marks n bytes of the text lost (why: the reason, "файл укорочен другой
// программой"), in the text shown and in a recovery file.
std::string LostTextLine(TPos n, const std::string& why);
[[nodiscard]] bool KeepHeldText(TPieceChain& chain, const std::string& sourceName, TPos startOffset, std::string& kept,
                                std::string& why, TBytesSum* written = nullptr);
// The program's end with nobody asked: the held text of that file kept so, read back, named on
// the console and remembered for the next start (UnsavedWork.h); true when kept.
bool KeepFileText(TPieceChain& chain, const std::string& name, TPos startOffset);

// ---- Code pages ----

// The code page of CodePage ("KOI", "DOS"; anything else is Windows-1251). The text the editor
// reads from a KOI or DOS file is Windows-1251 through the stored tables: a character the code page
// lacks in Windows-1251 is a stand-in for one of the code page's own (foundation/CodeTables.h).
CyrPage FilePage(const TStrucRec& rec);
CyrPage CyrPageOfCodeName(const std::string& codePage);
std::string DecodeFromFileCodePage(const TStrucRec& rec, const std::string& text);
// The same on a text given away: recoded in place.
std::string DecodeFromFileCodePage(const TStrucRec& rec, std::string&& text);
std::string EncodeToFileCodePage(const TStrucRec& rec, const std::string& text);
// The file's text as the language tools (spelling, thesaurus) read it: Windows-1251 with each
// stand-in for a character of the code page's own as "?", no letter.
std::string DecodeForLanguageTools(const TStrucRec& rec, const std::string& text);
std::string RecodeToCodePage(const std::string& codePage, const std::string& text, int target);
// The first character (its Windows-1251 code) of text that the code page ("KOI", "DOS") has no
// place for; -1 when it has every one (and for "WIN").
int FirstCharWithoutPlace(const std::string& codePage, const std::string& text);
// Whether text new to the file (typed, put in by autotext, the auto-replacement, the thesaurus or
// the spelling) can be stored in the file's code page: a character that the code page has no
// place for is refused, reported once, and nothing goes in.
bool NewTextFitsFileCodePage(const TStrucRec& rec, const std::string& text);
// Says that the character missing has no place in the file's code page and that the text did not
// go in: a Windows-1251 character as itself and its code, any other by its number ("U+2502").
void ReportCharWithoutPlace(const std::string& codePage, char16_t missing);
void ReportCharWithoutPlace(const TStrucRec& rec, unsigned char missing);

// ---- The clipboard ----
// The desktop's clipboard holds characters: the file's bytes go there as the characters the
// editor shows, so that another program gets the box drawing of a KOI8-R or 866 file as box
// drawing, and come back as the bytes they were.

// Puts bytes of the file of rec (its own code page) on the clipboard.
void PutFileTextOnClipboard(const TStrucRec& rec, const std::string& bytes);
// The clipboard's text (at most PasteLimit characters) as bytes of the file's code page. False,
// with the message naming the first character the code page lacks, when it holds one: nothing
// is to go in then.
bool ClipboardTextForFile(const TStrucRec& rec, std::string& bytes);

// ---- Lines ----

// The first piece of the line (with last, its last piece); NoPiece for 0 or beyond the lines.
TPiece LineBoundaryPiece(const TStrucRec& rec, std::int64_t line, bool last);
// The byte at a column of the line (0-255), 13 on the line end or just after the last
// character, -1 out of range; without rawLineEnd an LF also reads 13.
int ByteAtColumn(const TStrucRec& rec, std::int64_t line, bool rawLineEnd, TPos column);
// The line's text, its pieces joined; withoutLineEnd cuts its line end.
std::string GetLineTextChain(const TStrucRec& rec, std::int64_t line, bool withoutLineEnd);

// ---- Range lists ("a-b" or "0") ----

void ParseRangeItem(const std::vector<std::string>& list, int item, TPos& from, TPos& to);
void WriteRangeItem(std::vector<std::string>& list, int item, TPos from, TPos to);
void ShiftRangeItems(std::vector<std::string>& list, int item, TPos count);
int FindRangeItemIndex(const std::vector<std::string>& list, TPos column);
std::vector<std::string> RangeListText(const std::vector<std::pair<TPos, TPos>>& ranges);

// ---- Positions ----

// The offset of a column of the line (-1: just after its last character before the line end);
// 0 for line 0 or a line past the end.
TPos DisplayColumnOffset(const TStrucRec& rec, std::int64_t line, TPos column);
// With step 0 the line holding offset and its column; a step moves the offset that many
// characters first. False outside the text.
bool FindDisplayLine(const TStrucRec& rec, TPos& offset, TPos step, TPos& column, std::int64_t& line);
// The line holding a wrapped row and the column of the line that a column of the row stands for.
bool RowToLineColumn(const TStrucRec& rec, std::int64_t row, TPos& column, std::int64_t& line, TPos rowColumn);
// The wrapped row holding a column of the line and the column within that row.
bool LineColumnToRow(const TStrucRec& rec, std::int64_t line, TPos& rowColumn, std::int64_t& row, TPos column);
// Fills BriefLines with the rows of the wrapped view from startRow (from TopRow with fromTop), at
// most ViewRows + 1 of them (at least one); -1 leaves no rows. Each row holds up to MaxLineSize
// characters of its line (a last row also its line end) and the selected columns within it.
void BuildBriefLines(TStrucRec& rec, std::int64_t startRow, bool fromTop);
// The view back to the start of the file.
void ResetViewToFileStart(TStrucRec& rec);
// The offset of the byte under the HEX caret (caretRow from 0, the column in character cells
// after the offset column).
TPos HexCaretOffset(const TStrucRec& rec, int caretRow, int column);
