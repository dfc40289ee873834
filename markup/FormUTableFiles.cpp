// The table editor's files: opening, saving, the recent files, the cells written as text, the
// text load, a new table, the undo, the help and the close for good.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/HeldFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "markup/FormDemoBrowser.h"
#include "markup/FormGrafExlOptions.h"
#include "markup/FormLoadTblOptions.h"
#include "markup/FormTabCellSize.h"
#include "markup/FormUTable.h"
#include "markup/LegacyWorkbook.h"
#include "markup/MarkupExport.h"
#include "markup/TableChart.h"
#include "markup/TableFile.h"
#include "markup/TableText.h"
#include "markup/TableWorkbook.h"

namespace {

// Moves the table between the window's model and files, and guards a changed table against being
// lost on the way. Commands that replace the table first go through MayReplaceTable, then fill the
// model, either under quiet_ or through Edit, and redraw. Saving as a table funnels into SaveTo,
// which writes the model without its empty typed rows and only then takes over the file name and
// clears the changed flag. Exports to RTF, HTML, text and workbooks write the same trimmed table
// but leave the table's own file name alone. CloseForGood ends the window's life once
// AskToKeepTable has settled what happens to unsaved work.
const char* const kTblFilter = "Табличные файлы (*.tbl)|*.tbl|Все файлы (*.*)|*.*";
const char* const kTxtFilter = "Текстовые-файлы (*.txt)|*.txt|Все файлы (*.*)|*.*";
const char* const kSavedAs = "Таблица сохранена как";

// The file name with another extension (the proposed name of the save dialogs).
std::string WithExtension(const std::string& file, const std::string& extension) {
  // An empty name stays empty, so a table without a file proposes no name. A dot counts as the
  // start of an extension only after the last slash: "/d/plan.tbl" with ".rtf" gives
  // "/d/plan.rtf", while "/d.old/plan" keeps its folder's dot and gives "/d.old/plan.rtf".
  if (file.empty()) return std::string();
  const size_t slash = file.rfind('/');
  const size_t dot = file.rfind('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? file.substr(0, dot) : file) + extension;
}

// The head of the question asked before a changed table goes: changed (it has a file) or
// created, and whether to save it.
std::string TableChangedQuestion(bool named) {
  // Each line is translated by itself and the break added afterwards, so the translation keys hold
  // no line ends. The callers append the file name as a third line when there is one.
  return TranslateStr(named ? "Интерактивная Таблица была изменена." : "Интерактивная Таблица была создана.") + "\r\n" +
         TranslateStr("Сохранить её в табличном файле?");
}

}  // namespace

// ---- Files ----

void TFormUTable::SetFileName(const std::string& file) {
  TableFileName = file;
  // The held file follows every change of name, an empty one included, so the name shown and the
  // file noted as in use change together.
  if (heldFile_) heldFile_->Took(file);
  lbFileTab->setText(ToQt(ShortenPath(file, 30)));
  // The tooltip gives the full path only when the label had to be cut, which is recognised by the
  // "..." in the label text; otherwise an older tooltip is emptied.
  lbFileTab->setToolTip(lbFileTab->text().contains(QStringLiteral("...")) ? ToQt(file) : QString());
}

void TFormUTable::Status(const std::string& text) { sbPanel0->setText(TableTextToQt(text)); }

// Does not ask about a changed table itself; hmOpt1_LoadClick does that before calling, and
// another caller that may meet unsaved work has to do the same.
bool TFormUTable::OpenTableFile(const std::string& file) {
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || file.substr(dot) != ".tbl" || file.find('/', dot) != std::string::npos) {
    ShowMsg(TranslateStr("Файл-Таблица должен иметь расширение .tbl"), 4);
    return false;
  }
  // While quiet_ is set, the model's notifications do not count as the user's edits. It must drop
  // again before any return, or later edits would go unnoticed.
  quiet_ = true;
  const bool ok = ReadFileTable(Table, file);
  quiet_ = false;
  // The grid is redrawn before the result is looked at, so it agrees with the model even after a
  // failed read. In that case the file name, the recent files and the changed flag stay as they
  // were.
  ShowTable();
  if (!ok) return false;
  TableRecentFiles.Opened(file);
  UpdateTableMruMenu();
  SetFileName(file);
  ClearChanged();
  Status(std::string());
  return true;
}

