/*
 * Runs the script window, where one page starts recording into a script file and the other loads,
 * edits, saves and replays a script. OpenScriptEditor drives it: it shows the form modally, shows
 * it again on mrRetry, copies the script out, lets the form go with mrAbort and then starts the
 * replay. The yellow mark shCol is also the state of unsaved text: typing raises it, loading and
 * saving lower it, and the close question, the program-end entry and the held file use it. Each
 * box holds a fixed entry or a file name, and that kind decides where a script comes from or goes.
 * Settings are read in the constructor and written by done().
 */
#include "pageblock/FormScriptEdit.h"

#include <algorithm>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/CompilerAlarms.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormBuild.h"
#include "foundation/HeldFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormScriptCycle.h"
#include "pageblock/QueryStore.h"
#include "pageblock/ScriptEditor.h"
#include "pageblock/ScriptWriter.h"

// Cleared already in done(mrAbort), before the object itself is deleted, so the next request
// builds a new form.
TFormScriptEdit* FormScriptEdit = nullptr;
// Does the replay and is assigned elsewhere; while it is empty, OpenScriptEditor tells the user
// that replay is not available.
std::function<void(const std::vector<std::string>&, const std::string&)> RunScriptEditorLines;
const TKeptStartState kKeptForTests(RunScriptEditorLines);

namespace {

const char* const kPickEntry = "Выбор в диалоге (DblClick)";

// Fills a box with its fixed entries first and the history after them; index counts both together.
// A stored index outside the list falls back to the first entry: with 2 fixed and 3 history
// entries, 4 is the last valid index and 5 gives 0. NoInsert keeps Qt from adding typed text on
// Enter, since the history is managed through HandleSourceComboKey.
QComboBox* ScriptBox(QWidget* parent, const char* name, std::initializer_list<const char*> fixed,
                     const std::vector<std::string>& history, int index) {
  auto* box = Named(new QComboBox(parent), name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const char* entry : fixed) box->addItem(ToQt(TranslateStr(entry)));
  for (const std::string& entry : history) box->addItem(ToQt(entry));
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = Named(new QPushButton(ToQt(TranslateStr(caption)), parent), name);
  // Otherwise Enter could press a button of the dialog, while in the boxes that key belongs to the
  // history.
  b->setAutoDefault(false);
  return b;
}

// The history entries of a box: those after its fixed ones.
std::vector<std::string> HistoryOf(const QComboBox* box, int fixed) {
  // fixed has to equal the number of entries given to ScriptBox for the same box; a smaller number
  // would store a fixed entry as history, a larger one would lose a history entry.
  std::vector<std::string> history;
  for (int i = fixed; i < box->count(); ++i) history.push_back(FromQt(box->itemText(i)));
  return history;
}

// A box with no choice or an empty text shows its first entry.
void SettleBox(QComboBox* box) {
  if (box->currentIndex() < 0 || box->currentText().isEmpty()) {
    box->setCurrentIndex(0);
    // If the index is already 0 and the user has erased the text, setCurrentIndex changes nothing,
    // so the text is put back separately.
    box->setEditText(box->itemText(0));
  }
}

// The fixed entries are chosen, never typed over; a file name can be edited.
void LockSpecialEntry(QComboBox* box) {
  // Depends on the text shown at the moment of the call, so it has to be called again after a
  // choice or a history key.
  box->lineEdit()->setReadOnly(IsSourceSpecialEntry(FromQt(box->currentText())));
}

// The last line gets its CRLF too: "a" and "b" give "a\r\nb\r\n". The search in the script
// database compares texts in exactly this form.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A record of the script database holds the text.
bool StoredInScriptDataBase(const std::string& text) {
  // Opens the store anew and compares whole texts, line ends included. A store that cannot be
  // opened counts as not holding the script.
  TQueryStore store;
  if (!store.Open(ScriptDataBaseName)) return false;
  for (const TStoredRecord& record : store.List())
    if (record.DataEdit == text) return true;
  return false;
}

}  // namespace

TFormScriptEdit* GetFormScriptEdit() {
  if (!FormScriptEdit) FormScriptEdit = new TFormScriptEdit;
  return FormScriptEdit;
}

