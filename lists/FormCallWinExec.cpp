/*
 * Gathers a launch request from a dialog's fields, starts the process through RunExternalProcess
 * and keeps the outcome for the caller. Request and SetRequest translate between the widgets and
 * TLaunchRequest, and the run button, the saved settings and the script functions at the end build
 * on them. The window is one shared object reached through FormCallWinExec: it is made on demand,
 * hidden by an ordinary close and freed by done(mrAbort), after which a kept pointer must not be
 * used. Settings are read when the window is first shown, and done writes them back only if that
 * reading took place.
 */
#include "lists/FormCallWinExec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/FormBuild.h"
#include "foundation/FormSelectFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

TFormCallWinExec* FormCallWinExec = nullptr;

// The window has no parent, so no other widget frees it; done(mrAbort) does. The next call after
// that builds a new window with its starting values.
TFormCallWinExec* GetFormCallWinExec() {
  if (!FormCallWinExec) FormCallWinExec = new TFormCallWinExec;
  return FormCallWinExec;
}

TFormCallWinExec::TFormCallWinExec(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormCallWinExec"));
  setWindowTitle(ToQt("Запуск внешнего процесса"));

  gbNameProcess = Named(new QGroupBox(ToQt(" Имя процесса (имя внешнего приложения или exe-файл) "), this), "gbNameProcess");
  cmbNameProcess = Named(new QComboBox(gbNameProcess), "cmbNameProcess");
  cmbNameProcess->setEditable(true);
  // The index of an item is what Request passes on and what LaunchItemDefaults looks up, so the
  // list must keep matching LaunchItemTexts. Without NoInsert, Enter in the edit line would add
  // the typed text as a new item.
  cmbNameProcess->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : LaunchItemTexts) cmbNameProcess->addItem(ToQt(item));
  edNameProcess = Named(new QLineEdit(gbNameProcess), "edNameProcess");
  auto* nameLay = new QVBoxLayout(gbNameProcess);
  nameLay->addWidget(cmbNameProcess);
  nameLay->addWidget(edNameProcess);

  gbComandParams = Named(new QGroupBox(ToQt(" Параметры командной строки "), this), "gbComandParams");
  edComParams = Named(new QLineEdit(gbComandParams), "edComParams");
  lbCatalog = NamedLabel(gbComandParams, "lbCatalog", "    Путь         доступа: (базовый)");
  edCatalog = Named(new QLineEdit(gbComandParams), "edCatalog");
  auto* paramLay = new QGridLayout(gbComandParams);
  paramLay->addWidget(edComParams, 0, 0, 1, 2);
  paramLay->addWidget(lbCatalog, 1, 0);
  paramLay->addWidget(edCatalog, 1, 1);

  gbSelect = Named(new QGroupBox(ToQt(" Выбор файла и каталога в качестве параметра "), this), "gbSelect");
  bbComParams = Named(new QPushButton(ToQt(" Файл "), gbSelect), "bbComParams");
  bbComParamsDir = Named(new QPushButton(ToQt(" Каталог "), gbSelect), "bbComParamsDir");
  cbFilePath = Named(new QCheckBox(ToQt("Путь доступа от базы"), gbSelect), "cbFilePath");
  auto* selLay = new QHBoxLayout(gbSelect);
  selLay->addWidget(bbComParams);
  selLay->addWidget(bbComParamsDir);
  selLay->addWidget(cbFilePath);

  gbRegOpen = Named(new QGroupBox(ToQt(" Режим открытия процесса "), this), "gbRegOpen");
  cmbRegOpen = Named(new QComboBox(gbRegOpen), "cmbRegOpen");
  // Added in the order of ShowModes, because cmbRegOpenChange uses the combo index directly as an
  // index into that table.
  for (const TShowMode& m : ShowModes) cmbRegOpen->addItem(ToQt(m.Item));
  lbRegOpen = NamedLabel(gbRegOpen, "lbRegOpen", "");
  lbRegOpen->setWordWrap(true);
  auto* modeLay = new QVBoxLayout(gbRegOpen);
  modeLay->addWidget(cmbRegOpen);
  modeLay->addWidget(lbRegOpen);

  gbTimeProc = Named(new QGroupBox(ToQt(" Время работы процесса "), this), "gbTimeProc");
  edTimeProc = Named(new QLineEdit(gbTimeProc), "edTimeProc");
  lbTimeProc = NamedLabel(gbTimeProc, "lbTimeProc", "миллисекунд");
  lbTimeNote = NamedLabel(gbTimeProc, "lbTimeNote", "( параметр  не задается, если  нет ограничения по времени )");
  lbTimeNote->setWordWrap(true);
  auto* timeLay = new QGridLayout(gbTimeProc);
  timeLay->addWidget(edTimeProc, 0, 0);
  timeLay->addWidget(lbTimeProc, 0, 1);
  timeLay->addWidget(lbTimeNote, 1, 0, 1, 2);

  bbRunProcess = Named(new QPushButton(ToQt("Запустить процесс"), this), "bbRunProcess");
  bbCancel = Named(new QPushButton(ToQt("Выйти"), this), "bbCancel");
  bbClear = Named(new QPushButton(ToQt("Очистить форму"), this), "bbClear");
  // Push buttons in a QDialog are auto-default, so Enter in a field may press one. Turning this
  // off keeps Enter from choosing any of these three.
  bbRunProcess->setAutoDefault(false);
  bbCancel->setAutoDefault(false);
  bbClear->setAutoDefault(false);
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbRunProcess);
  buttons->addWidget(bbClear);
  buttons->addStretch(1);
  buttons->addWidget(bbCancel);
  auto* lower = new QHBoxLayout;
  lower->addWidget(gbRegOpen, 1);
  lower->addWidget(gbTimeProc, 1);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(gbNameProcess);
  lay->addWidget(gbComandParams);
  lay->addWidget(gbSelect);
  lay->addLayout(lower);
  lay->addLayout(buttons);
  lay->addWidget(sbMesg);

  // Choosing an item (not typing a name) sets its defaults; setting the index from the program
  // does not, as a script's parameter lines expect.
  connect(cmbNameProcess, &QComboBox::activated, this, &TFormCallWinExec::cmbNameProcessChange);
  // This signal, unlike activated, also comes when the program changes the index, so SetRequest
  // and bbClearClick get the matching description without calling the slot.
  connect(cmbRegOpen, &QComboBox::currentIndexChanged, this, &TFormCallWinExec::cmbRegOpenChange);
  connect(bbRunProcess, &QPushButton::clicked, this, &TFormCallWinExec::bbRunProcessClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbClear, &QPushButton::clicked, this, &TFormCallWinExec::bbClearClick);
  connect(bbComParams, &QPushButton::clicked, this, [this] { bbComParamsClick(false); });
  connect(bbComParamsDir, &QPushButton::clicked, this, [this] { bbComParamsClick(true); });
  // Only typed keys pass this filter; text set by SetRequest or ReadSettings does not.
  InstallKeyFilter(edTimeProc, [this](QKeyEvent* k) { return FilterDigitKey(edTimeProc, k, false, false); });

  // The inner line edit of the combo box receives its own mouse events, so it is watched as well
  // as the combo itself. It exists only because setEditable(true) was called above.
  for (QWidget* w : {static_cast<QWidget*>(cmbNameProcess), static_cast<QWidget*>(cmbNameProcess->lineEdit()),
                     static_cast<QWidget*>(edNameProcess), static_cast<QWidget*>(edComParams),
                     static_cast<QWidget*>(edCatalog), static_cast<QWidget*>(edTimeProc)})
    w->installEventFilter(this);

  cmbNameProcess->setCurrentIndex(ItemPickInDialog);
  cmbRegOpen->setCurrentIndex(0);
  // Index 0 became current when the first item was added, before the signal was connected. The
  // line above therefore changes nothing and emits nothing, and the description has to be filled
  // here.
  cmbRegOpenChange(0);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  InstallLayoutKeys(this);
}