// For an answer that saves, the result is that of the save itself, so a failed write stops the
// command that asked. Unlike AskToKeepTable it does not remember a "No": the flag stays set until
// the replacing command clears it.
bool TFormUTable::MayReplaceTable() {
  if (!TableModified) return true;
  const bool named = !TableFileName.empty();
  const std::string text = TableChangedQuestion(named) + (named ? "\r\n" + TableFileName : std::string());
  switch (Ui().Ask(text, std::string(), BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      return named ? SaveTo(TableFileName) : SaveAsTable();
    case UiAnswer::No:
      return true;
    default:
      return false;
  }
}

void TFormUTable::hmOpt1_LoadClick() {
  // The question comes before the file dialog. If the user answers "No" and then leaves the
  // dialog, the table is still there and still marked as changed.
  if (!MayReplaceTable()) return;
  std::string file = TableFileName;
  if (!Ui().ChooseOpenFile(TranslateStr("Выбор файла для открытия"), TranslateStr(kTblFilter), file)) return;
  OpenTableFile(file);
}

void TFormUTable::OpfClick(int index) {
  // The menu position is used directly as the index into Entries(), so the items built by
  // UpdateTableMruMenu and the stored list must keep the same order.
  const std::string file = TableRecentFiles.Entries()[static_cast<size_t>(index)];
  if (file.empty() || !MayReplaceTable()) return;
  quiet_ = true;
  const bool ok = ReadFileTable(Table, file);
  quiet_ = false;
  ShowTable();
  if (!ok) return;
  SetFileName(file);
  ClearChanged();
  Status(std::string());
}

bool TFormUTable::SaveTo(const std::string& file) {
  // The check against the held file comes before the write, and either one failing returns with
  // the name and the changed flag untouched. The table then still counts as unsaved, which
  // MayReplaceTable and AskToKeepTable rely on.
  const TSaveOverChanged over(*heldFile_, file);
  if (!over || !WriteFileTable(TableToWrite(), file)) return false;
  SetFileName(file);
  ClearChanged();
  Status(TranslateStr(kSavedAs) + "\r\n" + file);
  return true;
}

void TFormUTable::hmOpt1_SaveClick() {
  if (TableFileName.empty()) {
    Ui().Message(MsgKind::Warning, TranslateStr("Задайте имя файла через опцию ") + "\"" + TranslateStr("Сохранить как ...") + "\"",
                 std::string());
    return;
  }
  SaveTo(TableFileName);
}

std::string TFormUTable::ChooseSaveTarget(const std::string& filter, const std::string& extension) {
  // The proposal is the table's own name with the wanted extension, so "plan.tbl" saved as RTF
  // offers "plan.rtf". The dialog is told to leave the overwrite question to this method, which
  // keeps it from being asked twice.
  std::string file = WithExtension(TableFileName, extension);
  if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr(filter), file, extension,
                           ReplaceAsk::ByCaller) ||
      file.empty())
    return std::string();
  // A file the user may not write is refused before the question; an existing one is replaced
  // only after "Да".
  if (!ConfirmReplacement(file, TranslateStr("Файл ") + ShortenPath(file, 50) + " " + TranslateStr("уже существует.") +
                                    "\r\n" + TranslateStr("Заменить его?")))
    return std::string();
  return file;
}

void TFormUTable::hmOpt1_SaveAStblClick() { SaveAsTable(); }

bool TFormUTable::SaveAsTable() {
  const std::string file = ChooseSaveTarget(kTblFilter, ".tbl");
  // The recent files are touched only after a successful write, so a refused or failed save leaves
  // no entry behind.
  if (file.empty() || !SaveTo(file)) return false;
  TableRecentFiles.Opened(file);
  UpdateTableMruMenu();
  return true;
}

void TFormUTable::hmOpt1_SaveASrtfClick() {
  const std::string file = ChooseSaveTarget("RTF-файлы (*.rtf)|*.rtf|Все файлы (*.*)|*.*", ".rtf");
  if (file.empty() || !WriteTableRtf(TableToWrite(), file, true, CharWidth)) return;
  Status(TranslateStr(kSavedAs) + "\r\n" + file);
  ClearChanged();
}

// The table stays changed: an HTML page is no table file to open again.
void TFormUTable::hmOpt1_SaveAsHtmClick() {
  const std::string file =
      ChooseSaveTarget("Интернет-файлы (*.htm,*.html)|*.htm; *.html|Все файлы (*.*)|*.*", ".htm");
  if (file.empty() || !WriteTableHtml(TableToWrite(), file, true, CharWidth)) return;
  Status(TranslateStr(kSavedAs) + "\r\n" + file);
}

