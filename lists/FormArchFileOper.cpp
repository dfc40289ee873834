/*
 * Gathers the settings of one archiver run in a modal window, turns them into a command line and
 * starts it through the external-process launcher. OpenArchFileOper stores the pane's data with
 * SetOpening before exec; the first show then reads the archiver settings and applies the rules of
 * the selected command. The run button passes through Input, the checks and RunArchiver, and
 * closes the window whatever the outcome. The flag settingsRead_ keeps a window that was never
 * shown from saving its empty fields, and running_ blocks a second run and Esc during the first
 * one.
 */
#include "lists/FormArchFileOper.h"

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
#include "foundation/FileUtils.h"
#include "foundation/FormBuild.h"
#include "foundation/FormSelectFile.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "lists/FormCallWinExec.h"
#include "lists/ProcessLauncher.h"
#include "lists/ProcessStart.h"
#include "pageblock/FormComplexEdit.h"

TFormArchFileOper* FormArchFileOper = nullptr;

namespace {

// CommandLetter takes the first character of the item's text as the archiver command, so each text
// must begin with its letter. The first item is the one selected when the window opens without a
// choice.
const char* const kCommandItems[] = {
    "u  (обновить файлы и добавить новые)",     "a  (добавить только новые файлы)",
    "d  (удалить файлы по заданному списку)",   "e  (извлечь файлы в заданный каталог)",
    "x  (извлечь с путями в заданный каталог)",
};

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = Named(new QPushButton(ToQt(text), parent), name);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
  // would then press one of them.
  b->setAutoDefault(false);
  return b;
}

void SetFontStyle(QLineEdit* edit, bool bold, bool italic) {
  QFont f = edit->font();
  f.setBold(bold);
  f.setItalic(italic);
  edit->setFont(f);
}

// Keeps the final slash: "/home/a/b.zip" gives "/home/a/", and a name without a slash gives an
// empty text.
std::string FileFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

TFormArchFileOper* GetFormArchFileOper() {
  if (!FormArchFileOper) FormArchFileOper = new TFormArchFileOper;
  return FormArchFileOper;
}

