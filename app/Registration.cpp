#include "app/Registration.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>

#include "context/BlockServices.h"
#include "compare/FormCompareMenus.h"
#include "compare/FormCompareView.h"
#include "compare/FormUpdateFile2.h"
#include "context/FormContextSymbols.h"
#include "editor/FormSentEMail.h"
#include "editor/SpecSetTags.h"
#include "editor/FormShowFile2.h"
#include "editor/FormShowFile2Print.h"
#include "editor/SpellService.h"
#include "editor/SpecSetTags.h"
#include "editor/SymbolSpans.h"
#include "foundation/FormFileProgress.h"
#include "foundation/FormShowFile1.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/ModalResult.h"
#include "foundation/RunStop.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowSlots.h"
#include "foundation/SharedState.h"
#include "lists/Associations.h"
#include "lists/FileLists.h"
#include "lists/FileOperWindows.h"
#include "lists/FormCallWinExec.h"
#include "lists/FormDirFileOper.h"
#include "lists/FormSelectList.h"
#include "lists/ListOrder.h"
#include "lists/FormUpdateFile.h"
#include "lists/ListScript.h"
#include "lists/ListWindows.h"
#include "markup/FormDemoCodeBrowser.h"
#include "markup/FormDemoSSHBrowser.h"
#include "markup/FormUTable.h"
#include "markup/MarkupCommands.h"
#include "markup/MarkupPictures.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditScript.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormProtdebug.h"
#include "pageblock/ArchiveWork.h"
#include "pageblock/FormScriptGauge.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/PageRun.h"
#include "pageblock/SelfTest.h"
#include "pageblock/ScriptRun.h"
#include "typeset/FormDesignListPrint.h"
#include "typeset/FormFileMerge.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/FormMathFormulEdit.h"
#include "typeset/FormTextPreview.h"
#include "typeset/FormImagExamp.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecListDraw.h"
#include "typeset/SpecLists.h"
#include "typeset/SpecBeside.h"
#include "typeset/SpecFrames.h"
#include "typeset/SpecPictures.h"
#include "typeset/SpecPageDecor.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPrinter.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTables.h"

namespace {

// A window a command opens comes up in front of the one it was opened from.
template <class W>
QWidget* Raise(W* window) {
  ShowInFront(window);
  return window;
}

// A conversion of the number block function, shown in its row of the number page as a press of
// the row's button shows it.
void ShowNumberRow(int row, int base, const std::string& input, bool ok, const std::string& text) {
  TFormComplexEdit* page = FormComplexEdit;
  if (!page || row < 1 || row > NumberRowCount) return;
  const auto i = static_cast<size_t>(row);
  if (!page->edInpCnst[i] || !page->edOutCnst[i]) return;
  page->edInpCnst[i]->setText(ToQt(input));
  if (row == 9 && page->seOutNum9) page->seOutNum9->setValue(base);
  if (row == 10 && page->seInpNum10) page->seInpNum10->setValue(base);
  page->ShowPageStatus(5, ok ? std::string() : text);
  if (ok) page->edOutCnst[i]->setText(ToQt(text));
}

// A reference window shown modally once: closed with mrAbort afterwards, which frees it.
template <class W>
void ShowModalOnce(W* window) {
  window->exec();
  window->done(mrAbort);
}

// A document started with the program the desktop associates with its type.
bool OpenWithAssociatedProgram(const std::string& file) {
  const TAssociation found = AssociationLookup(file, std::string());
  if (found.Code <= 32) return false;
  const std::vector<std::string> argv = AssociatedArgv(found, {}, file);
  if (argv.empty()) return false;
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << ToQt(argv[i]);
  return QProcess::startDetached(ToQt(argv.front()), args);
}

// What a replayed script has set for the file lists: the dialogs' blocks (the list tab's values
// are the page block's own controls, which the replay sets).
TListScriptState ListReplay;

// The replay reaches the file lists, the file operations' dialogs and the launcher.
void RegisterScriptReplay() {
  RegisterPageBlockScriptHandlers();
  RunPageWinExec = [] { RunCallWinExecFromPage(); };
  const TScriptHandler lists = [](const TScriptCall& call) {
    if (call.Section == 3 && FormComplexEdit) ListReplay.Tab = FormComplexEdit->ListTabValues();
    if (!RunListScriptCommand(ListReplay, call.Word, call.Args))
      ReportScriptError(TranslateStr("Ошибка в сценарии: неверная операция ") + "\r\n" + call.Word);
  };
  for (const TScriptCommandDef& c : ScriptCommandTable()) {
    const std::string handler = c.Handler;
    if (handler.find("ListCrte_3Click") != std::string::npos || handler.rfind("Opt_5", 0) == 0 ||
        handler.rfind("hmOpt", 0) == 0 || handler == ScriptHandler::ListCommand)
      RegisterScriptHandler(handler, lists);
  }
  auto& blocks = ScriptBlockParamHandlers();
  for (int group : {2, 4, 9})
    blocks[group] = [](const std::string& block, int n, const std::string& value) {
      return FileOperBlockParam && FileOperBlockParam(block, n, value);
    };
  for (int group : {3, 5, 6, 7})
    blocks[group] = [group](const std::string&, int n, const std::string& value) {
      return ApplyListScriptParam(ListReplay, group, n, value);
    };
  blocks[8] = [](const std::string&, int n, const std::string& value) { return ApplyCallWinExecParam(n, value); };
}

}  // namespace