void TFormUTable::hmSaveCellsClick(int mode) {
  std::string answer = "EOLN";
  // The answer is taken whether the query ends with OK or not, as the system does.
  Ui().InputQuery(TranslateStr("Сохранить ячейки Таблицы"),
                  TranslateStr("Разделитель данных: EOLN(#13#10), TAB(#9), один или несколько символов"), answer);
  const std::string delim = TableDelimiterOfAnswer(answer);
  // An answer that yields no delimiter ends the command here, before a target file is asked for.
  if (delim.empty()) return;
  const std::string file = ChooseSaveTarget(kTxtFilter, ".txt");
  if (file.empty()) return;
  if (!SaveTableCells(TableToWrite(), file, delim, mode)) return;
  Status(TranslateStr(kSavedAs) + "\r\n" + file);
}

void TFormUTable::hmOpt1_FromWEBFileClick() {
  TFormDemoBrowser* browser = GetFormDemoBrowser();
  // The mode has to be entered before the window is run; when that is refused, nothing opens and
  // the table stays as it is.
  if (!browser->EnterWebMode()) return;
  if (browser->exec() == mrAbort) close();
}

void TFormUTable::hmOPT1_FromDOCFileClick() {
  TFormDemoBrowser* browser = GetFormDemoBrowser();
  if (!browser->EnterDocMode()) return;
  if (browser->exec() == mrAbort) close();
}

TableLoad TFormUTable::WriteWebRows(const TWebRows& rows, bool append) {
  // Starts as Failed and is set inside the command through the reference capture, so Edit has to
  // run the command before it returns.
  TableLoad result = TableLoad::Failed;
  Edit([&] { result = WriteRowsToTable(Table, rows, append); });
  MarkChanged();
  return result;
}

void TFormUTable::hmOpt1_FromFileClick() {
  TFormLoadTblOptions* dialog = GetFormLoadTblOptions();
  const int rows = Table.RowCount(), cols = Table.ColCount();
  dialog->NoteTableSize(rows, cols);
  // The question comes once the load's choices are made: the load is what fills over the cells.
  if (dialog->exec() != mrOk || !MayReplaceTable()) return;
  TableLoad result = TableLoad::Failed;
  Edit([&] {
    result = LoadTableFromText(Table, dialog->LoadFileName, dialog->LoadIncludeFixed, dialog->LoadItemNumber,
                               dialog->LoadDelimiter, dialog->LoadMode);
  });
  // A failed load leaves the status line alone; a complete and a partial one both report through
  // the text belonging to their result.
  if (result != TableLoad::Failed) {
    Status(TableLoadStatusText(result));
    MarkChanged();
  }
  if (dialog->LoadMode == 1) dialog->SetNumberLimit(rows);
  if (dialog->LoadMode == 2) dialog->SetNumberLimit(cols);
}

bool TFormUTable::ExportTableToExcel(bool includeFixed, bool numeric, const TChartOptions* chart) {
  const std::string folder = ProgramDir() + "Books/";
  std::error_code ec;
  std::filesystem::create_directories(ToFsPath(folder), ec);
  // The outcome is judged by whether the folder exists, not by the error code: create_directories
  // also reports nothing created when the folder was already there.
  if (!DirExists(folder)) {
    Ui().Message(MsgKind::Error, TranslateStr("Не удалось создать каталог") + "\r\n" + folder, std::string());
    sbPanel0->clear();
    sbPanel1->clear();
    return false;
  }
  int n = 0;
  // Besides the file name this fills n, which both writers take, so it has to run before either of
  // them.
  const std::string file = NextTableWorkbook(folder, n);
  if (chart) {
    std::string error;
    if (!WriteTableChartWorkbook(TableToWrite(), file, n, *chart, error)) {
      Ui().Message(MsgKind::Error, error, std::string());
      sbPanel0->clear();
      sbPanel1->clear();
      return false;
    }
  } else if (!WriteTableWorkbook(TableToWrite(), file, includeFixed, numeric, n)) {
    // errno describes the failed write only until another library call changes it, so nothing
    // should be put between the write and this line.
    Ui().Message(MsgKind::Error, WorkbookWriteError(file, errno), std::string());
    return false;
  }
  Status(TranslateStr("Таблица записана в Excel"));
  // A missing or failing opener brings only a message with the path. The workbook is already
  // written, so the export still counts as done.
  if (!OpenTableWorkbook || !OpenTableWorkbook(file))
    ShowMsg(TranslateStr("Нет приложения для просмотра книги; она записана в файл") + "\r\n" + file, 4);
  return true;
}

