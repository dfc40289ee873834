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
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "context/BoundaryRows.h"
#include "foundation/CompilerAlarms.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/ArchiveWork.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditOutdir.h"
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
  // The output-directory window's values are those "Параметры" stored for the page, which its
  // run reads.
  if (page <= 2) {
    const TOutdirOptions o = ReadOutdirSection(page);
    auto& v = params.Outdir.Values;
    auto flag = [](bool on) { return std::string(1, on ? '1' : '0'); };
    v["cmbRegWork"] = std::to_string(o.RegWorkInd);
    v["edOutdir"] = o.Outdir;
    v["cbSaveCopy"] = flag(o.SaveCopy);
    v["edRabdir"] = o.Rabdir;
    v["cbStructDir"] = flag(o.StructDir);
    v["rgContDir"] = std::to_string(o.ContDirInd);
    v["cbRenameFile"] = flag(o.RenameFile);
    v["cbFileRen"] = flag(o.FileRen);
    v["edPostNameRen"] = o.PostNameRen;
    v["edExtrRen"] = o.ExtrRen;
  }
  return true;
}

// ---- Replaying scripts from the page-block window ----

std::function<void()> RunPageWinExec;

namespace {

// The window's own port under a command-line replay's unattended one.
UiPort* WindowPort = nullptr;
const TKeptStartState kKeptForTests(RunPageWinExec, WindowPort);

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

  // The output-directory block works on the window's own values and handlers, for the page of
  // the section (a block outside the pages 0 to 2 sets the options only).
  void OutdirHandler(const std::string& handler) override {
    if (!w_ || section_ < 0 || section_ > 2) return;
    RunOutdirScriptHandler(w_->OutdirPage(section_), handler);
  }

  void ActivateSection(int kind) override {
    section_ = kind;
    if (kind < 0 || kind > 4 || !w_) return;
    ActivateComplexEditTab(kind);
    w_->ActivateComplexEditPage();
    // The output-directory options a command stores belong to the section's page.
    if (kind <= 2) ActivateOutdirPage(kind);
  }

  void PrepareOperationGauge(int count) override {
    if (!w_) return;
    w_->ggPgEdit->setRange(0, std::max(count, 1));
    w_->ggPgEdit->setValue(0);
    w_->ShowGauge(w_->ggPgEdit, true);
    if (ScriptParams && ScriptProgressWindow.Operation) ScriptProgressWindow.Operation(0, count);
  }

  void StepOperationGauge() override {
    if (!w_) return;
    w_->ggPgEdit->setValue(std::min(w_->ggPgEdit->value() + 1, w_->ggPgEdit->maximum()));
    if (ScriptParams && ScriptProgressWindow.Operation)
      ScriptProgressWindow.Operation(w_->ggPgEdit->value(), w_->ggPgEdit->maximum());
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
    if (ScriptParams && ScriptProgressWindow.Operation)
      ScriptProgressWindow.Operation(w_->ggPgEdit->maximum(), w_->ggPgEdit->maximum());
  }

  void ShowEndMessage(TScriptEnd end, const std::string& sender) override {
    const bool ru = InterfaceLang == "RU";
    if (!ScriptParams) {
      if (end == TScriptEnd::Ended && sender == "bbScrTest") return;
      const char* text = end == TScriptEnd::Ended            ? "Выполнение сценария закончено!"
                         : end == TScriptEnd::StoppedByEsc   ? "Выполнение сценария прервано по Esc"
                         : end == TScriptEnd::StoppedByClose ? "Выполнение сценария прервано закрытием окна"
                         : end == TScriptEnd::StoppedBySignal ? "Выполнение сценария прервано сигналом"
                                                             : "Выполнение сценария прервано (см. протокол сценария)";
      Ui().Message(MsgKind::Info, TranslateStr(text), "Korvix");
      return;
    }
    // From the command line the texts are fixed by the interface language.
    const std::string text = end == TScriptEnd::Ended
                                 ? (ru ? "Выполнение сценария закончено!" : "The script process was finished!")
                             : end == TScriptEnd::StoppedByEsc
                                 ? (ru ? "Выполнение сценария прервано по Esc" : "Script execution was aborted by Esc")
                             : end == TScriptEnd::StoppedByClose
                                 ? (ru ? "Выполнение сценария прервано закрытием окна"
                                       : "Script execution was aborted by closing the window")
                             : end == TScriptEnd::StoppedBySignal
                                 ? (ru ? "Выполнение сценария прервано сигналом" : "Script execution was aborted by a signal")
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
  int section_ = ScriptSectionNone;
};

// The user code table of page 1 kept beside the settings while a replay may change it.
struct TUserTableKeep {
  bool existed = false;
  std::string bytes;
  void Take() { existed = ReadWholeFile(ProgramFile(kUserCodeTableFile), bytes); }
  void PutBack() const {
    const std::string file = ProgramFile(kUserCodeTableFile);
    std::string now;
    const bool exists = ReadWholeFile(file, now);
    if (existed && (!exists || now != bytes)) {
      if (!WriteFileAtomic(file, bytes)) ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + file, 1);
    } else if (!existed && exists) {
      RemoveOwnFile(file);
    }
  }
};