TFormCallWinExec::~TFormCallWinExec() {
  // The pointer may already be null or belong to a newer window, since done(mrAbort) clears it
  // before the object is really deleted.
  if (FormCallWinExec == this) FormCallWinExec = nullptr;
}

// Takes the fields as they stand, without checking them: Time stays text, and Item and ShowMode
// may be -1. RecordedParams is filled only while edComParams still holds the text given by the
// last SetRequest; one changed character is enough to leave it out.
TLaunchRequest TFormCallWinExec::Request() const {
  TLaunchRequest r;
  r.Name = FromQt(edNameProcess->text());
  // Typing does not move the index by itself. With item 2 chosen and its text then changed by
  // hand, currentIndex still gives 2, and the comparison below turns it into -1.
  r.Item = cmbNameProcess->currentIndex();
  // A typed text that is not an item makes the index -1, as the list shows it.
  if (r.Item >= 0 && cmbNameProcess->currentText() != cmbNameProcess->itemText(r.Item)) r.Item = -1;
  r.ItemText = FromQt(cmbNameProcess->currentText());
  r.Params = FromQt(edComParams->text());
  r.Catalog = FromQt(edCatalog->text());
  r.FilePath = cbFilePath->isChecked();
  r.ShowMode = cmbRegOpen->currentIndex();
  r.Time = FromQt(edTimeProc->text());
  // Parameters typed since the request was set are what a script records.
  if (r.Params == requestParams_) r.RecordedParams = recordedParams_;
  return r;
}