TFormScriptEdit::TFormScriptEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormScriptEdit"));
  setWindowTitle(ToQt(TranslateStr("Создание и выполнение сценария редактирования")));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Read once, before the boxes, the radio buttons and the page are set up from it.
  const TScriptEditSettings s = ReadScriptEditSettings();

  pcScript = Named(new QTabWidget(this), "pcScript");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);

  // ---- Recording ----
  tsScriptCrt = Named(new QWidget, "tsScriptCrt");
  lbOutscr = NamedLabel(tsScriptCrt, "lbOutscr", "   Файл сценария:");
  cmbOutscr = ScriptBox(tsScriptCrt, "cmbOutscr", {kPickEntry, "Системный файл"}, s.OutHistory, s.OutScriptInd);
  cmbOutscr->setToolTip(ToQt(TranslateStr("Коррекция переменной части списка через контекстное меню")));
  ppmOutscr = Named(new QMenu(this), "ppmOutscr");
  pmOutscr1 = Named(ppmOutscr->addAction(ToQt(TranslateStr("Добавить сценарий"))), "pmOutscr1");
  pmOutscr2 = Named(ppmOutscr->addAction(ToQt(TranslateStr("Удалить сценарий"))), "pmOutscr2");
  pmOutscr1->setShortcut(QKeySequence(Qt::Key_Return));
  pmOutscr2->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Delete));
  rgOutscr = Named(new QGroupBox(ToQt(TranslateStr(" Режим создания макроса сценария ")), tsScriptCrt), "rgOutscr");
  rgOutscr_0 = Named(new QRadioButton(ToQt(TranslateStr("Макрос сценария выводится в новый файл")), rgOutscr), "rgOutscr_0");
  rgOutscr_1 =
      Named(new QRadioButton(ToQt(TranslateStr("Макрос сценария добавляется в этот файл")), rgOutscr), "rgOutscr_1");
  (s.OutScrInd == 1 ? rgOutscr_1 : rgOutscr_0)->setChecked(true);
  auto* rg = new QVBoxLayout(rgOutscr);
  rg->addWidget(rgOutscr_0);
  rg->addWidget(rgOutscr_1);
  bbCycleScr = Button(tsScriptCrt, "bbCycleScr", "Организовать цикл ...");
  bbCycleScr->setToolTip(ToQt(TranslateStr("Построение макроса цикла в сценарии")));
  bbRuncrt = Button(tsScriptCrt, "bbRuncrt", "Создать сценарий");
  bbCancelcrt = Button(tsScriptCrt, "bbCancelcrt", "Выйти");
  auto* crtButtons = new QHBoxLayout;
  crtButtons->addWidget(bbCycleScr);
  crtButtons->addStretch(1);
  crtButtons->addWidget(bbRuncrt);
  crtButtons->addWidget(bbCancelcrt);
  auto* crt = new QVBoxLayout(tsScriptCrt);
  crt->addWidget(lbOutscr);
  crt->addWidget(cmbOutscr);
  crt->addWidget(rgOutscr);
  crt->addStretch(1);
  crt->addLayout(crtButtons);

  // ---- Replay ----
  tsScriptRun = Named(new QWidget, "tsScriptRun");
  lbInpscr = NamedLabel(tsScriptRun, "lbInpscr", "   Файл сценария:");
  cmbInpscr = ScriptBox(tsScriptRun, "cmbInpscr", {kPickEntry, "Системный файл", "База данных"}, s.InpHistory,
                        s.InpScriptInd);
  cmbInpscr->setToolTip(cmbOutscr->toolTip());
  ppmInpscr = Named(new QMenu(this), "ppmInpscr");
  pmInpscr1 = Named(ppmInpscr->addAction(ToQt(TranslateStr("Добавить сценарий"))), "pmInpscr1");
  pmInpscr2 = Named(ppmInpscr->addAction(ToQt(TranslateStr("Удалить сценарий"))), "pmInpscr2");
  pmInpscr1->setShortcut(QKeySequence(Qt::Key_Return));
  pmInpscr2->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Delete));
  lbScript = NamedLabel(tsScriptRun, "lbScript", "Сценарий редактирования:");
  mmScript = Named(new QPlainTextEdit(tsScriptRun), "mmScript");
  mmScript->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmScript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
  pmScript = Named(PopupMenu1->addAction(ToQt(TranslateStr("Развернуть поле редактора"))), "pmScript");
  // Replaces the editor's standard context menu with PopupMenu1.
  mmScript->setContextMenuPolicy(Qt::CustomContextMenu);
  shCol = Named(new QFrame(tsScriptRun), "shCol");
  shCol->setFixedSize(12, 12);
  shCol->setStyleSheet(QStringLiteral("background-color: yellow; border-radius: 6px;"));
  shCol->setToolTip(ToQt(TranslateStr("Индикатор несоответствия Файла сценария и Сценария редактирования")));
  shCol->hide();
  bbSavescr = Button(tsScriptRun, "bbSavescr", "Сохранить сценарий");
  bbLoadscr = Button(tsScriptRun, "bbLoadscr", "Загрузить сценарий");
  bbRunexc = Button(tsScriptRun, "bbRunexc", "Выполнить сценарий");
  bbCancelexc = Button(tsScriptRun, "bbCancelexc", "Выйти");
  auto* scriptTitle = new QHBoxLayout;
  scriptTitle->addWidget(lbScript);
  scriptTitle->addStretch(1);
  scriptTitle->addWidget(shCol);
  auto* runButtons = new QGridLayout;
  runButtons->addWidget(bbSavescr, 0, 0);
  runButtons->addWidget(bbLoadscr, 0, 1);
  runButtons->addWidget(bbRunexc, 1, 0);
  runButtons->addWidget(bbCancelexc, 1, 1);
  auto* run = new QVBoxLayout(tsScriptRun);
  run->addWidget(lbInpscr);
  run->addWidget(cmbInpscr);
  run->addLayout(scriptTitle);
  run->addWidget(mmScript, 1);
  run->addLayout(runButtons);

  pcScript->addTab(tsScriptCrt, ToQt(TranslateStr("Создание сценария")));
  pcScript->addTab(tsScriptRun, ToQt(TranslateStr("Выполнение сценария")));
  // Set before currentChanged is connected, so pcScriptChange does not run for it; showEvent does
  // the first setup of the page. A stored value other than 0 opens the replay page.
  pcScript->setCurrentIndex(s.PageIndex == 0 ? 0 : 1);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(pcScript, 1);
  lay->addWidget(sbMesg);

  for (QComboBox* box : {cmbOutscr, cmbInpscr}) {
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* menu = box == cmbOutscr ? ppmOutscr : ppmInpscr;
    connect(box, &QWidget::customContextMenuRequested, this,
            [box, menu](const QPoint& p) { menu->popup(box->mapToGlobal(p)); });
    connect(box, &QComboBox::activated, this, [box] { LockSpecialEntry(box); });
    // activated is emitted for a choice made by the user, not for the index set in code, so the
    // entry shown at the start has to be locked here.
    LockSpecialEntry(box);
  }
  // A menu action is passed on as the key it stands for, so the menu and the keyboard change the
  // history through the same function. The inner lambda copies box, key and shift because it
  // outlives the constructor.
  const auto historyAction = [this](QAction* action, QComboBox* box, int key, Qt::KeyboardModifiers shift) {
    connect(action, &QAction::triggered, this, [box, key, shift] {
      HandleSourceComboKey(box, key, shift);
      LockSpecialEntry(box);
    });
  };
  historyAction(pmOutscr1, cmbOutscr, Qt::Key_Return, Qt::NoModifier);
  historyAction(pmOutscr2, cmbOutscr, Qt::Key_Delete, Qt::AltModifier);
  historyAction(pmInpscr1, cmbInpscr, Qt::Key_Return, Qt::NoModifier);
  historyAction(pmInpscr2, cmbInpscr, Qt::Key_Delete, Qt::AltModifier);
  connect(mmScript, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(mmScript->mapToGlobal(p)); });
  connect(pmScript, &QAction::triggered, this, &TFormScriptEdit::pmScriptClick);
  connect(mmScript, &QPlainTextEdit::textChanged, this, [this] {
    // setPlainText emits textChanged as well; filling_ separates a text set by code from the
    // user's typing.
    if (!filling_) shCol->show();
  });
  connect(rgOutscr_0, &QRadioButton::clicked, this, [this] { rgOutscrClick(0); });
  connect(rgOutscr_1, &QRadioButton::clicked, this, [this] { rgOutscrClick(1); });
  connect(pcScript, &QTabWidget::currentChanged, this, &TFormScriptEdit::pcScriptChange);
  connect(bbCycleScr, &QPushButton::clicked, this, &TFormScriptEdit::bbCycleScrClick);
  connect(bbRuncrt, &QPushButton::clicked, this, &TFormScriptEdit::bbRunCrtClick);
  connect(bbRunexc, &QPushButton::clicked, this, &TFormScriptEdit::bbRunExcClick);
  connect(bbSavescr, &QPushButton::clicked, this, &TFormScriptEdit::bbSavescrClick);
  connect(bbLoadscr, &QPushButton::clicked, this, &TFormScriptEdit::bbLoadscrClick);
  // The exit buttons go through reject, not straight to done, so that unsaved text is asked about.
  for (QPushButton* b : {bbCancelcrt, bbCancelexc}) connect(b, &QPushButton::clicked, this, [this] { reject(); });

  resize(448, 353);
  // Reaches the widgets that exist at this point, among them the line edits inside the boxes and
  // the mark shCol, both of which eventFilter looks for. A widget created later needs its own
  // installation.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  InstallLayoutKeys(this);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return HoldsUnsavedScript(); },
      [this] {
        ShowInFront(this);
        return AskAboutUnsavedScript();
      },
      [this] {
        const std::string what = TranslateStr("Сценарий редактирования");
        const std::string text = FromQt(cmbInpscr->currentText());
        const ScriptBoxKind kind = ScriptBoxKindOf(text, true);
        // With the database, the placeholder or an empty box there is no script file to keep the
        // text beside, so a name made from the caption is used instead.
        const bool file = kind == ScriptBoxKind::File || kind == ScriptBoxKind::SystemFile;
        KeepWorkText(what, file ? ScriptBoxFile(text) : ProgramFile(what + ".txt"), JoinCrLf(ScriptLines()));
      }});
  // Raising the mark makes the text count as unsaved even though nobody has typed.
  heldFile_ = std::make_unique<THeldFile>([this] { return HoldsUnsavedScript(); }, [this] { shCol->show(); });
}

