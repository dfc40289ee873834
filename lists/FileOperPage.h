#pragma once
// The page "Файловые операции" of the page block as data, and what every file operation of the
// page shares: the checks of the page fields and of each list item, the frame of an operation
// (run record, hourglass, gauge, status, Esc) and the recording of its script lines.
//
// The page window reads its controls into a TFileOperPage, calls an operation and shows the
// record again (fields the operation normalised, the status); a replayed script fills the
// record from its parameter lines. The operations never read a widget.
//
// Paths: a full path begins with "/"; a list item without it is relative to the base directory.
// Folder fields end with "/" once an operation has checked them.
#include <string>
#include <vector>

#include "foundation/Translate.h"
#include "pageblock/ScriptWriter.h"

// Work types of cmbWorkType_4 "Тип операции:".
enum : int {
  WorkOneList = 0,   // "С одним списком"
  WorkTwoLists = 1,  // "С двумя списками"
  WorkNoLists = 2,   // "Без списков"
  WorkTree = 3,      // "По дереву каталогов"
  WorkExternal = 4,  // "Внешний процесс"
};

// Cleaning modes of cmbSubdir_4.
enum : int {
  CleanRemoveSubdirs = 0,  // "Удалять при чистке"
  CleanKeepSubdirs = 1,    // "Сохранять при чистке"
  CleanTopOnly = 2,        // "Не чистить"
};

struct TFileOperPage {
  int WorkType = WorkOneList;  // cmbWorkType_4
  std::string InpDir;          // edInpdir_4: the input (base) directory; the file field without lists
  std::string InpMasks;        // cmbInpfile_4: masks of input files, ";"-separated
  int ListContent = 0;         // cmbListext_4: 0 "Файлы", 1 "Каталоги"
  bool BasePath = true;        // cbBasePath_4 "Базировать путь доступа"
  bool RightList = false;      // rbListType1_4 "Правый список" (else rbListType0_4 "Левый список")
  std::string OutDir;          // edOutdir_4: output directory, or "Clipboard"; the directory field without lists
  bool BaseStrc = false;       // cbBaseStrc_4 "Структурировать по базе"
  std::string CleanMasks;      // cmbOutfile_4: cleaning masks
  bool CleanMasksOn = false;   // cmbOutfile_4 is enabled (the directory picker of the page opens it)
  int CleanMode = CleanRemoveSubdirs;  // cmbSubdir_4
  bool RecycleBin = false;     // cbReclBin_4 "Использовать корзину"
  std::string Status;          // the text of the status bar sbMesg_4
  // Set by the common check: the output tree structured by the base is emptied (unless
  // KeepOldOutput) before the operation's first file, never by the check itself.
  bool OutputTreeMade = true;
  bool KeepOldOutput = false;
  // The files of an earlier run that the emptying of the output tree moved to the trash.
  int OutputCleaned = 0;

  // The status bar text; shown at once through the UI port's status line.
  void SetStatus(const std::string& text);
  // The items are directories.
  bool Dirs() const { return ListContent == 1; }
  // The chosen list of the one-list operations: 0 left, 1 right.
  int Side() const { return RightList ? 1 : 0; }
};

// ---- Work types ----