void TFormUTable::hmOpt1_CrtDgrEXLClick() {
  // The dialog works from these shared sizes, so they must be set before its line-choice handler
  // runs below.
  ChartTableRows = Table.RowCount();
  ChartTableCols = Table.ColCount();
  TFormGrafExlOptions* dialog = GetFormGrafExlOptions();
  // The label limits follow the table of this command, not the one of an earlier command.
  dialog->rgDgrDataLineClick();
  if (dialog->exec() != mrOk) return;
  const TChartOptions chart = ChartParams;
  ExportTableToExcel(true, true, &chart);
}

void TFormUTable::ImportTableFromExcel(bool keepFixed) {
  if (!MayReplaceTable()) return;
  std::string file;
  if (!Ui().ChooseOpenFile(TranslateStr("Выбор файла для открытия"),
                           TranslateStr("Книги Excel (*.xlsx;*.xls)|*.xlsx;*.xls|Все файлы (*.*)|*.*"), file))
    return;
  TWorkbookSheet sheet;
  std::string error;
  if (IsLegacyWorkbookName(file)) {
    // An old workbook is read through its ".xlsx" copy in a private folder, removed at once.
    const std::string work = MakeLegacyWorkFolder();
    std::string converted;
    Status(TranslateStr("Идет преобразование книги .xls в .xlsx ..."));
    Ui().BusyCursor(true);
    // Without a work folder no conversion is tried and the result is Failed, which leads to the
    // same message path as a conversion that went wrong.
    const LegacyConversion done = !work.empty() ? ConvertLegacyWorkbook(file, work, converted) : LegacyConversion::Failed;
    Ui().BusyCursor(false);
    Status(std::string());
    const bool read = done == LegacyConversion::Converted && ReadTableWorkbook(converted, sheet, error);
    // The folder goes before the result is examined, so a failed conversion or read leaves no copy
    // behind. The sheet has been read by then and the converted file is no longer needed.
    if (!work.empty()) RemoveOwnFolder(ToFsPath(work));
    if (!read) {
      // A conversion that succeeded but gave an unreadable workbook is reported as Failed, since a
      // message for Converted would not describe an error.
      const LegacyConversion failure = done == LegacyConversion::Converted ? LegacyConversion::Failed : done;
      Ui().Message(done == LegacyConversion::Stopped ? MsgKind::Info : MsgKind::Error,
                   LegacyConversionMessage(failure, file), std::string());
      return;
    }
  } else if (!ReadTableWorkbook(file, sheet, error)) {
    Ui().Message(MsgKind::Error, error, std::string());
    return;
  }
  bool whole = true;
  Edit([&] { whole = PutWorkbookSheet(Table, sheet, keepFixed); });
  MarkChanged();
  Status(whole ? TranslateStr("Таблица загружена из ") + "\r\n" + file : TableLoadStatusText(TableLoad::Incomplete));
}

void TFormUTable::UpdateTableMruMenu() {
  const std::vector<std::string> shown = TableRecentFiles.Prune([](const std::string& f) { return FileExists(f); });
  for (size_t i = 0; i < Opf.size(); ++i) {
    const bool on = i < shown.size();
    Opf[i]->setVisible(on);
    Opf[i]->setEnabled(on);
    // Qt takes a single ampersand in a menu text as the shortcut mark, so it is doubled: "a&b.tbl"
    // in first place is set as "1. a&&b.tbl" and appears as "1. a&b.tbl".
    Opf[i]->setText(on ? ToQt(std::to_string(i + 1) + ". " + shown[i]).replace(QLatin1Char('&'), QStringLiteral("&&"))
                       : QString());
  }
  hmOpt1_ClearSep->setVisible(!shown.empty());
  hmOpt1_Clear->setVisible(!shown.empty());
}

void TFormUTable::hmOpt1_ClearClick() {
  TableRecentFiles.Clear();
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    // The emptied list is written at once, so the clearing does not depend on the window being
    // closed for good later.
    TableRecentFiles.Write(ini);
  }
  UpdateTableMruMenu();
}

bool TFormUTable::NumericData() const { return hmOpt1_DataTab0->isChecked(); }