bool TFormScriptEdit::HoldsUnsavedScript() const {
  // The mark stands while the window (or its page) is hidden too.
  const std::string text = FromQt(mmScript->toPlainText());
  // isHidden looks at the mark's own state; isVisible would also be false when the other page is
  // in front. A text of blanks and empty lines is not worth a question.
  return !shCol->isHidden() && !Trim(text).empty() && !letGo_.Holds(text);
}

// True lets the caller go on. With "Да" the answer is the outcome of the save, so a script that
// could not be stored keeps the window open.
bool TFormScriptEdit::AskAboutUnsavedScript() {
  if (!HoldsUnsavedScript()) return true;
  switch (Ui().Ask(TranslateStr("Сценарий редактирования не сохранен.") + "\r\n" + TranslateStr("Сохранить сценарий?"),
                   "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      return SaveScript();
    case UiAnswer::No:
      // At the program's end for the rest of that end only; the window's own close lets it go.
      if (AskingAtProgramEnd())
        letGo_.Note(FromQt(mmScript->toPlainText()));
      else
        shCol->hide();
      return true;
    default:
      return false;
  }
}

TFormScriptEdit::~TFormScriptEdit() {
  // After done(mrAbort) the global may already point to a newer form by the time this one is
  // deleted, and that pointer must stay.
  if (FormScriptEdit == this) FormScriptEdit = nullptr;
}

std::vector<std::string> TFormScriptEdit::ScriptLines() const {
  return SplitLinesAt(FromQt(mmScript->toPlainText()), "\n");
}

// Sets the text as one that agrees with its source: filling_ silences textChanged and the mark is
// lowered. A caller whose text differs from the file has to show the mark again afterwards.
void TFormScriptEdit::SetScriptLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  filling_ = true;
  mmScript->setPlainText(ToQt(text));
  filling_ = false;
  shCol->hide();
}