TFormArchFileOper::TFormArchFileOper(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormArchFileOper"));
  setWindowTitle(ToQt("Работа в архиваторе WinRar"));

  gbArch = Named(new QGroupBox(ToQt(" Параметры архивирования файлов и директорий "), this), "gbArch");
  lbType = NamedLabel(gbArch, "lbType", "Тип архива:");
  cmbType = Named(new QComboBox(gbArch), "cmbType");
  // The item order must match ArchZip and ArchRar, because indexes and these constants are used
  // interchangeably in Input and cmbKeyChange.
  cmbType->addItem(QStringLiteral("zip"));
  cmbType->addItem(QStringLiteral("rar"));
  lbKey = NamedLabel(gbArch, "lbKey", "  Команда  архивации:");
  cmbKey = Named(new QComboBox(gbArch), "cmbKey");
  for (const char* item : kCommandItems) cmbKey->addItem(ToQt(item));
  lbArhDir = NamedLabel(gbArch, "lbArhDir", "Каталог архива:");
  edArhDir = Named(new QLineEdit(gbArch), "edArhDir");
  lbArhName = NamedLabel(gbArch, "lbArhName", "Имя архива без расширения:");
  edArhName = Named(new QLineEdit(gbArch), "edArhName");
  bbArhName = Button(gbArch, "bbArhName", "Выбрать");
  lbUnpacDir = NamedLabel(gbArch, "lbUnpacDir", "Каталог для файлов распаковки:");
  edUnpacDir = Named(new QLineEdit(gbArch), "edUnpacDir");
  bbUnpacDir = Button(gbArch, "bbUnpacDir", "Выбрать");
  lbLstFile = NamedLabel(gbArch, "lbLstFile", "Список кратких имен файлов для удаления:");
  edLstFile = Named(new QLineEdit(gbArch), "edLstFile");
  bbLstFile = Button(gbArch, "bbLstFile", "Выбрать");
  cbDir = Named(new QCheckBox(ToQt("архивируется с вложенными поддиректориями"), gbArch), "cbDir");
  lbDir = NamedLabel(gbArch, "lbDir", "Директория");
  lblDir = Named(new QLabel(gbArch), "lblDir");

  auto* g = new QGridLayout(gbArch);
  // The row number moves on with the last widget of each row, so a widget added to a row must go
  // before the one that carries the increment.
  int row = 0;
  g->addWidget(lbType, row, 0);
  g->addWidget(cmbType, row++, 1);
  g->addWidget(lbKey, row, 0);
  g->addWidget(cmbKey, row++, 1, 1, 2);
  g->addWidget(lbArhDir, row, 0);
  g->addWidget(edArhDir, row++, 1, 1, 2);
  g->addWidget(lbArhName, row, 0);
  g->addWidget(edArhName, row, 1);
  g->addWidget(bbArhName, row++, 2);
  g->addWidget(lbUnpacDir, row, 0);
  g->addWidget(edUnpacDir, row, 1);
  g->addWidget(bbUnpacDir, row++, 2);
  g->addWidget(lbLstFile, row, 0);
  g->addWidget(edLstFile, row, 1);
  g->addWidget(bbLstFile, row++, 2);
  g->addWidget(lbDir, row, 0);
  g->addWidget(lblDir, row++, 1, 1, 2);
  g->addWidget(cbDir, row++, 1, 1, 2);

  gbWinRar = Named(new QGroupBox(ToQt(" Параметры запуска WinRar "), this), "gbWinRar");
  lbWinRarPath = NamedLabel(gbWinRar, "lbWinRarPath", "Доступ:");
  edWinRarPath = Named(new QLineEdit(gbWinRar), "edWinRarPath");
  bbWinRarPath = Button(gbWinRar, "bbWinRarPath", "Выбрать");
  lbWinRarTime = NamedLabel(gbWinRar, "lbWinRarTime", " Время   работы:");
  edWinRarTime = Named(new QLineEdit(gbWinRar), "edWinRarTime");
  lbWinRarMs = NamedLabel(gbWinRar, "lbWinRarMs", "миллисекунд");
  auto* w = new QGridLayout(gbWinRar);
  w->addWidget(lbWinRarPath, 0, 0);
  w->addWidget(edWinRarPath, 0, 1);
  w->addWidget(bbWinRarPath, 0, 2);
  w->addWidget(lbWinRarTime, 1, 0);
  w->addWidget(edWinRarTime, 1, 1);
  w->addWidget(lbWinRarMs, 1, 2);

  bbRunWinRar = Button(this, "bbRunWinRar", "Выполнить");
  bbCancel = Button(this, "bbCancel", "Выйти");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbRunWinRar);
  buttons->addStretch(1);
  buttons->addWidget(bbCancel);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(gbArch);
  lay->addWidget(gbWinRar);
  lay->addLayout(buttons);
  lay->addWidget(sbMesg);

  bbLstFile->setToolTip(ToQt(TranslateStr("Добавление в список выбранных имен файлов через пробел")));
  connect(cmbKey, &QComboBox::currentIndexChanged, this, &TFormArchFileOper::cmbKeyChange);
  connect(bbRunWinRar, &QPushButton::clicked, this, &TFormArchFileOper::bbRunWinRarClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(bbArhName, &QPushButton::clicked, this, &TFormArchFileOper::bbArhNameClick);
  connect(bbUnpacDir, &QPushButton::clicked, this, &TFormArchFileOper::bbUnpacDirClick);
  connect(bbLstFile, &QPushButton::clicked, this, &TFormArchFileOper::bbLstFileClick);
  connect(bbWinRarPath, &QPushButton::clicked, this, &TFormArchFileOper::bbWinRarPathClick);
  // The guard skips the change made by showEvent itself while it loads the path; showEvent calls
  // ShowArchiverState once everything is loaded.
  connect(edWinRarPath, &QLineEdit::textChanged, this, [this] {
    if (settingsRead_) ShowArchiverState();
  });
  InstallKeyFilter(edWinRarTime, [this](QKeyEvent* k) { return FilterDigitKey(edWinRarTime, k, false, false); });
  // The casts give the braced list a single element type, which the loop needs to deduce it. The
  // filter shows tips for truncated text in these fields.
  for (QWidget* c : {static_cast<QWidget*>(cmbType), static_cast<QWidget*>(cmbKey), static_cast<QWidget*>(edArhDir),
                     static_cast<QWidget*>(edArhName), static_cast<QWidget*>(edUnpacDir),
                     static_cast<QWidget*>(edLstFile), static_cast<QWidget*>(edWinRarPath),
                     static_cast<QWidget*>(edWinRarTime)})
    c->installEventFilter(this);

  // Adding the first item had selected index 0. Going back to -1 marks the command as not chosen
  // yet, which showEvent tests. The change also runs cmbKeyChange, with a default opening_ and the
  // letter 'u'.
  cmbKey->setCurrentIndex(-1);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  InstallLayoutKeys(this);
}