// What the page shows for its work type (cmbWorkType_4Change) and base flag (cbBasePath_4Click).
// Texts are Russian (translated where shown); an empty text leaves the control as it is.
struct TFileOperPageView {
  std::string InpLabel, OutLabel;  // lbInpdir_4, lbOutdir_4
  std::string InpGroup, OutGroup;  // captions of gbInpParam_4, gbOutParam_4
  bool InpDirOn = false;           // lbInpdir_4, edInpdir_4, bbInpdir_4
  bool ListContentOn = false;      // lbListext_4, cmbListext_4
  bool MasksOn = false;            // lbInpfile_4, cmbInpfile_4
  bool BasePathOn = false;         // cbBasePath_4
  bool ReclBinOn = false;          // cbReclBin_4
  bool OutDirOn = false;           // lbOutdir_4, edOutdir_4
  bool OutDirButtonOn = false;     // bbOutdir_4
  bool CleanOn = false;            // lbOutfile_4, cmbOutfile_4, lbSubdir_4, cmbSubdir_4
  bool BaseStrcOn = false;         // cbBaseStrc_4
  bool ListChoiceOn = false;       // rbListType0_4, rbListType1_4
  bool OneListOn = false;          // bb1FileOper_4 .. bb3FileOper_4
  bool ContentOpsOn = false;       // bb4FileOper_4, bb41FileOper_4, bb42FileOper_4
  bool TwoListsOn = false;         // bb5FileOper_4, bb51FileOper_4, bb52FileOper_4
  bool SingleOpsOn = false;        // bb61..bb64FileOper_4, bb71..bb74FileOper_4
  bool TreeOn = false;             // bbTreeDirFile_4
  bool WinExecOn = false;          // bbWinExec_4
  bool MarksShown = false;         // lbRef1_4 "(*)", lbRef_4 "(**)"
  // Group captions drawn black (true) or greyed: gbListType_4, gbFileOper_4, gbDirOper_4.
  bool ListChoiceBlack = false, FileGroupBlack = false, DirGroupBlack = false;
  // The input field takes the focus.
  bool FocusInput = false;
};

// The placeholders of the two fields in the work type "Без списков" (Russian; compared with
// their translation).
extern const char* const NoDirPlaceholder;   // "Для работы с каталогами не задается" (file field)
extern const char* const NoFilePlaceholder;  // "Для работы с файлами не задается" (directory field)

// A new work type was chosen: the fields are emptied (one or two lists) or get the placeholders
// (no lists), and the base flag is cleared for every type but the list ones.
void ChangeFileOperWorkType(TFileOperPage& page);
// The controls' states for the page as it stands.
TFileOperPageView FileOperPageView(const TFileOperPage& page);

// ---- Checks ----

// A full path (it begins with "/").
bool IsFullPath(const std::string& item);
// "Clipboard" in any letter case.
bool IsClipboardOutput(const std::string& outDir);

// The common check of the list operations. True (after its message) when the operation must not
// run; false with the grid column of the chosen list (2 left, 3 right) and the base text (the
// input directory ending in "/", empty without cbBasePath_4). Normalises the page's fields:
// input directory and output directory end in "/", empty masks become "*.*".
// needsOutput: the operation writes into the output directory (copy, move, join, split, merge);
// only such an operation of the work type "С одним списком" with structure by base uses an
// output tree, and it refuses an output inside the base, and a base inside the output, before
// anything is deleted. The check itself deletes and makes nothing: the operation calls
// PrepareListOutputTree before its first file, so an operation that writes nothing leaves the
// output as it was. checkItems: the operation takes
// only items that fit cbBasePath_4 (all but join and merge); every non-empty item of its list
// (both lists for the work type "С двумя списками") is checked first, so a list of the wrong
// form is refused before anything is made.
// With keepOldOutput (a move: the files it moved there exist nowhere else) the files already in
// that output tree are kept, so that a move repeated or resumed into the output of an earlier
// one loses none of them; a moved file replaces one of its name.
bool CheckListOperation(TFileOperPage& page, bool needsOutput, int& column, std::string& base, bool checkItems = true,
                        bool keepOldOutput = false);
// Empties the output tree of a copy structured by the base (unless keepOldOutput) and makes the
// base's folders under it, once, before the operation's first file (nothing to do for other
// operations). The old files go to the desktop trash whatever RecycleBin says, in a window only
// after the user's "Да" to the question naming the folder and how many files it holds (a replay
// asks nobody and its protocol names each file); the files open in the program stay. They are
// counted in OutputCleaned. False when it was not emptied (said why).
bool PrepareListOutputTree(TFileOperPage& page);
// What the end status of an operation adds when the output tree was emptied: how many old files
// were moved to the trash (nothing when none were).
std::string CleanedOutputNote(const TFileOperPage& page);
// A list item as the operation takes it: with cbBasePath_4 on, a full path inside the base
// directory is taken relative to it, so a list built with full paths (the list page's default)
// serves an operation based on the directory it was built from.
std::string BasedItem(const TFileOperPage& page, const std::string& item);
// The item check: true (after its warning) when the item's form does not fit cbBasePath_4.
bool CheckListBasePath(const TFileOperPage& page, const std::string& item);
// An operation that writes files into the output folder refuses the output "Clipboard" (with
// its warning; true).
bool RefuseClipboardOutput(const TFileOperPage& page);