std::string TFormScriptEdit::ScriptName() const { return FromQt(cmbInpscr->currentText()); }

std::string TFormScriptEdit::StatusText() const { return FromQt(sbMesg->currentMessage()); }

int TFormScriptEdit::OutScrIndex() const { return rgOutscr_1->isChecked() ? 1 : 0; }

void TFormScriptEdit::SetStatus(const std::string& text) {
  if (text.empty()) sbMesg->clearMessage();
  else sbMesg->showMessage(ToQt(text));
}

// ---- Checks of the two boxes ----

bool TFormScriptEdit::BoxNamesSource(const QComboBox* box) {
  // The second argument tells that the box belongs to the replay page, the one that offers the
  // database. The reason for a refusal is shown here, so callers just stop. True does not yet mean
  // a file: the database entry passes as well.
  switch (ScriptBoxKindOf(FromQt(box->currentText()), box == cmbInpscr)) {
    case ScriptBoxKind::Placeholder:
      ShowMsg(ScriptPlaceholderMessage(), 1);
      return false;
    case ScriptBoxKind::Empty:
      ShowMsg(TranslateStr("Не задано имя файла сценария"), 1);
      return false;
    default:
      return true;
  }
}

// ---- Recording ----

void TFormScriptEdit::bbRunCrtClick() {
  // A choice that names no file, or a script that cannot be continued, brings the window back:
  // recording never starts without its file or with a wrong counter.
  if (!BoxNamesSource(cmbOutscr)) {
    // mrRetry does not drop the form, so OpenScriptEditor shows the same window again with the
    // user's input in place.
    done(mrRetry);
    return;
  }
  const std::string file = ScriptBoxFile(FromQt(cmbOutscr->currentText()));
  // The second argument tells whether recording goes on in the chosen file or starts a new one. A
  // refusal leads to another showing of the window.
  done(BeginScriptRecording(file, OutScrIndex() == 1) ? mrOk : mrRetry);
}