TFormArchFileOper::~TFormArchFileOper() {
  // A newer window may already be registered by the time the deferred deletion runs, and its
  // pointer must stay.
  if (FormArchFileOper == this) FormArchFileOper = nullptr;
}

// Call it before the window is shown: showEvent runs cmbKeyChange, which depends on the directory
// mode and selection stored here. Later changes to the caller's structure are not seen, as
// opening_ is a copy.
void TFormArchFileOper::SetOpening(const TArchiverOpening& opening) {
  opening_ = opening;
  const bool dirMode = opening.DirectoryMode == 1;
  if (!opening.ArchDir.empty()) edArhDir->setText(ToQt(opening.ArchDir));
  if (!opening.ArchName.empty()) edArhName->setText(ToQt(opening.ArchName));
  if (opening.ArchType >= 0) cmbType->setCurrentIndex(opening.ArchType);
  lblDir->setText(ToQt(dirMode ? opening.DirCaption : std::string()));
  // Italics mark the two archive fields as holding a hint; choosing an archive file later turns
  // them bold instead.
  SetFontStyle(edArhDir, false, opening.HintFields);
  SetFontStyle(edArhName, false, opening.HintFields);
  for (QWidget* c : {static_cast<QWidget*>(lbDir), static_cast<QWidget*>(lblDir), static_cast<QWidget*>(cbDir)})
    c->setEnabled(dirMode);
}

char TFormArchFileOper::CommandLetter() const {
  const QString t = cmbKey->currentText();
  // With no item selected the text is empty and the command counts as 'u'; "x  (извлечь..." gives
  // 'x'.
  return t.isEmpty() ? 'u' : static_cast<char>(t.at(0).toLatin1());
}

TArchInput TFormArchFileOper::Input() const {
  TArchInput in;
  in.Command = CommandLetter();
  // An index other than ArchRar, including -1 for no selection, counts as zip.
  in.Type = cmbType->currentIndex() == ArchRar ? ArchRar : ArchZip;
  in.ArchDir = FromQt(edArhDir->text());
  in.ArchName = FromQt(edArhName->text());
  in.UnpackDir = FromQt(edUnpacDir->text());
  in.DeleteList = FromQt(edLstFile->text());
  in.DirectoryMode = opening_.DirectoryMode == 1;
  in.DirCaption = FromQt(lblDir->text());
  in.WithSubdirs = cbDir->isChecked();
  // The folder and the selection come from the opening data and not from fields, so the user
  // cannot change them in this window.
  in.BaseDir = opening_.PaneDir;
  in.Selected = opening_.Selection;
  in.Archiver = Trim(FromQt(edWinRarPath->text()));
  return in;
}

