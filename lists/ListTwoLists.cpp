/*
 * Goes down the two file lists in step and, for a pair of cells in one row, renames or copies the
 * left item to the right one, or joins both cells into a line of a text file. An operation starts
 * with StartListOperation, which can end it at once and which supplies the base path put before
 * the items. It is then recorded for scripts, and the rows are worked through under a
 * TFileOperFrame that counts steps and tells when to stop. Problems in a row of a renaming or copy
 * go through GoOn, whose "No" ends the loop with earlier rows already done. The merge collects its
 * text in memory and writes the file at the end.
 */
#include "lists/ListTwoLists.h"

#include <filesystem>

#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "lists/FileLists.h"
#include "lists/ListFileCopy.h"
#include "lists/ListSplitExtn.h"

namespace fs = std::filesystem;

// While this is unset, a merge outside a script ends before it asks for a file name; a replay does
// not need it.
std::function<bool(TMergeListParams& params)> MergeListLinesDialog;
const TKeptStartState kKeptForTests(MergeListLinesDialog);

namespace {

const char* const kCrLf = "\r\n";

// Copies the message into the script protocol and asks whether to go on; false: the operation
// ends (its status cleared).
bool GoOn(TFileOperPage& page, const std::string& text, const std::string& question) {
  ShowMsg(text, 0);
  if (Ui().Ask(question, {}, BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) return true;
  page.SetStatus({});
  return false;
}

// The texts of a renaming or a copy are whole sentences, each with its own glossary line (the
// English word order differs).
bool GoOnWithRows(TFileOperPage& page, bool rename, const std::string& text, const std::string& extra = {}) {
  // The extra text appears in the question but not in the message passed to ShowMsg.
  return GoOn(page, text,
              text + "," + kCrLf + extra +
                  TranslateStr(rename ? "Продолжить переименование по списку?" : "Продолжить перепись по списку?"));
}

// A right item ending in ".*" takes the left file's extension.
std::string WithLeftExtension(const std::string& right, const std::string& left) {
  // The stem ends at the first dot and the folder part is kept: right "docs/new.*" with left
  // "a.txt" gives "docs/new.txt". A left file without an extension gives the bare stem,
  // "docs/new".
  const std::string name = FileNameOf(right);
  const std::string stem = name.substr(0, name.find('.'));
  const std::string ext = FileExtOf(left);
  return FolderOf(right) + (ext.empty() ? stem : stem + ext);
}

// Handles one row at a time, so a stop, a base path error or a "No" leaves the rows above it
// renamed or copied. Rows count from 1; a row with either side empty is passed over.
void RenameCopyFiles(TFileOperPage& page, TFileOperFrame& frame, const std::string& base, bool rename) {
  page.SetStatus(TranslateStr(rename ? "Идет процесс переименования файлов по спискам ..."
                                     : "Идет процесс переписи файлов по спискам ..."));
  // A copy onto a file of the right list's name replaces it only on the user's word, never in a
  // replay (a rename never replaces one).
  TReplacementAnswers answers;
  for (int r = 1; r < ListRowCount(); ++r) {
    if (frame.Stopped()) return;
    const std::string left = BasedItem(page, ListItem(r, ListColLeftItem));
    std::string right = BasedItem(page, ListItem(r, ListColRightItem));
    if (left.empty() || right.empty()) continue;
    // A right item that does not fit the base is reported like a left one; the cell keeps it.
    if (CheckListBasePath(page, left) || CheckListBasePath(page, right)) return;
    const std::string source = base + left;
    // A row that names the same path twice, or whose source does not match the page's masks, is
    // skipped without a message. The mask is compared with the source including its base.
    if (source == base + right || !MatchesMaskList(source, page.InpMasks)) {
      frame.Step();
      continue;
    }
    if (!FileExists(source)) {
      if (!GoOnWithRows(page, rename, TranslateStr("Файл из левого списка не существует") + kCrLf + left)) return;
      frame.Step();
      continue;
    }
    // The folder can be made before ".*" is resolved below, because WithLeftExtension changes the
    // file name and leaves the folder as it is.
    const std::string folder = FolderOf(base + right);
    if (!folder.empty() && ForceSubdir({}, folder) != FileOpResult::Done) {
      if (!GoOnWithRows(page, rename, TranslateStr("Не удалось создать путь доступа") + kCrLf + folder)) return;
      frame.Step();
      continue;
    }
    if (FileExtOf(right) == ".*") {
      right = WithLeftExtension(right, left);
      // The cell keeps the form it had (a full path stays full).
      FileLists->SetCell(r, ListColRightItem, IsFullPath(ListItem(r, ListColRightItem)) ? base + right : right);
    }
    const std::string target = base + right;
    bool ok = true;
    bool exists = false;
    if (rename) {
      // SameFile counts as success, so a target that is already the source file raises no
      // question. Exists is kept apart because its message names the target, while the other
      // failures name the left item.
      const TListRename done = RenameListEntry(source, target);
      exists = done == TListRename::Exists;
      ok = done == TListRename::Done || done == TListRename::SameFile;
    } else if (!SameEntry(source, target) && !DirExists(target)) {
      const TReplaceAnswer a = answers.Confirm(target);
      if (a == TReplaceAnswer::Cancel) {
        page.SetStatus({});
        return;
      }
      if (a != TReplaceAnswer::Replace) {
        frame.Step();
        continue;
      }
      ok = CopyListFile(source, target, false) != TListFileCopy::Failed;
    } else {
      ok = CopyListFile(source, target, false) != TListFileCopy::Failed;
    }
    if (!ok) {
      // A stop during the rename or copy can look like a failure, so it is checked first and ends
      // the loop without an error question.
      if (frame.Stopped()) return;
      const std::string text = exists ? TranslateStr("Файл ") + target + " " + TranslateStr("уже существует")
                                      : TranslateStr(rename ? "Не удалось переименовать файл" : "Не удалось переписать файл") +
                                            kCrLf + left;
      const std::string extra = exists ? std::string() : TranslateStr("(возможно, нет каталога записи).") + kCrLf;
      if (!GoOnWithRows(page, rename, text, extra)) return;
    }
    frame.Step();
  }
  page.SetStatus(TranslateStr(rename ? "Операция переименования списка файлов завершена"
                                     : "Операция переписи списка файлов завершена"));
}

// Differs from the file version in that masks are not applied and an existing target is skipped
// without asking, so directories are not merged into one another by this loop.
void RenameCopyDirs(TFileOperPage& page, TFileOperFrame& frame, const std::string& base, bool rename) {
  page.SetStatus(TranslateStr(rename ? "Идет процесс переименования каталогов по спискам ..."
                                     : "Идет процесс переписи каталогов по спискам ..."));
  for (int r = 1; r < ListRowCount(); ++r) {
    if (frame.Stopped()) return;
    const std::string left = BasedItem(page, ListItem(r, ListColLeftItem));
    const std::string right = BasedItem(page, ListItem(r, ListColRightItem));
    if (left.empty() || right.empty()) continue;
    if (CheckListBasePath(page, left) || CheckListBasePath(page, right)) return;
    // Without the closing separator "a/" and "a" compare as equal, and symlink_status below looks
    // at a link itself instead of the directory behind it.
    const std::string source = DelBackslash(base + left);
    const std::string target = DelBackslash(base + right);
    std::error_code ec;
    // symlink_status does not follow links, so a link whose destination is gone still counts as an
    // existing target and the row is skipped.
    if (source == target || !DirExists(source) || fs::exists(fs::symlink_status(ToFsPath(target), ec))) {
      frame.Step();
      continue;
    }
    // The shell call takes lists of names ended by a NUL, hence the added '\0'. For a rename just
    // Done is success here; SameFile is reported as a failure, unlike in RenameCopyFiles.
    const bool ok = rename ? RenameListEntry(source, target) == TListRename::Done
                           : ShellFileOperation(ShellCopy, source + '\0', target + '\0', false, page.RecycleBin);
    if (frame.Stopped()) return;
    if (!ok) {
      const std::string text =
          TranslateStr(rename ? "Не удалось переименовать каталог" : "Не удалось переписать каталог") + kCrLf + left;
      if (!GoOn(page, text, text + TranslateStr(" в") + kCrLf + right + kCrLf + TranslateStr("Продолжить процесс по списку?")))
        return;
    }
    frame.Step();
  }
  page.SetStatus(TranslateStr(rename ? "Операция переименования списка каталогов завершена"
                                     : "Операция переписи списка каталогов завершена"));
}

// Blanks and no-break spaces at the chosen ends.
std::string TrimMergeCell(const std::string& s, int mode) {
  auto blank = [](char c) { return c == ' ' || c == '\xA0'; };
  // Mode 1 trims the left end, 2 the right, 3 both, and other values neither: "  a " gives "a " in
  // mode 1 and "a" in mode 3. The right end never passes b, so a cell of blanks becomes empty.
  size_t b = 0, e = s.size();
  if (mode == 1 || mode == 3)
    while (b < e && blank(s[b])) ++b;
  if (mode == 2 || mode == 3)
    while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool KeepRow(const TMergeListParams& p, int row) {
  // Rows are numbered from 1, so choice 1 keeps rows 2, 4, 6 and choice 2 keeps 1, 3, 5. Choice 3
  // needs a mark on one side at least; other values keep the row.
  switch (p.Select) {
    case 1: return row % 2 == 0;
    case 2: return row % 2 == 1;
    case 3:
      return !Trim(FileLists->Cell(row, ListColLeftMark)).empty() ||
             !Trim(FileLists->Cell(row, ListColRightMark)).empty();
    default: return true;
  }
}

}  // namespace

void RenameCopyByLists(TFileOperPage& page, bool rename) {
  int column = 0;
  std::string base;
  if (StartListOperation(page, false, column, base)) return;
  TFileOperFrame frame(page, true);
  // Recorded before the first row is touched, so a run that is stopped halfway is in the script as
  // well.
  RecordFileOperation(page, {rename ? ">ПЕРЕИМЕНОВАТЬ" : ">КОПИРОВАТЬ"});
  if (page.Dirs())
    RenameCopyDirs(page, frame, base, rename);
  else
    RenameCopyFiles(page, frame, base, rename);
}

// ---- Merge ----

TScriptControls MergeListControls(const TMergeListParams& p) {
  TScriptControls c;
  c.Values = {{"rgDelim", std::to_string(p.Delim)}, {"edDelim", p.DelimText}, {"rgSelect", std::to_string(p.Select)}};
  return c;
}

std::vector<std::string> MergeListParamLines(const TMergeListParams& p) {
  return ScriptAuxParamLines(MergeListBlock, MergeListControls(p));
}

bool ApplyMergeListParam(TMergeListParams& p, int n, const std::string& value) {
  // The table turns the number into a control name, and the name picks the field. A known number
  // with text that is not an integer leaves a numeric field unchanged and still returns true.
  const TScriptParamDef* def = ScriptParamOf(*ScriptAuxParamTable(MergeListBlock), n);
  if (!def) return false;
  const std::string control = def->Control;
  int number = 0;
  const bool isNumber = ParseIntText(Trim(value), number);
  if (control == "rgDelim") {
    if (isNumber) p.Delim = number;
  } else if (control == "edDelim") {
    p.DelimText = DecodeMergeDelimiter(value);
  } else if (control == "rgSelect") {
    if (isNumber) p.Select = number;
  } else {
    return false;
  }
  return true;
}

std::string MergeDelimiter(const TMergeListParams& p) {
  switch (p.Delim) {
    case 0: return kCrLf;
    case 1: return "\t";
    case 2: return " ";
    case 3: return ";";
    default:
      if (p.DelimText == "#13#10") return kCrLf;
      if (p.DelimText == "#9") return "\t";
      return p.DelimText;
  }
}

// The order matters: the refusals come before the dialog, the file name is settled before the
// operation is recorded, and the rows are read last. Leaving the dialog or the name query records
// and writes nothing.
void MergeListLines(TFileOperPage& page, TMergeListParams params, const std::string& scriptTarget) {
  int column = 0;
  std::string base;
  if (StartListOperation(page, true, column, base, false) || RefuseClipboardOutput(page)) return;
  if (!ScriptRunning && !(MergeListLinesDialog && MergeListLinesDialog(params))) return;
  std::string output;
  if (ScriptRunning) {
    output = Trim(scriptTarget);
  } else {
    for (;;) {
      std::string name;
      if (!Ui().InputQuery(TranslateStr("Слить по строкам"), TranslateStr("Задайте краткое имя выходного файла записи"),
                           name))
        return;
      name = Trim(name);
      if (name.empty()) continue;
      output = page.OutDir + name;
      // An existing file is replaced only after "Да" ("Нет" asks for the name again); one the
      // user may not write is refused before the question.
      if (!FileExists(output) || ConfirmReplacement(output, TranslateStr("Файл ") + output + " " +
                                                                TranslateStr("уже существует.") + kCrLf +
                                                                TranslateStr("Заменить его?")))
        break;
    }
  }
  if (output.empty()) {
    ShowMsg(TranslateStr("Неверно задано имя файла записи"), 1);
    return;
  }
  // A replay never replaces a file: refused, the reason in its protocol.
  if (ScriptRunning && !ConfirmReplacement(output)) return;
  const TScriptControls fields = MergeListControls(params);
  RecordFileOperation(page, {">СЛИТЬ СТРОКИ СПИСКОВ: " + output}, MergeListBlock, &fields);
  TFileOperFrame frame(page, true);
  page.SetStatus(TranslateStr("Идет процесс слияния строк списков ..."));
  const std::string delim = MergeDelimiter(params);
  // The whole result is held here until the loop ends, so stopping it leaves an existing output
  // file untouched.
  std::string text;
  for (int r = 1; r < ListRowCount(); ++r) {
    if (frame.Stopped()) return;
    if (!KeepRow(params, r)) continue;
    // With Delim 3 the cells "a" and "b" give "a;b" and a line end; with Delim 0 they become two
    // lines of the file.
    text += TrimMergeCell(FileLists->Cell(r, ListColLeftItem), params.Trim) + delim +
            TrimMergeCell(FileLists->Cell(r, ListColRightItem), params.Trim) + kCrLf;
    frame.Step();
  }
  // A file that is replaced keeps its permissions; a link is written through.
  if (!WriteFileAtomic(output, text)) {
    ReportFileIoError(IoResultCode(errno, output), output);
    page.SetStatus({});
    return;
  }
  page.SetStatus(TranslateStr("Списки слиты по строкам"));
}