void TFormScriptEdit::bbCycleScrClick() {
  if (!BoxNamesSource(cmbOutscr)) return;
  // The loop designer takes its file from this global when it is shown, so it has to be set before
  // exec.
  ScriptFileName = ScriptBoxFile(FromQt(cmbOutscr->currentText()));
  if (!FileExists(ScriptFileName)) {
    ShowMsg(TranslateStr("Нет файла сценария") + "\r\n" + ScriptFileName, 1);
    return;
  }
  TFormScriptCycle* designer = GetFormScriptCycle();
  designer->exec();
  // exec has already passed through done once; after an ordinary close the modified flag is down,
  // so this call does not repeat the question.
  designer->done(mrAbort);
}

void TFormScriptEdit::rgOutscrClick(int index) {
  (index == 1 ? rgOutscr_1 : rgOutscr_0)->setChecked(true);
  // Loops are put into a script that already exists, so the designer is offered just for adding to
  // a file. pcScriptChange and showEvent apply the same rule.
  bbCycleScr->setEnabled(index == 1);
}

// ---- Replay ----

void TFormScriptEdit::bbRunExcClick() {
  // Replay runs the text in the field, not the file. The box supplies the name that goes with the
  // lines, so it is checked for being empty and nothing more.
  if (cmbInpscr->currentText().isEmpty()) {
    ShowMsg(TranslateStr("Не задано имя файла сценария"), 1);
    done(mrRetry);
    return;
  }
  std::vector<std::string> lines = ScriptLines();
  if (lines.empty()) {
    ShowMsg(TranslateStr("Не загружен файл сценария"), 1);
    done(mrRetry);
    return;
  }
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the buffer of the string made from the literal
  lines.push_back(ScriptEndLine);
  KORVIX_STRING_ALARMS_ON
  const bool mismatch = shCol->isVisible();
  // The end line is put into the field because OpenScriptEditor reads the script from there after
  // exec: a script of 3 lines is handed over with 4.
  SetScriptLines(lines);
  // SetScriptLines lowers the mark; its earlier state is restored, since the added end line is not
  // an edit by the user.
  shCol->setVisible(mismatch);
  // Must be set before done: OpenScriptEditor takes mrOk for a replay if this flag is up.
  ScriptRunning = true;
  done(mrOk);
}