// Ignores its argument and reads the combo box again through CommandLetter, so it can also be
// called directly to reapply the rules.
void TFormArchFileOper::cmbKeyChange(int) {
  const char c = CommandLetter();
  const bool add = c == 'u' || c == 'a';
  const bool dirMode = opening_.DirectoryMode == 1;
  if (add && dirMode) {
    // Adding a whole directory always switches the type to rar, over any earlier choice.
    cmbType->setCurrentIndex(ArchRar);
  } else if (add) {
    std::string name;
    int type = 0;
    // When the selection yields an archive name, that name and type replace the fields; otherwise
    // they stay as they are.
    if (ArchiveOfSelection(opening_.Selection, name, type)) {
      edArhName->setText(ToQt(name));
      cmbType->setCurrentIndex(type);
    }
  }
  // Starting from directory mode, 'u' and 'a' enable the three directory controls, while 'd', 'e'
  // and 'x' disable them.
  const bool dirFields = add && dirMode;
  cbDir->setEnabled(dirFields);
  lbDir->setEnabled(dirFields);
  lblDir->setEnabled(dirFields);
  // Visibility changes for the add commands only; under the others the caption keeps its last
  // visibility and is just disabled.
  if (add) lblDir->setVisible(dirMode);
  for (QWidget* f : {static_cast<QWidget*>(lbUnpacDir), static_cast<QWidget*>(edUnpacDir),
                     static_cast<QWidget*>(bbUnpacDir)})
    f->setEnabled(c == 'e' || c == 'x');
  for (QWidget* f : {static_cast<QWidget*>(lbLstFile), static_cast<QWidget*>(edLstFile),
                     static_cast<QWidget*>(bbLstFile)})
    f->setEnabled(c == 'd');
}

void TFormArchFileOper::bbRunWinRarClick() {
  // Messages and the wait for the archiver can let events through, so the button may be pressed
  // again before the first run has returned.
  if (running_) return;
  running_ = true;
  RunArchiver();
  running_ = false;
  // Also reached after a failed check or a question answered with No, so mrOk tells the caller
  // that the button was pressed and not that an archive was made.
  done(mrOk);
}

void TFormArchFileOper::reject() {
  if (!running_) done(mrCancel);
}

namespace {

// "Использовать корзину" of the page "Файловые операции" as it stands, or as its settings keep it.
bool RecycleBinChosen() {
  // The live checkbox wins over the file because it may hold a choice not yet saved. Without the
  // page the stored value is used, with true as its default.
  if (FormComplexEdit && FormComplexEdit->cbReclBin_4) return FormComplexEdit->cbReclBin_4->isChecked();
  const TIniFile ini(ProgramFile("Korvix.ini"));
  return ini.ReadBool("OperFile", "ReclBin", true);
}

}  // namespace