// ---- The frame of an operation ----

// Starts an operation of the page: the run record exists with its stop flag clear, the script
// protocol follows whether a script runs, and a replayed operation moves the script gauge once.
void BeginFileOperation();
// BeginFileOperation and CheckListOperation: true when the operation must not run.
bool StartListOperation(TFileOperPage& page, bool needsOutput, int& column, std::string& base, bool checkItems = true,
                        bool keepOldOutput = false);

// What the walk over a list's rows found next.
enum class TRowStep {
  Item,  // a non-empty item that passed the item check
  End,   // the rows are done
  Stop,  // Esc, or an item of the wrong form: reported, the operation ends
};

// The frame of one operation from its start to its end, however it ends: the hourglass, the
// page gauge over the grid's rows (when asked for), and at the end, unless a script runs, the
// gauge hidden and the normal cursor back.
class TFileOperFrame {
 public:
  TFileOperFrame(TFileOperPage& page, bool gauge);
  ~TFileOperFrame();
  TFileOperFrame(const TFileOperFrame&) = delete;
  TFileOperFrame& operator=(const TFileOperFrame&) = delete;
  // Processes pending events; when the stop flag is set (Esc between rows, or a shell
  // operation the user aborted): the warning "Операция прервана по Esc", a cleared status, and
  // true.
  bool Stopped();
  // One row handled: the gauge moves on.
  void Step();
  // The walk over rows 1 .. the grid's last row: before each row the Esc check; empty items are
  // skipped; with check, each item passes CheckListBasePath. row starts at 0 and is left at the
  // item's row; item is the trimmed cell.
  TRowStep NextItem(int column, int& row, std::string& item, bool check = true);

 private:
  TFileOperPage& page_;
  bool gauge_;
};

// ---- Script lines ----

// The page as the script writer reads it: the values of the controls its parameter lines name.
TScriptControls FileOperPageControls(const TFileOperPage& page);
// The page's parameter lines ("/1/тип операции (индекс): " .. "/12/использовать корзину
// (признак): ").
std::vector<std::string> FileOperPageParamLines(const TFileOperPage& page);
// Sets the page's setting of parameter number n from a replayed value (1 also changes the work
// type as the page does). False for an unknown number.
bool ApplyFileOperPageParam(TFileOperPage& page, int n, const std::string& value);
// While a script is being recorded: asks the recording question and on Yes writes the header
// "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {n}" (n the incremented ScriptMacroCounter), the page's parameter lines,
// the dialog's block when one is given, and the given lines (the kind line after a block, the
// command line), through the script writer.
void RecordFileOperation(const TFileOperPage& page, const std::vector<std::string>& lines,
                         const std::string& block = {}, const TScriptControls* blockValues = nullptr);
// Parameter n of a table of the script writer; nullptr when the table has none.
const TScriptParamDef* ScriptParamOf(const std::vector<TScriptParamDef>& table, int n);

// ---- Small shared helpers ----

// The left (side 0) or the right list's text, translated. Both are whole sentences: each has its
// own glossary line, since a word of the side put into a sentence leaves no text to look up.
inline std::string ListSideText(int side, const char* left, const char* right) {
  return TranslateStr(side == 0 ? left : right);
}
// The item's row texts of the chosen column, trimmed.
std::string ListItem(int row, int column);
// Number of rows of the list grid (header included), 0 without lists.
int ListRowCount();