void TFormScriptEdit::bbSavescrClick() { (void)SaveScript(); }

// Stores the field in the place named by the replay box and tells whether it really got there; the
// mark is lowered just in that case. An empty field and a box without a source are refused with a
// message before anything is opened.
bool TFormScriptEdit::SaveScript() {
  const std::vector<std::string> lines = ScriptLines();
  if (lines.empty()) {
    ShowMsg(TranslateStr("Нет сценария редактирования"), 1);
    return false;
  }
  if (!BoxNamesSource(cmbInpscr)) return false;
  const std::string text = FromQt(cmbInpscr->currentText());
  if (ScriptBoxKindOf(text, true) == ScriptBoxKind::DataBase) {
    DataBaseTableName = ScriptDataBaseName;
    // The call takes the string by reference, as loading fills it the same way. The check below
    // joins the lines afresh, so it looks for the window's own text.
    std::string script = JoinCrLf(lines);
    (void)OpenDataBaseForScript(script, DataBaseUse::Save);
    // Only a script the user really stored is reported as saved.
    const bool stored = StoredInScriptDataBase(JoinCrLf(lines));
    // When nothing was stored, the empty text clears an earlier status message.
    SetStatus(stored ? TranslateStr("Сценарий сохранен в базе данных") : std::string());
    if (stored) shCol->hide();
    return stored;
  }
  const std::string file = ScriptBoxFile(text);
  const TSaveOverChanged over(*heldFile_, file);
  // The user may decline to write over the file; the mark then stays, as after a failed write.
  if (!over) return false;
  if (!SaveScriptFile(file, lines)) {
    ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + file, 2);
    return false;
  }
  // Follows a successful write, so that the held file matches the contents just stored.
  heldFile_->Took(file);
  SetStatus(TranslateStr("Сценарий сохранен в файле ") + ScriptBoxShownName(text));
  shCol->hide();
  return true;
}

// Loads from the database or from a file, as the box tells. The ways to fail differ: a missing
// file empties the field, while a read error or a database window closed without a script leaves
// the text and its mark untouched.
void TFormScriptEdit::bbLoadscrClick() {
  if (!BoxNamesSource(cmbInpscr)) return;
  const std::string text = FromQt(cmbInpscr->currentText());
  if (ScriptBoxKindOf(text, true) == ScriptBoxKind::DataBase) {
    DataBaseTableName = ScriptDataBaseName;
    std::string script;
    if (OpenDataBaseForScript(script, DataBaseUse::Load)) {
      SetScriptLines(SplitLines(script));
      SetStatus(TranslateStr("Сценарий загружен из базы данных"));
    }
    return;
  }
  const std::string file = ScriptBoxFile(text);
  if (!FileExists(file)) {
    SetScriptLines({});
    ShowMsg(TranslateStr("Нет файла сценария") + "\r\n" + file, 1);
    return;
  }
  std::vector<std::string> lines;
  if (!LoadScriptFile(file, lines)) {
    ShowMsg(TranslateStr("Ошибка ввода/вывода") + "\r\n" + file, 2);
    return;
  }
  SetScriptLines(lines);
  SetStatus(TranslateStr("Сценарий загружен из файла ") + ScriptBoxShownName(text));
  // The file becomes the current and held one after it has been read, so a failed load leaves the
  // previous one in force. The database branch changes neither.
  ScriptFileName = file;
  heldFile_->Took(file);
}