// The order matters: the checks and the question come before the extraction folder is made, so a
// refused run leaves no folder behind.
void TFormArchFileOper::RunArchiver() {
  const TArchInput in = Input();
  const std::string problem = CheckArchInput(in);
  if (!problem.empty()) {
    ShowMsg(problem, 1);
    return;
  }
  // Only an explicit Yes goes on; any other answer ends the run.
  if (AsksForRestOfFolder(in) &&
      Ui().Ask(RestOfFolderQuestion(in.Command), "Korvix", BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes)
    return;

  // An extraction goes into a folder of its own first: the archiver replaces nothing of the
  // user's, and each file is then placed as the list operations place theirs.
  const bool extract = in.Command == 'e' || in.Command == 'x';
  // Two versions are kept from here on: run has the temporary extraction folder, while in keeps
  // the folder the user named, which is needed for the recorded command and the final placement.
  TArchInput run = in;
  if (extract) {
    run.UnpackDir = MakeExtractionFolder(in.UnpackDir);
    if (run.UnpackDir.empty()) return;
  }
  TLaunchRequest rq;
  rq.Name = in.Archiver;
  rq.Item = ItemArchiver;
  rq.ItemText = LaunchItemTexts[ItemArchiver];
  rq.Params = JoinCommandLine(ArchiverArgs(run));
  // The recorded command names the user's folder, since the temporary one means nothing outside
  // this run.
  if (extract) rq.RecordedParams = JoinCommandLine(ArchiverArgs(in));
  rq.Catalog = ArchiverWorkDir(in);
  rq.ShowMode = 1;  // SW_HIDE: the archiver works without a window of its own
  rq.Time = FromQt(edWinRarTime->text());
  TFormCallWinExec* launcher = GetFormCallWinExec();
  launcher->SetRequest(rq);
  // While the archiver runs, the launcher's own window stays hidden: what it says of the run
  // (the wait for the archiver's end) shows in this window's status bar.
  sbMesg->clearMessage();
  // The user interface may be another implementation than the Qt one; the cast then gives null and
  // the run goes on without status texts here.
  QtUiPort* port = dynamic_cast<QtUiPort*>(&Ui());
  std::function<void(const std::string&)> statusBefore;
  if (port) {
    statusBefore = port->statusSink;
    port->statusSink = [this](const std::string& text) { sbMesg->showMessage(ToQt(text)); };
  }
  launcher->bbRunProcessClick();
  // The sink captured this window, which is deleted after closing; leaving it in place would send
  // later status texts to a dead object.
  if (port) port->statusSink = statusBefore;
  const int result = launcher->LastResult();
  // An archiver that was not waited for has no exit code yet, so -1 stands for it.
  const int exitStatus = launcher->LastOutcome().Abandoned ? -1 : launcher->LastOutcome().ExitCode;
  launcher->done(mrAbort);
  if (extract) {
    // An archiver not waited for may still write there: its folder stays, named.
    if (launcher->LastOutcome().Abandoned)
      ShowMsg(TranslateStr("Извлеченные файлы оставлены в каталоге") + "\r\n" + run.UnpackDir, 1);
    else
      (void)PlaceExtractedFiles(run.UnpackDir, in.UnpackDir, RecycleBinChosen());
  }
  // The pane is read again only after the archiver was started; a refused or failed start
  // leaves it as it was.
  if (result == mrOk && opening_.RefreshPane) opening_.RefreshPane(ArchiverWorkDir(in), exitStatus);
}

void TFormArchFileOper::bbArhNameClick() {
  // Holds the starting folder on the way in and the full path of the chosen file on the way out.
  std::string path = FromQt(edArhDir->text());
  const std::string filter = TranslateStr("Файлы (") + "*.rar;*.zip)|*.rar;*.zip|" + TranslateStr("Все файлы") +
                             " (*.*)|*.*";
  if (!Ui().ChooseOpenFile(TranslateStr("Выбор имени архива"), filter, path)) return;
  SetFontStyle(edArhDir, true, false);
  SetFontStyle(edArhName, true, false);
  edArhDir->setText(ToQt(FileFolder(path)));
  std::string name;
  int type = 0;
  // Works without a slash too: npos plus 1 wraps to 0 and the whole text is taken.
  const std::string shortName = path.substr(path.find_last_of('/') + 1);
  if (ArchiveOfFileName(shortName, name, type)) {
    edArhName->setText(ToQt(name));
    cmbType->setCurrentIndex(type);
  } else {
    // Cuts only the last extension and leaves the type alone: "set.tar" becomes "set". A leading
    // dot is no extension, so ".data" stays whole rather than becoming empty.
    const size_t dot = shortName.find_last_of('.');
    edArhName->setText(ToQt(dot == std::string::npos || dot == 0 ? shortName : shortName.substr(0, dot)));
  }
  // Reapplies the command's rules to the new fields. In directory mode with an add command the
  // type therefore returns to rar even if a zip was picked.
  cmbKeyChange(cmbKey->currentIndex());
}

void TFormArchFileOper::bbUnpacDirClick() {
  TFormSelectFile* picker = GetSelectFileForm();
  picker->StartAt(FromQt(edUnpacDir->text()));
  // The chosen folder must be read before CloseSelectFileForm gives up the picker.
  if (picker->exec() == mrOk) edUnpacDir->setText(ToQt(AddBackslash(picker->GetSelectedDir())));
  CloseSelectFileForm();
}

void TFormArchFileOper::bbLstFileClick() {
  // The single entry is the folder where the choice starts; after it the vector holds the chosen
  // files.
  std::vector<std::string> files{FromQt(edArhDir->text())};
  if (!Ui().ChooseOpenFiles(TranslateStr("Выбор списка файлов"), TranslateStr("Все файлы") + " (*.*)|*.*", files))
    return;
  std::string list = FromQt(edLstFile->text());
  // Each name is added without its folder, so "/home/u/b.txt" contributes only b.txt. Existing
  // text is kept and a name picked twice is listed twice; the final Trim removes the space in
  // front of the first name.
  for (const std::string& f : files) list += " " + QuoteArgument(f.substr(f.find_last_of('/') + 1));
  edLstFile->setText(ToQt(Trim(list)));
}

void TFormArchFileOper::bbWinRarPathClick() {
  std::string path = "/usr/bin/";
  const std::string filter = TranslateStr("Файлы (") + "rar)|rar|" + TranslateStr("Все файлы") + " (*)|*";
  // Setting the text triggers the textChanged handler, which updates the message about a missing
  // archiver.
  if (Ui().ChooseOpenFile(TranslateStr("Выбор доступа к архиватору WinRar"), filter, path))
    edWinRarPath->setText(ToQt(path));
}

void TFormArchFileOper::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, for example after minimizing. Loading again
  // then would overwrite what the user has typed.
  if (event->spontaneous() || settingsRead_) return;
  edWinRarPath->setText(ToQt(ArchiverPath()));
  edWinRarTime->setText(ToQt(ArchiverTime()));
  settingsRead_ = true;
  if (cmbKey->currentIndex() < 0) cmbKey->setCurrentIndex(0);
  // Needed although setCurrentIndex may have just triggered it: a command selected before the show
  // sends no signal here, and the rules must still see the data from SetOpening.
  cmbKeyChange(cmbKey->currentIndex());
  ShowArchiverState();
}

