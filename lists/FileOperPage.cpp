/*
 * Checks the page's settings against the file lists, prepares the output tree, walks the list
 * rows, and turns the page into script parameters and back. StartListOperation drops an old stop
 * request and runs CheckListOperation, which tidies the page's fields and leaves in OutputTreeMade
 * whether a tree is still to be made. PrepareListOutputTree acts on that flag later, while a
 * TFileOperFrame holds the busy cursor and gauge and hands out the items one by one. The check and
 * refuse functions return true when the operation must not run; PrepareListOutputTree is the
 * reverse, with true meaning go on.
 */
#include "lists/FileOperPage.h"

#include <algorithm>
#include <filesystem>

#include "foundation/TextHelpers.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ItemStop.h"
#include "foundation/Messages.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"

namespace fs = std::filesystem;

// After a change to WorkNoLists these texts, translated, are the values of InpDir and OutDir, so
// code reading those fields can meet them where a path is expected.
const char* const NoDirPlaceholder = "Для работы с каталогами не задается";
const char* const NoFilePlaceholder = "Для работы с файлами не задается";

namespace {

const char* const kCrLf = "\r\n";

// A warning of translated phrases, one per line.
void Warn(std::initializer_list<const char*> phrases, int kind = 1) {
  std::string text;
  for (const char* p : phrases) text += (text.empty() ? "" : kCrLf) + TranslateStr(p);
  ShowMsg(text, kind);
}

std::string Flag(bool on) { return on ? "1" : "0"; }

// The output tree of a copy structured by the base: refused when one directory lies inside the
// other (emptying the output would delete input files, or the output would be walked as input);
// an output equal to the base is asked about and left as it is. Nothing is deleted or made here:
// the operation empties the tree and makes the base's folders under it before its first file
// (PrepareListOutputTree). True when the operation must not run.
bool RefuseStructuredOutput(TFileOperPage& page) {
  const fs::path out = ToFsPath(page.OutDir);
  const fs::path in = ToFsPath(page.InpDir);
  // Both tests hold together only when the two names mean the same directory. For base "/a/" and
  // output "/a/b/" just the first one holds.
  const bool outInBase = PathIsInside(out, in);
  const bool baseInOut = PathIsInside(in, out);
  // Set before any return, so that no early exit leaves a tree to be prepared. This matters most
  // when output and base are the same: the operation may go on, but emptying the output would then
  // empty the input.
  page.OutputTreeMade = true;
  if (outInBase && baseInOut) {
    // A running script goes on without the question.
    if (ScriptRunning) return false;
    const std::string q = TranslateStr("Выходной каталог совпадает с базовым") + kCrLf +
                          TranslateStr("Продолжить выполнение операции?");
    if (Ui().Ask(q, {}, BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) return false;
    ShowMsg(TranslateStr("Выходной каталог совпадает с базовым"), 0);
    return true;
  }
  if (outInBase) {
    Warn({"Выходной каталог является подкаталогом", "базового и не может быть структурирован"});
    return true;
  }
  if (baseInOut) {
    Warn({"Базовый каталог является подкаталогом", "выходного и не может быть структурирован"});
    return true;
  }
  // The folder structure is copied from the base, so the base has to exist.
  if (!DirExists(page.InpDir)) {
    ShowMsg(TranslateStr("Не найден каталог") + kCrLf + page.InpDir, 1);
    return true;
  }
  // Only here, with two separate directories and an existing base, is PrepareListOutputTree given
  // work to do.
  page.OutputTreeMade = false;
  return false;
}

}  // namespace

void TFileOperPage::SetStatus(const std::string& text) {
  Status = text;
  Ui().Status(text);
}

// ---- Work types ----

void ChangeFileOperWorkType(TFileOperPage& page) {
  // The list types lose both directories but keep BasePath; the other types switch BasePath off,
  // because items are related to a base only when they come from a list.
  switch (page.WorkType) {
    case WorkOneList:
    case WorkTwoLists:
      page.InpDir.clear();
      page.OutDir.clear();
      break;
    case WorkNoLists:
      page.InpDir = TranslateStr(NoDirPlaceholder);
      page.OutDir = TranslateStr(NoFilePlaceholder);
      page.BasePath = false;
      break;
    default:
      page.BasePath = false;
      break;
  }
  page.CleanMasksOn = false;
}

// The view is worked out from the page alone and starts from the defaults, so each case names only
// what differs. It has to be asked for again after a change of the work type, BasePath or the kind
// of list content.
TFileOperPageView FileOperPageView(const TFileOperPage& page) {
  TFileOperPageView v;
  const bool files = !page.Dirs();
  switch (page.WorkType) {
    case WorkOneList:
    case WorkTwoLists: {
      const bool one = page.WorkType == WorkOneList;
      v.InpLabel = "Входной (базовый) каталог:";
      v.OutLabel = "Выходной каталог:";
      v.InpGroup = " Параметры ввода ";
      v.OutGroup = " Параметры вывода ";
      v.InpDirOn = page.BasePath;
      v.ListContentOn = true;
      v.MasksOn = files;
      v.BasePathOn = true;
      v.ReclBinOn = one;
      v.OutDirOn = v.OutDirButtonOn = true;
      // Copying the base's structure needs one list and a base, the same condition under which
      // CheckListOperation considers BaseStrc.
      v.BaseStrcOn = one && page.BasePath;
      v.ListChoiceOn = one;
      v.OneListOn = one;
      v.ContentOpsOn = one && files;
      v.TwoListsOn = !one;
      v.MarksShown = !one;
      v.ListChoiceBlack = one;
      break;
    }
    case WorkNoLists:
      v.InpLabel = "Файл/каталог (с полным путем доступа):";
      v.OutLabel = "Каталог (с полным путем доступа):";
      v.InpGroup = " Параметры файла ";
      v.OutGroup = " Параметры каталога ";
      v.InpDirOn = true;
      v.ReclBinOn = true;
      v.OutDirOn = v.OutDirButtonOn = true;
      v.SingleOpsOn = true;
      v.FileGroupBlack = v.DirGroupBlack = true;
      v.FocusInput = true;
      break;
    case WorkTree:
      v.TreeOn = true;
      break;
    // A work type number from a script is stored without a range check, so unknown numbers also
    // end up here.
    default:
      v.WinExecOn = true;
      break;
  }
  return v;
}

// ---- Checks ----

bool IsFullPath(const std::string& item) { return !item.empty() && item[0] == '/'; }

// Trimmed first because IsClipboardName compares the whole text, blanks included.
bool IsClipboardOutput(const std::string& outDir) { return IsClipboardName(Trim(outDir)); }

// Fills column and base for the caller, who may use them only after a false result, since a
// refusal can return before either is set. The page is changed on the way: directories are trimmed
// and given their closing separator, and empty input masks become "*.*".
bool CheckListOperation(TFileOperPage& page, bool needsOutput, int& column, std::string& base, bool checkItems,
                        bool keepOldOutput) {
  EnsureEditRec();
  if (!FileLists) {
    Warn({"Нет списка файлов"});
    return true;
  }
  page.SetStatus({});
  if (page.BasePath && Trim(page.InpDir).empty()) {
    Warn({"Не задано имя базового каталога"});
    return true;
  }
  page.InpDir = AddBackslash(Trim(page.InpDir));
  if (Trim(page.InpMasks).empty()) page.InpMasks = "*.*";
  // Decided before OutDir is normalised: with a separator added, the clipboard's name would no
  // longer be recognised, so that name is left as typed.
  const bool clipboard = IsClipboardOutput(page.OutDir);
  if (needsOutput) {
    if (Trim(page.OutDir).empty()) {
      Warn({"Не задано имя выходного каталога"});
      return true;
    }
    // Directories cannot be written to the clipboard, and their output directory must already
    // exist.
    if (page.Dirs() && (clipboard || !DirExists(AddBackslash(Trim(page.OutDir))))) {
      Warn({"Неверно задан выходной каталог", "для работы со списком каталогов"});
      return true;
    }
  }
  if (!clipboard) page.OutDir = AddBackslash(Trim(page.OutDir));
  column = page.RightList ? ListColRightItem : ListColLeftItem;
  // Every item is checked before anything is made or changed: a list of the wrong form leaves
  // the output as it was.
  if (checkItems) {
    // One list needs only the chosen column; otherwise both columns are checked.
    const std::vector<int> columns = page.WorkType == WorkOneList ? std::vector<int>{column}
                                                                   : std::vector<int>{ListColLeftItem, ListColRightItem};
    for (int row = 1; row < ListRowCount(); ++row)
      for (int col : columns)
        if (const std::string item = ListItem(row, col); !item.empty() && CheckListBasePath(page, item)) return true;
  }
  // Only an operation that writes into the output prepares its tree: the tree of an operation
  // without an output (delete, change of extension) is never emptied.
  page.OutputTreeMade = true;
  page.KeepOldOutput = keepOldOutput;
  page.OutputCleaned = 0;
  if (needsOutput && page.WorkType == WorkOneList && page.BasePath && page.BaseStrc && !clipboard &&
      RefuseStructuredOutput(page))
    return true;
  // Without a base the items are full paths, so an empty prefix leaves them unchanged.
  base = page.BasePath ? page.InpDir : std::string();
  return false;
}

// Can be called before each file: only the first call after a check does the work, and later calls
// return true at once.
bool PrepareListOutputTree(TFileOperPage& page) {
  if (page.OutputTreeMade) return true;
  // Raised before the work, so a declined or failed preparation is not tried again. A later call
  // would return true, so the caller must stop at the first false.
  page.OutputTreeMade = true;
  if (!page.KeepOldOutput && DirExists(page.OutDir)) {
    // The old output goes to the desktop trash only on the user's word (a replay's protocol names
    // each file); the folders it leaves empty go too, so the tree is made anew from the base.
    const auto told = [](const std::string& file) {
      if (ScriptProtocolOn) WriteScriptProtocol(MovedToTrashLine(file), false);
    };
    // Only Done goes on to copy the folders. A refusal by the user is reported here, while the
    // other two outcomes just end the operation.
    switch (EmptyFolderForOutput(page.OutDir, told, &page.OutputCleaned, TEmptiedFolders::Go)) {
      case TEmptied::Done:
        break;
      case TEmptied::Declined:
        ShowMsg(TranslateStr("Каталог записи не очищен") + kCrLf + page.OutDir, 4);
        return false;
      case TEmptied::Stopped:
      case TEmptied::Failed:
        return false;
    }
  }
  return CopyDirStructure(page.InpDir, page.OutDir) == FileOpResult::Done;
}

// Starts with its own full stop and is empty when nothing was moved, so it can be added to the end
// of a status text without a test.
std::string CleanedOutputNote(const TFileOperPage& page) {
  if (page.OutputCleaned == 0) return {};
  return ". " + TranslateStr("Старых файлов выходного каталога перенесено в корзину: ") +
         std::to_string(page.OutputCleaned);
}

// Makes a full path under the base relative: with base "/data/in/", "/data/in/a/b.txt" becomes
// "a/b.txt". The closing separator keeps "/data/input/x" from matching, an item equal to the base
// stays whole, and a base of one character, such as the root, is never cut off.
std::string BasedItem(const TFileOperPage& page, const std::string& item) {
  const std::string base = AddBackslash(Trim(page.InpDir));
  if (page.BasePath && IsFullPath(item) && base.size() > 1 && item.size() > base.size() &&
      item.compare(0, base.size(), base) == 0)
    return item.substr(base.size());
  return item;
}

// With base "/data/in/", the items "a/x" and "/data/in/a/x" pass and "/other/x" is refused.
// Without a base only full paths pass.
bool CheckListBasePath(const TFileOperPage& page, const std::string& listItem) {
  const std::string item = BasedItem(page, listItem);
  if (!page.BasePath && !IsFullPath(item)) {
    Warn({"Список содержит имена с неполным", "путем и нуждается в базировании"});
    return true;
  }
  if (page.BasePath && IsFullPath(item)) {
    Warn({"Список содержит имена с полным", "путем и не нуждается в базировании"});
    return true;
  }
  return false;
}

bool RefuseClipboardOutput(const TFileOperPage& page) {
  if (!IsClipboardOutput(page.OutDir)) return false;
  ShowMsg(TranslateStr("Неверно задан выходной каталог"), 1);
  return true;
}

// ---- Frame ----

void BeginFileOperation() {
  ScriptProtocolOn = ScriptRunning;
  EnsureEditRec();
  // A stop left over from an earlier Esc must not end this operation at its first row.
  ClearRunStop();
  if (ScriptRunning) StepEditGauge();
}

bool StartListOperation(TFileOperPage& page, bool needsOutput, int& column, std::string& base, bool checkItems,
                        bool keepOldOutput) {
  // The old stop request has to be cleared before the checks, which may already put a question to
  // the user.
  BeginFileOperation();
  return CheckListOperation(page, needsOutput, column, base, checkItems, keepOldOutput);
}

// EnsureEditRec comes first because the gauge is kept in EDR. The destructor ends what is begun
// here on every way out of the operation.
TFileOperFrame::TFileOperFrame(TFileOperPage& page, bool gauge) : page_(page), gauge_(gauge) {
  EnsureEditRec();
  Ui().BusyCursor(true);
  if (gauge_) {
    EDR->ProgressCount = 0;
    // The header row is not counted; the lower bound of 1 covers missing lists, where the row
    // count is 0.
    EDR->GaugeMax = std::max(ListRowCount() - 1, 1);
    Ui().Progress(0, EDR->GaugeMax, {});
  }
}

// While a script runs, the cursor and gauge are left as they are between its operations; the Esc
// state is reset in either case.
TFileOperFrame::~TFileOperFrame() {
  if (!ScriptRunning) {
    if (gauge_) Ui().Progress(0, 0, {});
    Ui().BusyCursor(false);
  }
  // An Esc seen by this operation is spent with it.
  Ui().ResetEsc();
}

bool TFileOperFrame::Stopped() {
  if (!CheckRunStop()) return false;
  ShowMsg(TranslateStr("Операция прервана по Esc"), 1);
  page_.SetStatus({});
  return true;
}

void TFileOperFrame::Step() {
  if (gauge_) StepEditGauge();
}

// Start with row 0, since it is raised before use and so the header is skipped. On return row
// stays on the item found, and the next call goes on from there: with items in rows 1 and 3 the
// calls give 1, 3 and then End. A stop request is looked at on every row, blank ones included.
TRowStep TFileOperFrame::NextItem(int column, int& row, std::string& item, bool check) {
  while (++row < ListRowCount()) {
    if (Stopped()) return TRowStep::Stop;
    item = BasedItem(page_, ListItem(row, column));
    if (item.empty()) continue;
    ItemStarting();
    // An item of the wrong form ends the whole walk, not just its row; CheckListBasePath has
    // already shown the warning.
    return check && CheckListBasePath(page_, item) ? TRowStep::Stop : TRowStep::Item;
  }
  return TRowStep::End;
}

// ---- Script lines ----

TScriptControls FileOperPageControls(const TFileOperPage& page) {
  // The names must match those tested in ApplyFileOperPageParam, or a recorded value cannot be put
  // back. The two list buttons both come from RightList, so exactly one of them is "1".
  TScriptControls c;
  c.Values = {
      {"cmbWorkType_4", std::to_string(page.WorkType)},  {"edInpdir_4", page.InpDir},
      {"cmbInpfile_4", page.InpMasks},                  {"cbBasePath_4", Flag(page.BasePath)},
      {"edOutdir_4", page.OutDir},                      {"cmbOutfile_4", page.CleanMasks},
      {"cmbSubdir_4", std::to_string(page.CleanMode)},  {"cbBaseStrc_4", Flag(page.BaseStrc)},
      {"rbListType0_4", Flag(!page.RightList)},         {"rbListType1_4", Flag(page.RightList)},
      {"cmbListext_4", std::to_string(page.ListContent)}, {"cbReclBin_4", Flag(page.RecycleBin)},
  };
  return c;
}

std::vector<std::string> FileOperPageParamLines(const TFileOperPage& page) {
  return ScriptPageParamLines({4, FileOperPageControls(page), {}}, nullptr);
}

// The result points into the table given, so it is good only as long as that table is.
const TScriptParamDef* ScriptParamOf(const std::vector<TScriptParamDef>& table, int n) {
  for (const TScriptParamDef& d : table)
    if (d.Number == n) return &d;
  return nullptr;
}

bool ApplyFileOperPageParam(TFileOperPage& page, int n, const std::string& value) {
  const TScriptParamDef* def = ScriptParamOf(ScriptPageParamTable(4), n);
  if (!def) return false;
  const std::string control = def->Control;
  int number = 0;
  // A text that is not a number leaves a numeric setting as it was, whereas a flag is off for
  // anything but exactly "1".
  const bool isNumber = ParseIntText(Trim(value), number);
  const bool flag = value == "1";
  // A directory field that reports a missing directory is shown in the interface language.
  const std::string text = value.find("не найден") != std::string::npos ? TranslateStr(value) : value;
  if (control == "cmbWorkType_4") {
    if (isNumber) page.WorkType = number;
    // This resets the directories or BasePath, so their own parameters have to be applied after
    // the work type. The reset also happens when the value was not a number.
    ChangeFileOperWorkType(page);
  } else if (control == "edInpdir_4") {
    page.InpDir = text;
  } else if (control == "cmbInpfile_4") {
    page.InpMasks = value;
  } else if (control == "cbBasePath_4") {
    page.BasePath = flag;
  } else if (control == "edOutdir_4") {
    page.OutDir = text;
  } else if (control == "cmbOutfile_4") {
    page.CleanMasks = value;
  } else if (control == "cmbSubdir_4") {
    if (isNumber) page.CleanMode = number;
  } else if (control == "cbBaseStrc_4") {
    page.BaseStrc = flag;
  } else if (control == "rbListType0_4") {
    // Only the button that is on decides the side, so the two parameters can come in either order
    // and a "0" changes nothing.
    if (flag) page.RightList = false;
  } else if (control == "rbListType1_4") {
    if (flag) page.RightList = true;
  } else if (control == "cmbListext_4") {
    if (isNumber) page.ListContent = number;
  } else if (control == "cbReclBin_4") {
    page.RecycleBin = flag;
  } else {
    return false;
  }
  return true;
}

void RecordFileOperation(const TFileOperPage& page, const std::vector<std::string>& lines, const std::string& block,
                         const TScriptControls* blockValues) {
  if (!ScriptRecording) return;
  const TScriptPageParams params{4, FileOperPageControls(page), {}};
  TScriptRecord record;
  record.Operation = ScriptOpFiles;
  // The record only points to params, a local that must stay alive until RecordScriptOperation has
  // returned.
  record.Page = &params;
  record.Block = block;
  record.BlockValues = blockValues;
  record.Lines = lines;
  RecordScriptOperation(record);
}

// ---- Helpers ----

std::string ListItem(int row, int column) { return FileLists ? Trim(FileLists->Cell(row, column)) : std::string(); }

// Counts the header and the trailing empty row as well. Without lists it is 0, so loops that start
// at row 1 do not run.
int ListRowCount() { return FileLists ? FileLists->RowCount() : 0; }
