#include "pageblock/FormComplexEditScript.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "context/BoundaryRows.h"
#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/ContextTableFile.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/ArchiveWork.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/InputWalk.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "pageblock/ScriptEditor.h"
#include "pageblock/SelfTest.h"

namespace {

// A control's value as its line takes it: an index or the text of a drop-down, the mark of a
// check box or radio button, the text of an edit line or spin edit.
bool ControlValue(const QWidget* w, ScriptParamKind kind, std::string& value) {
  if (const auto* box = qobject_cast<const QComboBox*>(w)) {
    if (kind == ScriptParamKind::Index)
      value = std::to_string(box->currentIndex());
    else
      value = FromQt(box->currentText());
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    value.assign(1, button->isChecked() ? '1' : '0');
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    value = FromQt(edit->text());
  } else if (const auto* spin = qobject_cast<const QSpinBox*>(w)) {
    value = FromQt(spin->text());
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ReadPageScriptParams(int page, TScriptPageParams& params) {
  if (!FormComplexEdit || page < 0 || page > 4) return false;
  params = TScriptPageParams();
  params.Page = page;
  auto read = [&](const char* control, ScriptParamKind kind) {
    const auto* w = FormComplexEdit->findChild<QWidget*>(QString::fromLatin1(control));
    std::string value;
    if (w && ControlValue(w, kind, value)) params.Controls.Values[control] = value;
  };
  for (const TScriptParamDef& d : ScriptPageParamTable(page)) {
    if (!*d.Control) continue;
    switch (d.Kind) {
      case ScriptParamKind::SummaryName:
        if (EDR) params.Controls.Values[d.Control] = EDR->SummaryShortName;
        break;
      case ScriptParamKind::OutputName:
        if (EDR) params.Controls.Values[d.Control] = EDR->OutputShortName;
        break;
      case ScriptParamKind::LineRange:
        read("edDiap1_0", ScriptParamKind::Text);
        read("edDiap2_0", ScriptParamKind::Text);
        break;
      default:
        read(d.Control, d.Kind);
    }
  }
  return true;
}

// ---- Replaying scripts from the page-block window ----

std::function<void()> RunPageWinExec;

namespace {

// The window's own port under a command-line replay's unattended one.
UiPort* WindowPort = nullptr;

template <class T>
T* Control(TFormComplexEdit* window, const std::string& name) {
  return window ? window->findChild<T*>(QString::fromLatin1(name.c_str())) : nullptr;
}

// The page-block window as a replay sees it.
class TWindowScriptHost : public TScriptHost {
 public:
  explicit TWindowScriptHost(TFormComplexEdit* window) : w_(window) {}

  void SetControlIndex(const std::string& control, int index, bool activate) override {
    auto* box = Control<QComboBox>(w_, control);
    if (!box) return;
    if (index < -1 || index >= box->count()) {
      ReportScriptError(TranslateStr("Ошибка в сценарии: неверное число ") + "\r\n" + control + ": " +
                        std::to_string(index));
      return;
    }
    box->setCurrentIndex(index);
    // As after the user's choice: the page adapts to it.
    if (activate) emit box->activated(index);
  }

  void SetControlFlag(const std::string& control, bool checked, bool clickAlways) override {
    auto* button = Control<QAbstractButton>(w_, control);
    if (!button) return;
    // A radio button is unmarked by marking its partner (the partner's own line does it).
    if (!checked && qobject_cast<QRadioButton*>(button)) return;
    const bool changed = button->isChecked() != checked;
    button->setChecked(checked);
    if (changed || clickAlways) emit button->clicked(checked);
  }

  void SetControlText(const std::string& control, const std::string& text) override {
    if (auto* edit = Control<QLineEdit>(w_, control)) {
      edit->setText(ToQt(text));
    } else if (auto* box = Control<QComboBox>(w_, control)) {
      if (box->isEditable()) {
        box->setEditText(ToQt(text));
        return;
      }
      int i = box->findText(ToQt(text));
      if (i < 0) {
        box->addItem(ToQt(text));
        i = box->count() - 1;
      }
      box->setCurrentIndex(i);
    }
  }

  void SetControlValue(const std::string& control, int value) override {
    if (auto* spin = Control<QSpinBox>(w_, control)) spin->setValue(value);
  }

  void ResetControlColour(const std::string& control) override {
    if (auto* w = Control<QWidget>(w_, control)) w->setPalette(w_->palette());
  }

  void ActivateSection(int kind) override {
    if (kind < 0 || kind > 4 || !w_) return;
    ActivateComplexEditTab(kind);
    w_->ActivateComplexEditPage();
  }

  void PrepareOperationGauge(int count) override {
    if (!w_) return;
    w_->ggPgEdit->setRange(0, std::max(count, 1));
    w_->ggPgEdit->setValue(0);
    w_->ggPgEdit->show();
    w_->bbCancel->hide();
    if (ScriptParams && ScriptProgressWindow.Operation) ScriptProgressWindow.Operation(0, count);
  }

  void StepOperationGauge() override {
    if (w_) w_->ggPgEdit->setValue(std::min(w_->ggPgEdit->value() + 1, w_->ggPgEdit->maximum()));
    StepEditGauge();
  }

  void ShowScriptLine(int number) override {
    if (w_) w_->ggScript->setValue(std::min(number, w_->ggScript->maximum()));
    if (ScriptParams && ScriptProgressWindow.Script) ScriptProgressWindow.Script(number, w_ ? w_->ggScript->maximum() : number);
  }

  void FinishGauges(int lineCount) override {
    if (!w_) return;
    w_->ggPgEdit->setValue(w_->ggPgEdit->maximum());
    w_->ggScript->setValue(std::min(lineCount, w_->ggScript->maximum()));
    if (ScriptParams && ScriptProgressWindow.Script) ScriptProgressWindow.Script(lineCount, lineCount);
  }

  void ShowEndMessage(TScriptEnd end, const std::string& sender) override {
    const bool ru = InterfaceLang == "RU";
    if (!ScriptParams) {
      if (end == TScriptEnd::Ended && sender == "bbScrTest") return;
      const char* text = end == TScriptEnd::Ended          ? "Выполнение сценария закончено!"
                         : end == TScriptEnd::StoppedByEsc ? "Выполнение сценария прервано по Esc"
                                                           : "Выполнение сценария прервано (см. протокол сценария)";
      Ui().Message(MsgKind::Info, TranslateStr(text), "Korvix");
      return;
    }
    // From the command line the texts are fixed by the interface language.
    const std::string text = end == TScriptEnd::Ended
                                 ? (ru ? "Выполнение сценария закончено!" : "The script process was finished!")
                             : end == TScriptEnd::StoppedByEsc
                                 ? (ru ? "Выполнение сценария прервано по Esc" : "Script execution was aborted by Esc")
                                 : (ru ? "Выполнение сценария прервано (см. протокол сценария)"
                                       : "Script execution was aborted (see the script protocol)");
    const std::string caption = ru && end != TScriptEnd::Stopped ? "Korvix: редактирование каталогов и файлов"
                                                                 : "Korvix: the editor of directories and files";
    // Nobody waits for a box unless the settings ask for one and a screen is there.
    TIniFile ini(ProgramFile("Korvix.ini"));
    const bool box = ini.ReadBool("Options", ScriptEndBoxKey, false) &&
                     QGuiApplication::platformName() != QLatin1String("offscreen") &&
                     QGuiApplication::platformName() != QLatin1String("minimal");
    if (box && WindowPort) WindowPort->Message(MsgKind::Info, text, caption);
    else std::fprintf(stderr, "korvix: %s\n", Cp1251ToUtf8(text).c_str());
  }

 private:
  TFormComplexEdit* w_;
};

// The user code table of page 1 kept beside the settings while a replay may change it.
struct TUserTableKeep {
  bool existed = false;
  std::string bytes;
  void Take() { existed = ReadWholeFile(ProgramFile("_tabdec.tab"), bytes); }
  void PutBack() const {
    const std::string file = ProgramFile("_tabdec.tab");
    std::string now;
    const bool exists = ReadWholeFile(file, now);
    if (existed && (!exists || now != bytes)) {
      if (!WriteFileAtomic(file, bytes)) ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + file, 1);
    } else if (!existed && exists) {
      std::error_code ec;
      std::filesystem::remove(ToFsPath(file), ec);
    }
  }
};

int PageOfSection(int section) { return section >= 0 && section <= 2 ? section : -1; }

}  // namespace

TScriptEnd ReplayScriptInWindow(TFormComplexEdit* window, const std::string& sender, const std::vector<std::string>& lines,
                                const std::string& scriptName) {
  Ui().BusyCursor(true);
  ScriptStopRequest = false;
  ScriptRecording = false;
  ScriptRunning = true;
  ScriptSender = sender;
  if (window) {
    window->ggScript->setRange(1, std::max<int>(1, static_cast<int>(lines.size())));
    window->ggScript->setValue(1);
    window->ggScript->show();
    window->bbCancel->hide();
  }
  if (ScriptParams && ScriptProgressWindow.Show) ScriptProgressWindow.Show(true);
  WriteScriptProtocol(scriptName, true);
  // What the replay changes is put back afterwards: the pages, the output-directory options and
  // the user code table.
  if (window) window->SaveComplexEditSettings();
  SaveOutdirOptions(true);
  TUserTableKeep table;
  table.Take();
  StartBoundaryPending = true;
  // The runs of one replay are one run for the protocol: its first file starts it.
  FirstFileOfRun = true;

  TWindowScriptHost host(window);
  const TScriptEnd end = RunScriptLines(sender, lines, host);

  if (window) {
    window->ggScript->hide();
    window->ggPgEdit->hide();
    window->bbCancel->show();
    window->sbScript->setChecked(false);
  }
  if (ScriptParams && ScriptProgressWindow.Show) ScriptProgressWindow.Show(false);
  ScriptRunning = false;
  if (window) window->LoadComplexEditSettings();
  LoadOutdirOptions(true);
  LoadOutdirOptions(false);
  table.PutBack();
  ClearScriptArgs();
  if (window) window->ActivateComplexEditPage();
  Ui().BusyCursor(false);
  return end;
}

namespace {

// How the last replay handed on by the script window ended.
std::optional<TScriptEnd> EditorReplayEnd;

// The script window's lines replayed in the page-block window: from the command line under the
// command line's script name, else under the name of the window's replay box.
void ReplayEditorLines(TFormComplexEdit* window, const std::string& sender, const std::vector<std::string>& lines,
                       const std::string& boxName) {
  const std::string name = ScriptParams && !ScriptParams->Empty() ? (*ScriptParams)[0] : boxName;
  EditorReplayEnd = ReplayScriptInWindow(window, sender, lines, name);
}

}  // namespace

std::optional<TScriptEnd> ScriptButtonClick(TFormComplexEdit* window, const std::string& sender) {
  if (!window) return std::nullopt;
  if (!window->sbScript->isChecked()) {
    // A recording ends.
    ScriptRecording = ScriptRunning = ScriptStopRequest = false;
    return std::nullopt;
  }
  EditorReplayEnd.reset();
  if (FormScriptEdit && ScriptRunning) {
    // The command-line start or the self-test has prepared the window: its field (with the end
    // line) is replayed at once. The window is freed before the replay, which runs on a copy.
    const std::vector<std::string> lines = FormScriptEdit->ScriptLines();
    const std::string name = FormScriptEdit->ScriptName();
    FormScriptEdit->done(mrAbort);
    ReplayEditorLines(window, sender, lines, name);
  } else {
    // The window decides: a recording, a replay (RunScriptEditorLines) or nothing; it puts the
    // button up itself unless a recording goes on.
    ScriptRunning = false;
    OpenScriptEditor();
  }
  window->sbScript->setChecked(ScriptRecording);
  return EditorReplayEnd;
}

void RegisterScriptEditorReplay() {
  RunScriptEditorLines = [](const std::vector<std::string>& lines, const std::string& name) {
    ReplayEditorLines(FormComplexEdit, "sbScript", lines, name);
  };
  SelfTestScriptReplay = [](const std::string& scriptFile) {
    // As the test window does it: the script goes into the script window's field and replay box,
    // the window switches to execution, and the page block's script button is pressed.
    std::vector<std::string> lines;
    if (!LoadScriptFile(scriptFile, lines)) return false;
    TFormComplexEdit* page = GetFormComplexEdit();
    TFormScriptEdit* editor = GetFormScriptEdit();
    editor->SetScriptLines(lines);
    editor->cmbInpscr->setEditText(ToQt(scriptFile));
    ScriptRunning = false;
    editor->bbRunExcClick();
    if (!ScriptRunning) {
      if (FormScriptEdit) FormScriptEdit->done(mrAbort);
      return false;
    }
    page->sbScript->setChecked(true);
    return ScriptButtonClick(page, "bbScrTest").has_value();
  };
}

void StartCommandLineScript(TFormComplexEdit* window) {
  static bool started = false;
  if (!ScriptParams || ScriptParams->Empty() || started) return;
  started = true;
  QPointer<TFormComplexEdit> guard(window);
  // After the window's own start has gone through.
  QTimer::singleShot(0, window, [guard] {
    if (!guard) return;
    // Nothing waits for a person from here on.
    if (!dynamic_cast<UnattendedUiPort*>(&Ui())) {
      std::unique_ptr<UiPort> previous = SetUiPort(nullptr);
      WindowPort = previous.get();
      SetUiPort(std::make_unique<UnattendedUiPort>(std::move(previous)));
    }
    std::string script = (*ScriptParams)[0];
    if (!script.empty() && script[0] != '/') {
      std::error_code ec;
      std::string full;
      if (FromFsPath(std::filesystem::absolute(ToFsPath(script), ec), full) && !ec) script = full;
    }
    ScriptFileName = script;
    std::vector<std::string> lines;
    std::optional<TScriptEnd> end;
    if (LoadScriptFile(script, lines)) {
      // The script goes into the script window's field with the end line, as the window's
      // "Выполнить сценарий" leaves it, and the script button replays it.
      lines.push_back(ScriptEndLine);
      GetFormScriptEdit()->SetScriptLines(lines);
      ScriptRunning = true;
      guard->sbScript->setChecked(true);
      end = ScriptButtonClick(guard, "sbScript");
    } else {
      std::fprintf(stderr, "korvix: %s\n", Cp1251ToUtf8(TranslateStr("Файл не существует") + " " + script).c_str());
    }
    CommandLineScriptStatus = end == TScriptEnd::Ended ? 0 : 1;
    // A batch job's protocols stay in the program folder: nobody is there to be asked about them.
    AskSaveProtocol = false;
    if (guard) guard->close();
    QCoreApplication::exit(CommandLineScriptStatus);
  });
}

// ---- The page block's own commands ----

namespace {

const char* const kSessionTitles[] = {"Контекстная замена символов", "Преобразование кодов символов",
                                      "Преобразование регистра символов"};
const char* const kProtocolTitles[] = {"Кратко-информационный", "Строки поиска/замены", "Список измененных файлов",
                                       "Список неизмененных файлов", "Без протокола", "Отладочный (DblClick)"};

std::string PageText(TFormComplexEdit* w, const std::string& name) {
  if (auto* edit = Control<QLineEdit>(w, name)) return Trim(FromQt(edit->text()));
  if (auto* box = Control<QComboBox>(w, name)) return Trim(FromQt(box->currentText()));
  return {};
}
int PageIndex(TFormComplexEdit* w, const std::string& name) {
  auto* box = Control<QComboBox>(w, name);
  return box ? box->currentIndex() : 0;
}
bool PageFlag(TFormComplexEdit* w, const std::string& name) {
  auto* b = Control<QAbstractButton>(w, name);
  return b && b->isChecked();
}

// Page 0's query file loaded into the context table: a full path, or a file of the program
// folder.
bool LoadPageQuery(TFormComplexEdit* w) {
  const std::string name = PageText(w, "cmbQuery_0");
  if (name.empty() || name.find('(') != std::string::npos) return true;
  const std::string file = name[0] == '/' ? name : ProgramFile(name);
  ContextTable table = w->TaskTable();
  if (const ContextStatus status = LoadContextTable(table, file, false); !status.Ok()) {
    ReportContextStatus(status);
    ShowMsg(TranslateStr("Ошибка в запросе") + "\r\n" + file, 2);
    return false;
  }
  w->SetTaskTable(table);
  return true;
}

}  // namespace

bool RunPageForScript(TFormComplexEdit* w, int page) {
  if (!w || page < 0 || page > 2) return false;
  const std::string n = "_" + std::to_string(page);
  if (page == 0 && !LoadPageQuery(w)) return false;
  const int inputKind = PageIndex(w, "cmbInpText" + n);
  const std::string input = PageText(w, "edInpdir" + n);
  std::string masks = PageText(w, "cmbInpfile" + n);
  if (masks.empty()) masks = "*.*";
  if (inputKind != InputFromDirectory && inputKind != InputFromFile) {
    ShowMsg(TranslateStr("Недопустимый выбранный тип") + "\r\n" + TranslateStr("преобразований во входном тексте"), 2);
    return false;
  }
  if (input.empty() || (inputKind == InputFromDirectory ? !DirExists(input) : !FileExists(input))) {
    ShowMsg(TranslateStr("Файл не существует") + "\r\n" + input, 2);
    return false;
  }
  const int protocolKind = std::max(0, PageIndex(w, "cmbViewProt" + n));

  // The protocol and its header.
  ProtocolOff = false;
  BackupProtocol();
  InitProtocol(ProtocolMode != 0);
  AppendProtocolLine(ProtocolHeaderLine());
  AppendProtocolLine("~~Сеанс:    " + std::string(kSessionTitles[page]));
  AppendProtocolLine("~~Протокол: " + std::string(kProtocolTitles[std::min(protocolKind, 5)]));
  AppendProtocolLine(std::string(40, '='));
  ProtocolOff = protocolKind == 4;

  FirstFileOfRun = true;
  RunEndReached = false;
  InfoTextShown = false;
  EscPressed = false;
  HoldOutputLines = false;
  HeldOutputLines.Clear();
  FreeEditRec();
  CreateEditRec();
  TEditRec& e = *EDR;
  for (auto* list : {&e.CurrentFileParts, &e.FileProtocolLines, &e.InputList, &e.WorkList1, &e.WorkList2,
                     &e.PushBackLabels})
    *list = std::make_unique<TStringList>();
  e.Statistics.assign(1, TStatis{});
  e.StatisIndex = 0;
  e.ChangedFilesGrid = std::make_unique<TGridModel>();
  e.ChangedFilesGrid->Rows = {{"", ""}, {"", ""}};
  e.PageIndex = page;
  e.BinaryFilesChoice = -1;
  e.ProtLineWidth = ProtLineWidth > 0 ? ProtLineWidth : 120;
  e.IncludeSubdirs = PageFlag(w, "cbSubdir" + n);
  e.ProtocolOnly = PageFlag(w, "cbProtocol" + n);
  e.ProtocolKind = protocolKind;
  e.StatisticsOn = PageFlag(w, "cbStatistic" + n);
  e.IgnoreCase = page == 0 && PageFlag(w, "cbCase_0");
  e.InputCode = std::max(0, PageIndex(w, "cmbInpcode" + n));
  e.OutputCode = page == 1 ? std::max(0, PageIndex(w, "cmbOutcode_1")) : 0;
  e.SummaryFileOn = page == 0 && PageFlag(w, "cbSharfile_0");
  e.SummaryShortName = ScriptArgSummaryName;
  e.OutputShortName = ScriptArgOutputName;

  PageRunOptions = TPageRunOptions{};
  PageRunOptions.InputKind = inputKind;
  PageRunOptions.OutputKind = std::max(0, PageIndex(w, "cmbOutText" + n));
  PageRunOptions.Regime = RegimeByContent;
  PageRunOptions.PageInputCode = e.InputCode;
  if (page == 1) {
    PageRunOptions.InputCodeText = PageText(w, "cmbInpcode_1");
    PageRunOptions.OutputCodeText = PageText(w, "cmbOutcode_1");
  }
  PageRunOptions.CaseWork = page == 2 ? std::max(0, PageIndex(w, "cmbWork_2")) : CaseToLower;
  PageRunOptions.LineRangeOn = page == 0 && PageFlag(w, "cbDiap_0");
  OutdirOptions = ReadOutdirSection(page);
  if (const std::string out = PageText(w, "edOutdir" + n); !out.empty() && out.find('(') == std::string::npos)
    OutdirOptions.Outdir = AddBackslash(out);
  if (const std::string rab = PageText(w, "edRabdir" + n); !rab.empty()) OutdirOptions.Rabdir = AddBackslash(rab);
  PageRunOptions.OutputField = OutdirOptions.Outdir;

  if (inputKind == InputFromDirectory) {
    e.BaseDir = AddBackslash(input);
  } else {
    e.BaseDir = input.substr(0, input.rfind('/') + 1);
    masks = input.substr(input.rfind('/') + 1);
    e.IncludeSubdirs = false;
    if (e.StatisticsOn) e.Statistics[0].FileName = input;
  }
  AppendProtocolLine("~~Базовый каталог: " + e.BaseDir);
  AppendProtocolLine(std::string(40, '='));
  AppendProtocolLine(">");
  PrepareEditWalk(masks);

  if (page == 0) {
    ContextTable table = w->TaskTable();
    FreeContextLists(SearchPatList, ReplacePatList);
    if (!Raise(BuildContextLists(table))) {
      FreeEditRec();
      return false;
    }
  }
  if (e.SummaryFileOn) WriteFileAtomic(ProgramFile("_sharf.txt"), "");
  if (NextListFile()) {
    ShowMsg(TranslateStr("Файл заданного типа не найден"), 1);
    FreeEditRec();
    return false;
  }
  e.ProgressCount = 1;
  e.StepMode = StepStart;
  if (page != 1) {
    if (e.InputCode == 3) e.InputCode = 4;
    else e.OutputCode = e.InputCode == 0 ? 0 : e.InputCode == 1 ? 3 : 4;
  } else {
    e.InputUtf16 = e.InputCode == 5;
    e.OutputUtf16 = e.OutputCode == 8;
  }
  RunEditSession();
  // The recorded decisions press the run-step dialog's buttons.
  auto waits = [] { return EDR && EDR->LDir && !EDR->LDir->Empty() && EDR->StepMode != StepStop; };
  while (waits() && !ScriptStepCodes.empty()) {
    Ui().ProcessEvents();
    if (ScriptStopRequest || EDR->StopRequested) break;
    std::string code = ScriptStepCodes;
    const size_t colon = code.find(':');
    ScriptStepCodes = colon == std::string::npos ? std::string() : Trim(code.substr(colon + 1));
    code = Trim(code.substr(0, colon));
    int value = 0;
    if (!ParseIntText(code, value)) continue;
    ScriptOperKind = value;
    if ((value >= StepReplaceOnce && value <= StepReplaceAll) || (value >= StepSkipOnce && value <= StepSkipAll))
      RunEditStep(value);
  }
  // A run that still waits after the last code ends as the user's stop.
  if (waits()) RunEditStep(StepStop);
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeEditRec();
  return true;
}

void RegisterPageBlockScriptHandlers() {
  // The archive window's commands act on the archive of cells.
  RegisterArchiveScriptHandlers();
  auto keep = [](const char* name, TScriptHandler handler) {
    if (!ScriptHandlers().count(name)) RegisterScriptHandler(name, std::move(handler));
  };
  // The file-operation page's buttons, by the names of their handlers.
  for (const TScriptCommandDef& c : ScriptCommandTable()) {
    const std::string handler = c.Handler;
    if (c.Section != 4 || handler.find("FileOper_4Click") == std::string::npos) continue;
    const std::string control = handler.substr(0, handler.size() - 5);
    keep(c.Handler, [control](const TScriptCall& call) {
      if (FormComplexEdit) FormComplexEdit->FileOperPageClick(control, call.Fields.empty() ? std::string() : call.Fields[0]);
    });
  }
  keep(ScriptHandler::WinExec, [](const TScriptCall&) {
    if (FormComplexEdit) FormComplexEdit->sbMesg_4->clearMessage();
    if (RunPageWinExec) RunPageWinExec();
  });
  keep(ScriptHandler::Begin, [](const TScriptCall& call) {
    if (!RunPageForScript(FormComplexEdit, PageOfSection(call.Section)) && !ScriptStopRequest) ScriptStopRequest = true;
  });
  // "Сохранить" of the protocol: the work protocol copied to the command's file, then started anew.
  keep(ScriptHandler::SaveProtocol, [](const TScriptCall&) {
    std::string target = ScriptArgText;
    if (target.empty()) return;
    if (target[0] != '/') target = ProgramFile(target);
    std::string bytes;
    ReadWholeFile(ProgramFile("_protoc.txt"), bytes);
    if (!WriteFileAtomic(target, bytes)) {
      ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + target, 2);
      return;
    }
    InitProtocol(false);
    ShowMsg(TranslateStr("Протокол сохранен в файле ") + target, 0);
  });
}