void TFormCallWinExec::SetRequest(const TLaunchRequest& r) {
  edNameProcess->setText(ToQt(r.Name));
  if (r.Item >= 0 && r.Item < cmbNameProcess->count())
    cmbNameProcess->setCurrentIndex(r.Item);
  else
    cmbNameProcess->setCurrentIndex(-1);
  edComParams->setText(ToQt(r.Params));
  // These two belong together: recordedParams_ stands for requestParams_ and for no other text, so
  // they must be set in the same place.
  requestParams_ = r.Params;
  recordedParams_ = r.RecordedParams;
  edCatalog->setText(ToQt(r.Catalog));
  cbFilePath->setChecked(r.FilePath);
  // An index outside ShowModes becomes -1, no selection, and the signal then blanks the
  // description.
  cmbRegOpen->setCurrentIndex(r.ShowMode >= 0 && r.ShowMode < ShowModeCount ? r.ShowMode : -1);
  edTimeProc->setText(ToQt(r.Time));
}

void TFormCallWinExec::SetModeAndTimeEnabled(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(gbRegOpen), static_cast<QWidget*>(cmbRegOpen),
                     static_cast<QWidget*>(lbRegOpen), static_cast<QWidget*>(gbTimeProc),
                     static_cast<QWidget*>(edTimeProc), static_cast<QWidget*>(lbTimeProc),
                     static_cast<QWidget*>(lbTimeNote)})
    w->setEnabled(on);
}

void TFormCallWinExec::SetParamGroupsEnabled(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(gbComandParams), static_cast<QWidget*>(edComParams),
                     static_cast<QWidget*>(lbCatalog), static_cast<QWidget*>(edCatalog),
                     static_cast<QWidget*>(gbSelect), static_cast<QWidget*>(bbComParams),
                     static_cast<QWidget*>(bbComParamsDir), static_cast<QWidget*>(cbFilePath)})
    w->setEnabled(on);
}

// Overwrites the name, parameters and folder with the defaults of the item. An index without known
// defaults leaves the fields and their enabled state as they were.
void TFormCallWinExec::cmbNameProcessChange(int index) {
  const TItemDefaults d = LaunchItemDefaults(index);
  if (!d.Known) return;
  edNameProcess->setText(ToQt(d.Name));
  edComParams->setText(ToQt(d.Params));
  edCatalog->setText(ToQt(d.Catalog));
  SetModeAndTimeEnabled(d.ModeAndTime);
  // ParamGroups has three outcomes: a negative value keeps the present state, 1 enables the groups
  // and 0 disables them.
  if (d.ParamGroups >= 0) SetParamGroupsEnabled(d.ParamGroups == 1);
}