void TFormScriptEdit::pmScriptClick() {
  TFormShowFile1* viewer = GetShowFile1Form();
  viewer->ActiveMenu = viewer->PopupMenu2;
  viewer->setWindowTitle(ToQt(TranslateStr("Макросы сценария редактирования")));
  // The shared viewer is opened for editing here, with its own menu chosen by PopupMenu2.
  viewer->mmInfo->setReadOnly(false);
  viewer->SetLines(ScriptLines());
  // Lowered after the lines are set, so a raised flag after exec means that the user has edited
  // the text.
  viewer->mmInfo->document()->setModified(false);
  viewer->resize(500, 600);
  viewer->exec();
  if (viewer->mmInfo->document()->isModified() &&
      Ui().Ask(TranslateStr("Перенести изменения в сценарий?"), "Korvix", BtnYes | BtnNo, UiAnswer::Yes) ==
          UiAnswer::Yes) {
    SetScriptLines(viewer->Lines());
    // The text now differs from its file, but SetScriptLines has just lowered the mark, so it is
    // raised again. The lines are taken before the viewer is closed below.
    shCol->show();
  }
  viewer->done(mrAbort);
}

// ---- Window ----

void TFormScriptEdit::pcScriptChange(int page) {
  if (page == 0) bbCycleScr->setEnabled(OutScrIndex() == 1);
  // The message belongs to an action on the page just left.
  SetStatus({});
  DrawScriptButton(false);
}

// The page's action on the page block's script button, in bold 9-point Times New Roman, centred;
// the text sits a little higher when the window is first shown than after a page change.
void TFormScriptEdit::DrawScriptButton(bool shown) {
  QToolButton* button = FormComplexEdit ? FormComplexEdit->sbScript : nullptr;
  if (!button) return;
  // A button without a valid icon size gets a glyph as large as itself.
  QPixmap glyph(button->iconSize().isValid() ? button->iconSize() : button->size());
  glyph.fill(button->palette().color(QPalette::Button));
  QPainter p(&glyph);
  QFont font(QStringLiteral("Times New Roman"), 9);
  font.setBold(true);
  p.setFont(font);
  const QString text = ToQt(ScriptButtonText(pcScript->currentIndex()));
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  QRect box = p.boundingRect(QRect(0, 0, glyph.width(), glyph.height()), flags, text);
  // Two lines of the action may be taller than the button: the font gets smaller until they fit,
  // and the text never starts above the glyph, so no line is cut.
  while (box.height() > glyph.height() && font.pointSizeF() > 6) {
    // The steps run from 9 points down to 6 at the lowest, at most six of them, and the text is
    // measured again after each, because a smaller font may also wrap differently. At 6 points the
    // loop ends even if the text is still too tall.
    font.setPointSizeF(font.pointSizeF() - 0.5);
    p.setFont(font);
    box = p.boundingRect(QRect(0, 0, glyph.width(), glyph.height()), flags, text);
  }
  // With a glyph 40 high and a text 26 high the top is (40 - 26 - 12) / 2 = 1 at the first showing
  // and (40 - 26 - 10) / 2 = 2 after a page change. A text 32 high would give a negative value,
  // which becomes 0.
  const int top = std::max(0, (glyph.height() - box.height() - (shown ? 12 : 10)) / 2);
  p.drawText(QRect(0, top, glyph.width(), box.height()), flags, text);
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  button->setIcon(QIcon(glyph));
  // The icon size is set to the glyph's own, so the text is not scaled.
  button->setIconSize(glyph.size());
}

void TFormScriptEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimised window needs no new setup.
  if (event->spontaneous()) return;
  if (pcScript->currentIndex() == 0) bbCycleScr->setEnabled(OutScrIndex() == 1);
  DrawScriptButton(true);
}