void TFormArchFileOper::ShowArchiverState() {
  // The text doubles as a marker: only this message is cleared once the path is filled, so other
  // status texts stay. A path of blanks counts as empty.
  const QString missing = ToQt(TranslateStr("Не задан архиватор (поле \"Доступ\")"));
  if (Trim(FromQt(edWinRarPath->text())).empty())
    sbMesg->showMessage(missing);
  else if (sbMesg->currentMessage() == missing)
    sbMesg->clearMessage();
}

void TFormArchFileOper::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") {
    // Runs at each activation while the interface is English. The tooltip is set after it, so the
    // text from TranslateStr is the one that remains.
    TranslateForm(this);
    bbLstFile->setToolTip(ToQt(TranslateStr("Добавление в список выбранных имен файлов через пробел")));
  }
}

bool TFormArchFileOper::eventFilter(QObject* watched, QEvent* event) {
  // The constructor installs this filter on widgets only, which the static cast relies on.
  // Returning true stops the event once a tip has been handled.
  if (ShowTruncatedTextTip(static_cast<QWidget*>(watched), event)) return true;
  return QDialog::eventFilter(watched, event);
}

void TFormArchFileOper::done(int result) {
  // Without the flag, closing a window that was never shown would store empty values over the real
  // settings. Closing through OpenArchFileOper saves twice, the second time with the same fields.
  if (settingsRead_) WriteArchiverSettings(Trim(FromQt(edWinRarPath->text())), FromQt(edWinRarTime->text()));
  QDialog::done(result);
  if (result == mrAbort) {
    // Clearing the pointer now makes the next GetFormArchFileOper create a fresh window while this
    // one waits for the event loop to delete it.
    if (FormArchFileOper == this) FormArchFileOper = nullptr;
    deleteLater();
  }
}

int OpenArchFileOper(const TArchiverOpening& opening) {
  TFormArchFileOper* w = GetFormArchFileOper();
  w->SetOpening(opening);
  const int result = w->exec();
  // Frees the window after its result has been taken, so each opening starts with new fields and
  // no selection left from another pane.
  w->done(mrAbort);
  return result;
}