void TFormUTable::hmOpt2_NewTabClick() {
  if (!MayReplaceTable()) return;
  quiet_ = true;
  NewTable(Table);
  quiet_ = false;
  mmStrs->clear();
  ShowTable();
  ClearChanged();
  // With the name empty, the plain save command asks for "Сохранить как ..." instead of writing
  // the new table over the previous file.
  SetFileName(std::string());
  Status(std::string());
}

void TFormUTable::hmOpt2_RedoClick() {
  if (!Table.UndoStep()) return;
  ShowTable();
  // Taking back a step counts as a change in its own right, even when it brings back exactly what
  // was last saved.
  MarkChanged();
}

void TFormUTable::hmOpt2_ReturnClick() {
  if (!Table.RedoStep()) return;
  ShowTable();
  MarkChanged();
}

void TFormUTable::hmOpt3Click() {
  const std::string file = ProgramFile(InterfaceLang == "EN" ? "_tabhlp_in.txt" : "_tabhlp.txt");
  if (FileExists(file)) ShowTextFile(file, TranslateStr("Редактор файлов: работа с таблицами"), true);
}

bool TFormUTable::HoldsUnsavedTable() const {
  // A "No" holds only for the same end of the program and the same content. Answered in attempt 3,
  // it silences further questions in attempt 3; a changed cell or attempt 4 brings the question
  // back. An attempt number of 0 never matches. The table is formatted last, only when the cheaper
  // tests pass.
  return TableModified && !(letGoEnd_ != 0 && letGoEnd_ == ProgramEndAttempt() && FormatTableFile(Table) == letGo_);
}

bool TFormUTable::AskToKeepTable() {
  if (!HoldsUnsavedTable()) return true;
  // Whatever the answer that saves, a save not made (its file dialog left, a write that failed)
  // keeps the table where it is; Esc on this question is "Отмена", not "Нет": the table stays.
  const bool named = !TableFileName.empty();
  const std::string text = TableChangedQuestion(named) + (named ? "\r\n" + TableFileName : std::string());
  switch (Ui().Ask(text, std::string(), BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      return named ? SaveTo(TableFileName) : SaveAsTable();
    case UiAnswer::No:
      // Asked once in one end of the program: the table as it stands is let go for the rest of it.
      letGo_ = FormatTableFile(Table);
      letGoEnd_ = ProgramEndAttempt();
      return true;
    default:
      return false;
  }
}

void TFormUTable::KeepTable() {
  const std::string what = TranslateStr("Интерактивная Таблица");
  // The recovery bytes carry the table's own file name along, empty for none, so that
  // LoadKeptTable can later be given it as the original.
  KeepRecoveryBytes(what, TableFileName.empty() ? ProgramFile(what + ".tbl") : TableFileName,
                    FormatTableFile(TableToWrite()), TRecoveryOffer{TRecovered::Table, TableFileName});
}

bool TFormUTable::LoadKeptTable(const std::string& file, const std::string& original) {
  quiet_ = true;
  const bool ok = ReadFileTable(Table, file);
  quiet_ = false;
  ShowTable();
  if (!ok) return false;
  // The window takes the original name, not that of the recovery file, so a later save goes to the
  // table's own file. Marking it changed afterwards makes the close ask about it.
  SetFileName(original);
  MarkChanged();
  Status(TranslateStr("Таблица загружена из ") + "\r\n" + file);
  return true;
}

bool TFormUTable::CloseForGood() {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    TableRecentFiles.Write(ini);
  }
  if (!AskToKeepTable()) {
    ShowInFront(this);
    return false;
  }
  // The dialogs are ended only after the question is settled, so a table that stays keeps them.
  // Each pointer is tested because a dialog may not exist.
  if (FormGrafExlOptions) FormGrafExlOptions->done(mrAbort);
  if (FormLoadTblOptions) FormLoadTblOptions->done(mrAbort);
  if (FormTabCellSize) FormTabCellSize->done(mrAbort);
  if (FormDemoBrowser && FormDemoBrowser->ControlBarShown()) FormDemoBrowser->done(mrAbort);
  // deleteLater frees the window only when control is back in the event loop. Clearing the global
  // pointer now keeps others from reaching a window about to go, and the comparison leaves a
  // different window's pointer alone.
  if (FormUTable == this) FormUTable = nullptr;
  // Saved or let go: the window holds nothing from here on, while it waits to be freed.
  unsavedWork_.reset();
  hide();
  deleteLater();
  return true;
}