void TFormCallWinExec::cmbNameProcessDblClick() {
  // A double click opens the picker only while the combo box shows the entry for picking in a
  // dialog; with other text it does nothing here.
  if (!IsPickInDialogEntry(FromQt(cmbNameProcess->currentText()))) return;
  TFormSelectFile* picker = GetSelectFileForm();
  picker->StartAt(FromQt(edNameProcess->text()));
  if (picker->exec() == mrOk) {
    const std::string name = picker->GetSelectedFileName(false);
    // The file keeps its real letter case: Linux names are told apart by case.
    if (!name.empty()) edNameProcess->setText(ToQt(name));
  }
  // Reached after Ok and after a cancel alike, and only once the selected name has been read from
  // the picker.
  CloseSelectFileForm();
}

void TFormCallWinExec::cmbRegOpenChange(int index) {
  lbRegOpen->setText(index >= 0 && index < ShowModeCount ? ToQt(TranslateStr(ShowModes[index].Description))
                                                         : QString());
}

// Both buttons share this path. A cancelled picker changes nothing, and without dir an empty file
// name does not either; with dir the folder alone is enough.
void TFormCallWinExec::bbComParamsClick(bool dir) {
  TFormSelectFile* picker = GetSelectFileForm();
  // The base folder of the parameters, when one is set.
  picker->StartAt(FromQt(edCatalog->text()));
  if (picker->exec() == mrOk) {
    const std::string folder = picker->GetSelectedDir();
    // " Файл " needs a file name in the picker; a mask is refused there with a warning.
    const bool named = !picker->edSelectFile->text().trimmed().isEmpty();
    const std::string file = dir || !named ? std::string() : picker->GetSelectedFileName(false);
    if (dir || !file.empty()) {
      const TParamPick now{FromQt(edComParams->text()), FromQt(edCatalog->text())};
      // The question is handed over as a function, so AddPickedParam decides whether it is asked.
      // Both fields are then written from the one result, which keeps the parameters and their
      // base folder in step.
      const TParamPick r = AddPickedParam(now, folder, file, cbFilePath->isChecked(), [] {
        const std::string q = TranslateStr("Путь доступа от базы установлен.") + "\r\n" + TranslateStr("Заменить его?");
        return Ui().Ask(q, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes;
      });
      edComParams->setText(ToQt(r.Params));
      edCatalog->setText(ToQt(r.Base));
    }
  }
  CloseSelectFileForm();
}

void TFormCallWinExec::bbClearClick() {
  edNameProcess->clear();
  edComParams->clear();
  edCatalog->clear();
  edTimeProc->clear();
  cmbNameProcess->setCurrentIndex(ItemPickInDialog);
  // Setting the index from the program does not emit activated, so the defaults are applied by
  // hand. This comes after the clearing, so the defaults of the item may fill the name, parameters
  // and folder again; the time stays empty.
  cmbNameProcessChange(ItemPickInDialog);
  cmbRegOpen->setCurrentIndex(0);
  cbFilePath->setChecked(false);
}

void TFormCallWinExec::bbRunProcessClick() {
  if (running_) return;  // a start is waiting for its process
  // Raised before the start so that a second click, or an Esc reaching reject, is ignored while
  // the process is awaited.
  running_ = true;
  sbMesg->clearMessage();
  lastOutcome_ = RunExternalProcess(Request());
  running_ = false;
  // Stored even when the window is hidden, because RunCallWinExecFromPage reads it through
  // LastResult after a scripted start.
  lastResult_ = lastOutcome_.ModalResult;
  if (lastOutcome_.Abandoned)
    sbMesg->showMessage(ToQt(TranslateStr("Ожидание процесса прервано по Esc")));
  // mrNone keeps the window open. A start from a hidden window has no dialog to close, so done is
  // left to the caller.
  if (lastResult_ != mrNone && isVisible()) done(lastResult_);
}

void TFormCallWinExec::ReadSettings() {
  const TLaunchRequest r = ReadLauncherSettings();
  edNameProcess->setText(ToQt(r.Name));
  edComParams->setText(ToQt(r.Params));
  edCatalog->setText(ToQt(r.Catalog));
  edTimeProc->setText(ToQt(r.Time));
  const bool listed = r.Item >= 0 && r.Item < LaunchItemCount;
  // Setting -1 also empties the edit line, so the saved name can be put there only afterwards.
  cmbNameProcess->setCurrentIndex(listed ? r.Item : -1);
  if (!listed) cmbNameProcess->setEditText(edNameProcess->text());
  // For an item with known defaults, these replace the name, parameters and folder just read; the
  // saved time remains.
  cmbNameProcessChange(cmbNameProcess->currentIndex());
  settingsRead_ = true;
}

void TFormCallWinExec::WriteSettings() {
  if (settingsRead_) WriteLauncherSettings(Request());  // a hidden start leaves the user's fields alone
}

void TFormCallWinExec::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored, and must not reset the mode or the status bar.
  if (event->spontaneous()) return;
  // Each use reads the settings once; shown again after a failed start, the window keeps what
  // the user typed.
  if (!settingsRead_) ReadSettings();
  cmbRegOpen->setCurrentIndex(0);
  // When the mode was already 0, the line above emits no signal, so the description is refreshed
  // directly.
  cmbRegOpenChange(0);
  sbMesg->clearMessage();
}