void TFormScriptEdit::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormScriptEdit::eventFilter(QObject* watched, QEvent* event) {
  QComboBox* box = nullptr;
  // An editable box receives keys and clicks through its inner line edit, so both objects stand
  // for the box.
  for (QComboBox* b : {cmbOutscr, cmbInpscr})
    if (watched == b || watched == b->lineEdit()) box = b;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A click on the mark dismisses it, and with it the unsaved state: HoldsUnsavedScript is
      // false until the next edit.
      if (watched == shCol) shCol->hide();
      break;
    case QEvent::MouseButtonDblClick:
      if (box && IsPickInDialogEntry(FromQt(box->currentText()))) {
        // A picked file replaces the fixed entry, so the text may be edited again. The double
        // click is consumed whether or not a file was picked.
        if (PickFileForCombo(box)) box->lineEdit()->setReadOnly(false);
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (box) {
        auto* key = static_cast<QKeyEvent*>(event);
        // History keys are consumed here, so Enter in a box does not reach the dialog; other keys
        // go on to the field.
        if (HistoryKeyOf(key->key(), key->modifiers()) != HistoryKey::Other) {
          HandleSourceComboKey(box, key->key(), key->modifiers());
          LockSpecialEntry(box);
          return true;
        }
      }
      break;
    default:
      break;
  }
  if (ShowTruncatedTextTip(box ? static_cast<QWidget*>(box) : static_cast<QWidget*>(watched), event)) return true;
  return QDialog::eventFilter(watched, event);
}

void TFormScriptEdit::WriteSettings() {
  // The boxes are settled first, so that neither an empty text nor the index -1 gets into the
  // settings. This changes the boxes themselves, and ScriptName returns the settled text
  // afterwards.
  SettleBox(cmbOutscr);
  SettleBox(cmbInpscr);
  TScriptEditSettings s;
  s.PageIndex = pcScript->currentIndex();
  s.OutScrInd = OutScrIndex();
  s.OutScriptTxt = FromQt(cmbOutscr->currentText());
  s.OutScriptInd = cmbOutscr->currentIndex();
  s.OutHistory = HistoryOf(cmbOutscr, ScriptOutFixedEntries);
  s.InpScriptTxt = FromQt(cmbInpscr->currentText());
  s.InpScriptInd = cmbInpscr->currentIndex();
  s.InpHistory = HistoryOf(cmbInpscr, ScriptInpFixedEntries);
  (void)WriteScriptEditSettings(s);
}

// Esc, the close box and both exit buttons arrive here. This is the path that asks about unsaved
// text; calling done directly skips the question.
void TFormScriptEdit::reject() {
  if (AskAboutUnsavedScript()) done(mrCancel);
}

void TFormScriptEdit::done(int result) {
  // The settings are taken from the widgets on each way out, a retry included, while the form
  // still exists.
  WriteSettings();
  QDialog::done(result);
  // Only mrAbort ends the form's life. deleteLater puts the deletion off until control is back in
  // an event loop, so the code that called done can still finish with the object.
  if (result == mrAbort) {
    if (FormScriptEdit == this) FormScriptEdit = nullptr;
    deleteLater();
  }
}

// Shows the window until the result is something other than mrRetry, then carries it out and
// returns it. A form that asked for a retry is still the current one and comes back unchanged.
int OpenScriptEditor() {
  for (;;) {
    TFormScriptEdit* form = GetFormScriptEdit();
    const int result = form->exec();
    if (result == mrRetry) continue;
    // mrOk alone does not tell the two pages apart; the global flags do, and replay takes
    // precedence if both are up.
    const bool replay = result == mrOk && ScriptRunning;
    const bool recording = result == mrOk && ScriptRecording && !replay;
    // The lines and the name are copied out before done(mrAbort) gives the form up, because the
    // replay runs without it.
    const std::vector<std::string> lines = replay ? form->ScriptLines() : std::vector<std::string>();
    const std::string name = form->ScriptName();
    form->done(mrAbort);
    if (replay) {
      if (RunScriptEditorLines) RunScriptEditorLines(lines, name);
      else ShowMsg(TranslateStr("Выполнение сценария недоступно"), 1);
      // Up for the whole replay, since bbRunExcClick set it before the window closed.
      ScriptRunning = false;
    }
    if (!recording) {
      // Reached after a replay and after a cancelled window; just a started recording leaves its
      // flag up and the script button pressed when this function returns.
      ScriptRecording = false;
      ScriptRunning = false;
      // The script button stands up again unless a recording goes on.
      if (FormComplexEdit && FormComplexEdit->sbScript) FormComplexEdit->sbScript->setChecked(false);
    }
    return result;
  }
}