void RegisterKorvixParts() {
  // The start menu and the configuration words open the page block and the file editor.
  ShowPageBlockWindow = [](const std::vector<std::string>& hiddenTabs) -> QWidget* {
    TFormComplexEdit* page = GetFormComplexEdit();
    page->ShowTabsOf(hiddenTabs);
    // A script given on the command line is replayed once the window is up.
    if (ScriptParams) StartCommandLineScript(page);
    return Raise(page);
  };
  // A context table a signal kept, given back at the next start: into the page block's table.
  LoadQueryIntoPageBlock = [](const std::string& file) {
    TFormComplexEdit* page = GetFormComplexEdit();
    Raise(page);
    return page->LoadQueryNotSaved(file);
  };
  ShowFileEditorWindow = []() -> QWidget* { return Raise(EnsureFormShowFile2()); };
  FileEditorOpen = [] { return FormShowFile2 != nullptr; };
  SetFileEditorBlockMode = [] {
    if (FormShowFile2) FormShowFile2->SetBlockEditorMode(true);
  };
  // The typesetting run asks for the pages to show through the page-range dialog, and a
  // document's header line chooses the font and size of the parameters record.
  SpecAskPageRange = AskDocumentPageRange;
  SpecChooseHeaderFont = SetSpecFontChoice;
  SpecFontChoiceInForce = [](int& font, int& size) {
    font = SpecSetParams.NameFont;
    size = SpecSetParams.SizeFont;
  };
  // The editor's menu "Спецнабор" runs the typesetter and shows its pages in the page viewer.
  InstallSpecSetCommands();
  // The formula editor and the zoom windows serve the editor, the viewer and the parameters
  // window; the table editor lends them its title and template memos.
  InstallFormulaWindows();
  TableZoomEditor = [](const std::string& target, QPlainTextEdit* memo) {
    ShowScaleEditFor(target, TableTextFromQt(memo->toPlainText()),
                     [memo](const std::string& text) { memo->setPlainText(TableTextToQt(text)); });
  };
  TableFormulaEditor = ShowFormMathFormulEdit;
  VisibleTableEditor = []() -> QWidget* { return FormUTable && FormUTable->isVisible() ? FormUTable : nullptr; };
  OpenTableFormulaAt = [](const std::string& line, int col) {
    if (!IsInsideSymbolSpan(line, col + 1)) return false;
    OpenFormulaAtPosition(line, col + 1);
    return true;
  };
  // Tables are read through the table model; the table editor's changed flag is cleared after
  // the layout pass and when the viewer closes, while that window exists.
  InstallSpecTables();
  SpecClearTableEditorChanged = [] {
    if (FormUTable) FormUTable->ClearChanged();
  };
  // Every drawn page gets its number and running titles from the parameters record.
  InstallSpecPageDecor();
  // Setting lines, overprints and headings have their own drawing.
  InstallSpecHeadingDrawing();
  // A typeset document prints on the system's printers; "Печать" of the parameters window
  // prints the pages chosen there.
  SpecOutputPrinter = []() -> TTextPrinter* { return &SpecPrinter(); };
  PrintSpecSetPages = [] { OutputSpecSetPages(SpecOutputMode::Printer); };
  // "PDF-файл" writes the pages chosen there; the finished file opens in the desktop's viewer.
  WriteSpecSetPdf = [] { SaveSpecSetPdf(false); };
  // The viewer's "PDF-файл" first asks whether all pages are meant.
  ViewerWriteSpecSetPdf = [] { SaveSpecSetPdf(true); };
  // "Объединить PDF файлы" of the editor's special-set menu.
  SpecSetFileMerge = [] {
    Raise(GetFormFileMerge());
  };
  SpecOpenPdfFile = [](const std::string& path) { OpenWithDesktop(path); };
  // The merge window writes [FileMerge] when it is freed: at the latest when the program ends.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { FreeFormFileMerge(); });
  // The answer No to "all pages?" opens the parameters on their page tab for a range.
  SpecPdfChooseRange = [] {
    TFormSpecSetParams* params = EnsureFormSpecSetParams();
    params->pcParams->setCurrentWidget(params->tsNumPagePrn);
    ShowFormSpecSetParams(SpecParamsOpener::Viewer);
  };
  SpecPrintChooseRange = SpecPdfChooseRange;
  // Lists, pictures, drawing frames and the text beside objects have their own layout and drawing.
  InstallSpecListLayout();
  InstallSpecListDrawing();
  InstallSpecPictures();
  InstallSpecFrames();
  InstallSpecBeside();
  // The comparison views draw, scroll and take their keys in the editor window, whose menu
  // "&Сравнение" and comparison popups the comparison fills.
  RegisterCompareViews();
  RegisterCompareCommands();
  // The editor's search and replacement through the context language.
  RegisterEditorSearchCommands();
  // The launcher's local e-mail items open the e-mail window of the editor.
  OpenEMailWindow = [] { ShowFormSentEMail(); };
  // The table editor sizes its grid by the typesetter's printer page.
  PrinterPageCapacity = [](int& lines, int& chars) {
    GetPrinterPageCapacity(lines, chars);
    return true;
  };
  // The editor prints its text through the text printing layer and its design window.
  EditorPrintCommand = [](const std::function<bool()>& save) { PrintEditorFile(save); };
  EditorPrintSetupCommand = [] { SetupEditorPrinter(); };
  EditorPrintFontCommand = [] { ChooseEditorPrintFont(); };
  EditorPrintDesignCommand = [] { GetFormDesignListPrint()->exec(); };
  // The print previews in the editor's pane, from its menu, its button and the design window.
  RegisterTextPreview();
  // "/ примеры /" of the special-set menu: the examples picture.
  SpecSetShowExamples = [] { ShowSpecExamples(); };
  DesignPrintCommand = [] {
    if (FormShowFile2) aPrntExecute(FormShowFile2);
  };
  // A file chosen in the viewer or the directory manager is shown in the editor by the open
  // request 801: a view without the editing commands (the viewer's hand-over of a file it
  // cannot show may be edited). The request stays in force while that file is active.
  OpenFileInEditor = [](const std::string& file, bool viewerMode) {
    TFormShowFile2* editor = EnsureFormShowFile2();
    Raise(editor);
    StrucRec.OpenRequest = 801;
    StrucRec.FileName = file;
    const bool opened = editor->aOpenExecute();
    if (opened && !viewerMode) editor->EnableEditCommands();
    return opened;
  };
  FileEditorComparing = [] { return FormShowFile2 && StrucRec.ViewMode >= 3 && StrucRec.ViewMode <= 5; };
  // "Просмотреть в редакторе" of the page block and the task window: the context table's
  // exchange file, by the open request 802, in the block-editor mode (its menu shown, condition
  // numbers marked).
  OpenTaskFileInEditor = [](const std::string& file) {
    TFormShowFile2* editor = EnsureFormShowFile2();
    Raise(editor);
    editor->SetBlockEditorMode(true);
    StrucRec.OpenRequest = 802;
    StrucRec.FileName = file;
    return editor->aOpenExecute();
  };
  // The editor's "&Таблица" opens the table editor; the editor closing itself closes it for good.
  ShowTableEditorWindow = []() -> QWidget* { return Raise(GetFormUTable()); };
  // A table a signal kept, given back at the next start: into the table editor, not saved.
  LoadTableIntoTableEditor = [](const std::string& file, const std::string& original) {
    TFormUTable* table = GetFormUTable();
    Raise(table);
    return table->LoadKeptTable(file, original);
  };
  CloseTableEditorWindow = CloseFormUTable;
  // The editor's exports and shows of its format resource, and its symbol tables; the page
  // block's code-page registry. Shown documents go to the desktop's application for their type.
  SaveFormatResourceAs = [](const std::string& file, const std::string* text, bool html, std::string& status) {
    return SaveMarkupAs(file, text, html, status);
  };
  ShowFormatResourceInWord = ShowMarkupInWord;
  ShowFileInWebBrowser = ShowMarkupInBrowser;
  OpenShownDocument = OpenWithAssociatedProgram;
  ShowSymbolTablesWindow = [] { ShowModalOnce(GetFormDemoSSHBrowser()); };
  ShowCodePageRegistry = [] { ShowModalOnce(GetFormDemoCodeBrowser()); };
  // The RTF export embeds pictures through Qt's image plugins.
  ReadExportPicture = ReadPictureForExport;
  // The context tables of every window open the pick-a-symbol windows of the context language.
  RegisterContextReferenceWindows();
  // Copies, moves and deletes of the shell file operation (the file lists, the directory manager,
  // the tree deletes) show their progress window.
  FileProgressWindow = MakeFileProgressWindow;
  // The page block's "Операции по дереву" opens the directory manager.
  ShowDirectoryManager = ShowDirFileOper;
  // Recorders outside the page block (the launcher) write the lines of its pages.
  PageScriptParamsSource = ReadPageScriptParams;
  // The file operations of the page block open their dialogs.
  RegisterFileOperWindows();
  // The number block function shows its conversions on the page block's number page, while the
  // page block exists; the spelling block function uses the file editor's spelling service.
  ShowNumberRowSlot = ShowNumberRow;
  BatchSpellCheckSlot = RunBatchSpellCheck;
  // BlockFile saves and loads the file lists on their model, shown or not.
  SaveFileListSlot = [](const std::string& file, int side) {
    EnsureFileLists();
    return SaveFileList(file, false, side, ListRowsAll);
  };
  LoadFileListSlot = [](const std::string& file, int side) { return LoadFileList(file, side, false); };
  // The archive window picks a file of a list row in the list-row dialog of the file lists.
  ChooseArchiveListRow = [](int& side, int& row) {
    TFormSelectList* dialog = GetFormSelectList();
    const bool chosen = dialog->exec() == mrOk;
    side = dialog->ListSide();
    row = dialog->ItemNumber();
    dialog->done(mrAbort);
    return chosen;
  };
  // The list tab's builds and the criterion dialogs of the file lists; relative list items are
  // found below the base directory of the page block's current tab.
  RegisterListWindows();
  // Scripts replayed from the page block reach the units that own their commands.
  RegisterScriptReplay();
  ListItemsBaseDir = [] { return FormComplexEdit ? FormComplexEdit->ListItemsBaseDirectory() : std::string(); };
  // The debug trace follows the steps of a run and stops in the text viewer.
  RegisterDebugTraceWindows();
  // Runs started from a page wait in the run-step dialog.
  RegisterStepDialog();
  // The main window closed while a run or a script works: they tell that close.
  StopRunByClose = StopWorkByClose;
  // A script given on the command line shows its progress in the script progress window.
  RegisterScriptProgressWindow();
  // The script button's window hands its replays to the page block, and so does the self-test.
  RegisterScriptEditorReplay();
  // The script tests of the self-test end with the left list's report in test form: the list
  // window's "Расширенная информация" fills the text viewer without showing it, and its text is
  // taken from there. The viewer goes; a list window made only for the report goes too, keeping
  // the lists that the script's list build made.
  // The user's file lists come back when the self-test window closes.
  SelfTestKeepFileLists = KeepFileLists;
  SelfTestListReport = [] {
    const bool listWindowOpen = FormUpdateFile != nullptr;
    GetFormUpdateFile()->InfoListClick(0, true);
    std::string text;
    if (FormShowFile1) {
      const std::vector<std::string> lines = FormShowFile1->Lines();
      for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
      FormShowFile1->done(mrAbort);
    }
    if (!listWindowOpen) delete FormUpdateFile;
    return text;
  };
}