void TFormCallWinExec::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange comes on gaining and on losing activation; isActiveWindow leaves only the
  // gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormCallWinExec::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == cmbNameProcess || watched == cmbNameProcess->lineEdit())) {
    cmbNameProcessDblClick();
    // Consumed, so the line edit does not also select the word under the mouse.
    return true;
  }
  // The cast to QWidget relies on this filter being installed on widgets only, as the constructor
  // does.
  if (ShowTruncatedTextTip(watched == cmbNameProcess->lineEdit() ? cmbNameProcess : static_cast<QWidget*>(watched),
                           event))
    return true;
  return QDialog::eventFilter(watched, event);
}

void TFormCallWinExec::reject() {
  if (running_) return;
  // Closes with mrCancel, whereas QDialog::reject would give Rejected, which is 0.
  done(mrCancel);
}

// Settings are saved first, while the fields still exist. For mrAbort the shared pointer is
// cleared at once, so the next GetFormCallWinExec makes a new window, while deleteLater lets calls
// still running on this object finish.
void TFormCallWinExec::done(int result) {
  WriteSettings();
  EscPressed = false;
  QDialog::done(result);
  if (result == mrAbort) {
    if (FormCallWinExec == this) FormCallWinExec = nullptr;
    deleteLater();
  }
}

int RunCallWinExecFromPage() {
  TFormCallWinExec* w = GetFormCallWinExec();
  int result = mrNone;
  if (ScriptRunning) {
    // No exec here: the fields were set beforehand through SetRequest, and the call returns when
    // the start is over.
    w->bbRunProcessClick();
    result = w->LastResult();
  } else {
    // After mrRetry the same object is shown again; it was only hidden, so the typed values are
    // still there. A script that has begun meanwhile ends the loop.
    do {
      result = w->exec();
    } while (result == mrRetry && !ScriptRunning);
  }
  // Frees the window, so the result is taken before and w is not used afterwards.
  w->done(mrAbort);
  return result;
}

// Works on a copy of the current fields: a refused number leaves the window untouched, and
// accepted lines add up one after another in the same window.
bool ApplyCallWinExecParam(int number, const std::string& value) {
  TFormCallWinExec* w = GetFormCallWinExec();
  TLaunchRequest r = w->Request();
  if (!SetLaunchScriptParam(r, number, value)) return false;
  w->SetRequest(r);
  return true;
}

// Whether the process starts at once or the window is shown depends on ScriptRunning, which
// RunCallWinExecFromPage checks. The window is freed there, so nothing carries over to the next
// block.
int RunCallWinExecScript(const TLaunchRequest& params) {
  GetFormCallWinExec()->SetRequest(params);
  return RunCallWinExecFromPage();
}