// The output-directory options of the pages 0 to 2 kept while a replay may change them: a
// section's command stores the block's options for its page, and each page keeps its own.
struct TOutdirSectionsKeep {
  std::array<TOutdirOptions, 3> pages;
  void Take() {
    for (int p = 0; p < 3; ++p) pages[static_cast<size_t>(p)] = ReadOutdirSection(p);
  }
  // After the snapshot of the active page was put back (LoadOutdirOptions(true)), which leaves
  // that page the active one.
  void PutBack() const {
    const int active = TIniFile(ProgramFile("Korvix.ini")).ReadInteger("EditOutdir", "ActivePage", 0);
    const TOutdirOptions record = OutdirOptions;
    for (int p = 0; p < 3; ++p) {
      ActivateOutdirPage(p);
      OutdirOptions = pages[static_cast<size_t>(p)];
      SaveOutdirOptions(false);
    }
    ActivateOutdirPage(active);
    OutdirOptions = record;
  }
};

// The page of a replacement section (0..2), else -1.
int PageOfSection(int section) { return section >= 0 && section <= 2 ? section : -1; }

}  // namespace

TScriptEnd ReplayScriptInWindow(TFormComplexEdit* window, const std::string& sender, const std::vector<std::string>& lines,
                                const std::string& scriptName) {
  Ui().BusyCursor(true);
  ScriptStopRequest = false;
  // An Esc of an earlier run or replay stops nothing of this one.
  ForgetEsc();
  ScriptRunStoppedByEsc = false;
  ScriptStoppedByClose = false;
  ScriptRecording = false;
  ScriptRunning = true;
  ScriptSender = sender;
  if (window) {
    window->ggScript->setRange(1, std::max<int>(1, static_cast<int>(lines.size())));
    window->ggScript->setValue(1);
    window->ShowGauge(window->ggScript, true);
  }
  if (ScriptParams && ScriptProgressWindow.Show) ScriptProgressWindow.Show(true);
  WriteScriptProtocol(scriptName, true);
  // What the replay changes is put back afterwards: the pages (their controls and the context
  // table the script's query filled too), the output-directory options and the user code table.
  const std::function<void()> pagesBack = window ? window->KeepPages() : nullptr;
  if (window) window->SaveComplexEditSettings();
  SaveOutdirOptions(true);
  TOutdirSectionsKeep outdirs;
  outdirs.Take();
  TUserTableKeep table;
  table.Take();
  StartBoundaryPending = true;
  // The runs of one replay are one run for the protocol: its first file starts it.
  FirstFileOfRun = true;

  TWindowScriptHost host(window);
  const TScriptEnd end = RunScriptLines(sender, lines, host);
  // The Esc that stopped the replay has done its work.
  ForgetEsc();

  if (window) {
    window->ShowGauge(window->ggScript, false);
    window->ShowGauge(window->ggPgEdit, false);
    window->sbScript->setChecked(false);
  }
  if (ScriptParams && ScriptProgressWindow.Show) ScriptProgressWindow.Show(false);
  ScriptRunning = false;
  if (window) window->LoadComplexEditSettings();
  if (pagesBack) pagesBack();
  LoadOutdirOptions(true);
  outdirs.PutBack();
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
    window->DrawScriptButton();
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
  // The script window drew its action on the button; its own face comes back unless a recording
  // has just begun.
  if (!ScriptRecording) window->DrawScriptButton();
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
      KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the buffer of the string made from the literal
      lines.push_back(ScriptEndLine);
      KORVIX_STRING_ALARMS_ON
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
  // The pages 0 to 2 run through their own buttons' handlers, exactly as a user's press: page 0
  // loads the query file its box shows first ("Загрузить запрос"), then "Начать" starts the run,
  // which takes the step codes of the command from ScriptStepCodes.
  RegisterScriptHandler(ScriptHandler::LoadQuery, [](const TScriptCall&) {
    if (FormComplexEdit) FormComplexEdit->bbLoadcntx_0Click();
  });
  RegisterScriptHandler(ScriptHandler::Begin, [](const TScriptCall& call) {
    const int page = PageOfSection(call.Section);
    if (!FormComplexEdit || page < 0) return;
    if (page == 0) FormComplexEdit->bbLoadcntx_0Click();
    (void)FormComplexEdit->bbBegin1Click(page);
  });
  // "Продолжить" of a paused run, with the choices of the block before it; a continuation that
  // does not go on stops the script, as a refused run does.
  RegisterScriptHandler(ScriptHandler::Continue, [](const TScriptCall& call) {
    const int page = PageOfSection(call.Section);
    if (!FormComplexEdit || page < 0) return;
    if (page == 0) FormComplexEdit->bbLoadcntx_0Click();
    if (!FormComplexEdit->ContinuePage(page)) ScriptProtocolOn = ScriptStopRequest = true;
  });
  // The renaming refused by a message (or declined) stops the script, as a refused run does.
  RegisterScriptHandler(ScriptHandler::BeginNames, [](const TScriptCall&) {
    if (!FormComplexEdit) return;
    ScriptProtocolOn = true;
    if (!FormComplexEdit->bbBegin2_2Click()) ScriptStopRequest = true;
  });
  // "Сохранить" of the protocol, of the page the section shows (the debug protocol of page 0
  // when that page's protocol kind asks for it); the target is ScriptArgText.
  RegisterScriptHandler(ScriptHandler::SaveProtocol, [](const TScriptCall& call) {
    if (!FormComplexEdit) return;
    const int page = PageOfSection(call.Section);
    FormComplexEdit->bbSvprotClick(page >= 0 ? page : FormComplexEdit->pcComplexEdit->currentIndex());
  });
}
