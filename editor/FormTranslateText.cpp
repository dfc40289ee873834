/*
 * Translates text with a function taken from a library loaded at run time. The input memo is
 * filled from a whole file, from one portion of it, from the clipboard or by typing; the
 * translation is appended to the output memo, and both can be saved to a file or the clipboard.
 * The number in sePartText2 chooses the portion and its sign the mode, while the visible lamp
 * shCycl means that bbTextTransClick goes on through the portions by itself, for which they must
 * have been counted first. Esc sets the shared flag TranslateStop, which the long runs poll
 * through Stopped. The modified flags of the memos tell the program's end what is still unsaved.
 */
#include "editor/FormTranslateText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "editor/FormToolWindows.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowScale.h"

TFormTranslateText* FormTranslateText = nullptr;

namespace {

const char* const kSection = "TranslateText";
const char* const kFileFilter = "Файлы (*.*)|*";
const char* const kNoLibrary = "Не удалось подключить онлайн-сервис переводчика!";
const char* const kEscText = "Процесс перевода прерван по ESC";
const char* const kSetLanguages = "Установите языки перевода и нажмите кнопку [Перевести входной текст]";

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  return Named(new QPushButton(ToQt(TranslateStr(text)), parent), name);
}

std::string ReplaceQuestion(const std::string& name) {
  return TranslateStr("Файл ") + name + TranslateStr(" уже существует") + "\r\n" + TranslateStr("Заменить его?");
}

}  // namespace

// Creates the controls, lays them out, connects them and only then sets the starting state. The
// event filter goes on after all the controls exist, since findChildren sees only those already
// made.
TFormTranslateText::TFormTranslateText(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TFormTranslateText"));
  // The close hides the window: what is typed and translated stays for the next showing.
  setWindowTitle(ToQt(TranslateStr("Перевод текста на другие языки")));
  auto* central = new QWidget(this);
  setCentralWidget(central);

  // Languages.
  cmbInpLang = Named(new QComboBox(central), "cmbInpLang");
  cmbOutLang = Named(new QComboBox(central), "cmbOutLang");
  for (const char* code : TranslateLanguages) {
    cmbInpLang->addItem(QLatin1String(code));
    cmbOutLang->addItem(QLatin1String(code));
  }
  lbLangs = NamedLabel(central, "lbLangs", "Языки перевода:");
  SetHint(lbLangs,
                 "|Выбор языка: ru - русский, en - английский, de - немецкий, fr - французский, es - испанский, it - итальянский");

  // Portions of an input file.
  gbPartText = Named(new QGroupBox(ToQt(TranslateStr(" Порции входного файла ")), central), "gbPartText");
  sePartText1 = Named(new QSpinBox(gbPartText), "sePartText1");
  // The box forces values into this range, so the default of 1 that ReadSettings passes for a
  // missing setting becomes 500.
  sePartText1->setRange(500, 50000);
  sePartText1->setSingleStep(100);
  sePartText2 = Named(new QSpinBox(gbPartText), "sePartText2");
  // The sign is the mode: 3 means portion 3 alone, 0 the whole file, -3 a loop from portion 3 on.
  // The upper bound is lowered to the real number of portions by bbPartTextClick.
  sePartText2->setRange(-500, 500);
  sePartText2->setValue(1);
  lbPartText3 = Named(new QLabel(gbPartText), "lbPartText3");
  lbPartText4 = Named(new QLabel(gbPartText), "lbPartText4");
  bbPartText = Button(gbPartText, "bbPartText", "Подсчитать порции");
  auto* parts = new QGridLayout(gbPartText);
  parts->addWidget(NamedLabel(gbPartText, "lbPartText1", "Размер порции (бт):"), 0, 0);
  parts->addWidget(sePartText1, 0, 1);
  parts->addWidget(NamedLabel(gbPartText, "lbPartText5", "Число порций (Nmax):"), 0, 2);
  parts->addWidget(lbPartText4, 0, 3);
  parts->addWidget(NamedLabel(gbPartText, "lbPartText2", "Номер порции (N):"), 1, 0);
  parts->addWidget(sePartText2, 1, 1);
  parts->addWidget(lbPartText3, 1, 2, 1, 2);
  parts->addWidget(bbPartText, 0, 4, 2, 1);

  // Input.
  rgInpText = new TRadioGroup("rgInpText", " Входной текст ", {"Файл", "Clipboard", "Набор"}, 0, central);
  lbInpFile = NamedLabel(central, "lbInpFile", "Входной файл:");
  edInpFile = Named(new QLineEdit(central), "edInpFile");
  bbInpFile = Button(central, "bbInpFile", "Выбрать");
  bbFromFile = Button(central, "bbFromFile", "Из файла");
  bbFromBufer = Button(central, "bbFromBufer", "Из буфера");
  bbToBufer0 = Button(central, "bbToBufer0", "В буфер");
  bbSave = Button(central, "bbSave", "В файл");
  bbClearInpTab = Button(central, "bbClearInpTab", "Очистить");
  mmInpText = Named(new QPlainTextEdit(central), "mmInpText");
  cbTextTrans = Named(new QCheckBox(ToQt(TranslateStr("Добавить в выходной текст")), central), "cbTextTrans");
  cbInsMark = Named(new QCheckBox(ToQt(TranslateStr("Вставить маркировку порций")), central), "cbInsMark");
  // The lamp is also the state of the loop: bbFromFileClick shows it and bbTextTransClick repeats
  // while it is not hidden. The code asks isHidden and not isVisible, because the latter is also
  // false when the window itself is not shown.
  shCycl = Named(new QLabel(central), "shCycl");
  shCycl->setFixedSize(18, 18);
  shCycl->setStyleSheet(QStringLiteral("background: yellow; border: 1px solid gray; border-radius: 9px;"));
  shCycl->setToolTip(ToQt(TranslateStr("Циклический перевод порций")));
  shCycl->setContextMenuPolicy(Qt::CustomContextMenu);
  // Hidden explicitly, or it would appear together with the window.
  shCycl->hide();
  bbTextTrans = Button(central, "bbTextTrans", "Перевести входной текст");

  // Output.
  rgOutText = new TRadioGroup("rgOutText", " Выходной текст ", {"Новый файл", "Добавить в файл", "Clipboard"}, 0, central);
  lbOutFile = NamedLabel(central, "lbOutFile", "Выходной файл:");
  edOutFile = Named(new QLineEdit(central), "edOutFile");
  bbOutFile = Button(central, "bbOutFile", "Выбрать");
  bbToFile = Button(central, "bbToFile", "В файл");
  bbToBufer = Button(central, "bbToBufer", "В буфер");
  bbClearOutTab = Button(central, "bbClearOutTab", "Очистить");
  mmOutText = Named(new QPlainTextEdit(central), "mmOutText");

  auto* column = new QVBoxLayout(central);
  auto* langs = new QHBoxLayout;
  langs->addWidget(lbLangs);
  langs->addWidget(cmbInpLang);
  langs->addWidget(new QLabel(QStringLiteral("->"), central));
  langs->addWidget(cmbOutLang);
  langs->addStretch(1);
  langs->addWidget(shCycl);
  langs->addWidget(bbTextTrans);
  column->addLayout(langs);
  auto* inputTop = new QHBoxLayout;
  inputTop->addWidget(rgInpText);
  inputTop->addWidget(gbPartText, 1);
  column->addLayout(inputTop);
  auto* inputFile = new QHBoxLayout;
  inputFile->addWidget(lbInpFile);
  inputFile->addWidget(edInpFile, 1);
  for (QWidget* w : {static_cast<QWidget*>(bbInpFile), static_cast<QWidget*>(bbFromFile), static_cast<QWidget*>(bbFromBufer),
                     static_cast<QWidget*>(bbToBufer0), static_cast<QWidget*>(bbSave), static_cast<QWidget*>(bbClearInpTab)})
    inputFile->addWidget(w);
  column->addLayout(inputFile);
  column->addWidget(mmInpText, 1);
  auto* marks = new QHBoxLayout;
  marks->addWidget(cbTextTrans);
  marks->addWidget(cbInsMark);
  marks->addStretch(1);
  column->addLayout(marks);
  column->addWidget(rgOutText);
  auto* outputFile = new QHBoxLayout;
  outputFile->addWidget(lbOutFile);
  outputFile->addWidget(edOutFile, 1);
  for (QWidget* w : {static_cast<QWidget*>(bbOutFile), static_cast<QWidget*>(bbToFile), static_cast<QWidget*>(bbToBufer),
                     static_cast<QWidget*>(bbClearOutTab)})
    outputFile->addWidget(w);
  column->addLayout(outputFile);
  column->addWidget(mmOutText, 1);
  lbStatus = Named(new QLabel(this), "lbStatus");
  statusBar()->addWidget(lbStatus, 1);
  ShowStatusTipsIn(this, statusBar());

  // Context menus of the memos.
  mmInpText->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmInpText, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* zoom = menu.addAction(ToQt(TranslateStr("Увеличить окно входного текста")));
    QAction* bytes = menu.addAction(ToQt(TranslateStr("Определить номер байта по курсору")));
    // A menu closed without a choice returns null, which equals neither action.
    QAction* chosen = menu.exec(mmInpText->mapToGlobal(at));
    if (chosen == zoom) ZoomText(mmInpText, "Входной текст");
    if (chosen == bytes) pmNumByteClick();
  });
  mmOutText->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmOutText, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* zoom = menu.addAction(ToQt(TranslateStr("Увеличить окно выходного текста")));
    if (menu.exec(mmOutText->mapToGlobal(at)) == zoom) ZoomText(mmOutText, "Выходной текст");
  });
  connect(shCycl, &QWidget::customContextMenuRequested, this, [this] { shCyclContextPopup(); });

  connect(bbPartText, &QPushButton::clicked, this, &TFormTranslateText::bbPartTextClick);
  connect(bbFromFile, &QPushButton::clicked, this, &TFormTranslateText::bbFromFileClick);
  connect(bbTextTrans, &QPushButton::clicked, this, &TFormTranslateText::bbTextTransClick);
  connect(bbInpFile, &QPushButton::clicked, this, &TFormTranslateText::bbInpFileClick);
  connect(bbFromBufer, &QPushButton::clicked, this, &TFormTranslateText::bbFromBuferClick);
  connect(bbToBufer0, &QPushButton::clicked, this, &TFormTranslateText::bbToBufer0Click);
  connect(bbSave, &QPushButton::clicked, this, &TFormTranslateText::bbSaveClick);
  connect(bbOutFile, &QPushButton::clicked, this, &TFormTranslateText::bbOutFileClick);
  connect(bbToFile, &QPushButton::clicked, this, &TFormTranslateText::bbToFileClick);
  connect(bbToBufer, &QPushButton::clicked, this, &TFormTranslateText::bbToBuferClick);
  connect(bbClearInpTab, &QPushButton::clicked, mmInpText, &QPlainTextEdit::clear);
  connect(bbClearOutTab, &QPushButton::clicked, mmOutText, &QPlainTextEdit::clear);
  // idClicked comes from clicks only, so code that needs the effect of the chosen mode calls
  // rgInpTextClick itself, as the constructor and ReadSettings do.
  connect(rgInpText->Buttons, &QButtonGroup::idClicked, this, [this] { rgInpTextClick(); });
  connect(rgOutText->Buttons, &QButtonGroup::idClicked, this, [this] { rgOutTextClick(); });
  connect(sePartText2, &QSpinBox::valueChanged, this, [this] { UpdatePartLabel(); });
  // textEdited is sent for typing but not for setText, so when rgInpTextClick swaps the shown name
  // nothing is written back. Whether bbSave is enabled tells which of the two names the field
  // holds at the moment.
  connect(edInpFile, &QLineEdit::textEdited, this, [this] {
    (bbSave->isEnabled() ? TranslateSaveFile : TranslateInputFile) = FromQt(edInpFile->text());
  });
  // Esc reaches the window from every control.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  mmInpText->clear();
  mmOutText->clear();
  // Neither the label nor the enabled states have been set by a signal yet, so the handlers are
  // run once by hand.
  UpdatePartLabel();
  rgInpTextClick();
  rgOutTextClick();
  resize(760, 620);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  InstallLayoutKeys(this);
  // Registers the window for the questions at the program's end. The callbacks hold this, so the
  // entry is a member and goes away with the window.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return HoldsUnsavedTexts(); }, [this] { return AskAboutUnsavedTexts(); },
      [this] { KeepUnsavedTexts(); }});
}

namespace {

// What the input and the output hold for the program's end, as the user would name them.
const char* const kInputWhat = "Исходный текст перевода";
const char* const kOutputWhat = "Перевод текста";

// Text counts as unsaved when it was changed since the flag was last reset and is more than white
// space.
bool Unsaved(const QPlainTextEdit* memo) {
  return memo->document()->isModified() && !memo->toPlainText().trimmed().isEmpty();
}

}  // namespace

// The zero character keeps the two texts apart: input "ab" with an empty output and input "a" with
// output "b" would otherwise give the same string.
std::string TFormTranslateText::TextsNow() const { return MemoText(mmInpText) + '\0' + MemoText(mmOutText); }

// Texts the user has declined to save are noted in letGo_ and no longer count, until a change in
// either memo makes the joined text differ.
bool TFormTranslateText::HoldsUnsavedTexts() const {
  return (Unsaved(mmInpText) || Unsaved(mmOutText)) && !letGo_.Holds(TextsNow());
}

// Returns true when the program may end: the texts were saved or let go. Cancel, or a save that
// did not come about, returns false and stops the end.
bool TFormTranslateText::AskAboutUnsavedTexts() {
  ShowInFront(this);
  switch (Ui().Ask(TranslateStr("Тексты окна \"Перевод текста на другие языки\" не сохранены.") + "\r\n" +
                       TranslateStr("Сохранить их в файлах?"),
                   "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes)) {
    case UiAnswer::Yes:
      for (auto [memo, what] : {std::pair{mmInpText, kInputWhat}, std::pair{mmOutText, kOutputWhat}}) {
        if (!Unsaved(memo)) continue;
        if (!SaveWorkTextAs(TranslateStr(what), ProgramFile(TranslateStr(what) + ".txt"), MemoText(memo) + "\r\n"))
          return false;
        // Reset for each memo on its own, so an input already saved is not offered again when the
        // saving of the output is then called off.
        memo->document()->setModified(false);
      }
      return true;
    case UiAnswer::No:
      // Let go for this end only: the texts stay on the screen, and an end that does not come
      // leaves them what they were.
      letGo_.Note(TextsNow());
      return true;
    default:
      return false;
  }
}

// Keeps the texts without a question. The modified flags stay as they are, since this is not the
// user's own saving.
void TFormTranslateText::KeepUnsavedTexts() {
  for (auto [memo, what] : {std::pair{mmInpText, kInputWhat}, std::pair{mmOutText, kOutputWhat}})
    if (Unsaved(memo)) KeepWorkText(TranslateStr(what), ProgramFile(TranslateStr(what) + ".txt"), MemoText(memo) + "\r\n");
}

TFormTranslateText::~TFormTranslateText() {
  if (FormTranslateText == this) FormTranslateText = nullptr;
}

// Looks the text up itself, so callers with a fixed message pass the Russian original and not its
// translation.
void TFormTranslateText::SetStatus(const std::string& text) { lbStatus->setText(ToQt(TranslateStr(text))); }

std::string TFormTranslateText::InputText() const { return MemoText(mmInpText); }
std::string TFormTranslateText::OutputText() const { return MemoText(mmOutText); }

// Puts the meaning of the portion number into words; -3, for example, shows "(цикл по порциям от
// 3)".
void TFormTranslateText::UpdatePartLabel() {
  const int n = sePartText2->value();
  // The loop's text holds its count, so only its fixed part is looked up.
  const std::string text = n > 0    ? TranslateStr("(одна порция текста)")
                           : n == 0 ? TranslateStr("(весь текст целиком)")
                                    : TranslateStr("(цикл по порциям от ") + std::to_string(-n) + ")";
  lbPartText3->setText(ToQt(text));
}

// Lets waiting events run, so that a key press can get through during a long run, then reports a
// stop asked for by either route: Esc seen by the UI port, or the flag set by the key handlers
// here. The flag stays set until the code that started the run resets it.
bool TFormTranslateText::Stopped() {
  Ui().ProcessEvents();
  if (Ui().EscPressed()) TranslateStop = true;
  return TranslateStop;
}

// A file that cannot be read leaves the memo as it was.
void TFormTranslateText::LoadMemoFromFile(QPlainTextEdit* memo, const std::string& file) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return;
  SetMemoText(memo, bytes);
  // A file's text is no typed work.
  memo->document()->setModified(false);
}

// With mode 0 counts the portions, stores their ends in TranslatePortionEnds and returns the
// count. With another mode cuts the portion named in sePartText2 and loads it into the input memo,
// returning 0, or the count when there is no such portion. A missing file, a failure or a stop
// also gives 0, so 0 alone does not mean success.
int TFormTranslateText::ExtractTextPortion(int mode) {
  TPortionCut cut;
  cut.InputFile = FromQt(edInpFile->text());
  cut.WorkFile = ProgramFile(kTranslatePortionFile);
  cut.PortionSize = sePartText1->value();
  cut.Stopped = [this] { return Stopped(); };
  if (!FileExists(cut.InputFile)) {
    ShowMsg(TranslateStr("Файл не существует"), 1);
    SetStatus("");
    return 0;
  }
  if (mode == 0) {
    // Emptied first, so a count that fails or is stopped leaves no ends of an earlier file behind.
    TranslatePortionEnds.clear();
    const TPortionResult r = CountPortions(cut);
    if (r.Status == PortionStatus::WorkFileError) ShowMsg(TranslateStr("Ошибка записи файла ") + cut.WorkFile, 2);
    if (r.Status != PortionStatus::Done) return 0;
    TranslatePortionEnds = r.Ends;
    return r.Count;
  }
  // Only the size of the number matters here: both 3 and -3 cut portion 3.
  const TPortionResult r = CutPortion(cut, std::abs(sePartText2->value()));
  if (r.Status == PortionStatus::WorkFileError) ShowMsg(TranslateStr("Ошибка записи файла ") + cut.WorkFile, 2);
  if (r.Status != PortionStatus::Done) return 0;
  if (r.Found) {
    LoadMemoFromFile(mmInpText, cut.WorkFile);
    return 0;
  }
  return r.Count;
}

// Counts the portions of the input file and shows the number in lbPartText4. An empty label means
// "not counted", and bbTextTransClick and pmNumByteClick test for exactly that.
void TFormTranslateText::bbPartTextClick() {
  if (Trim(FromQt(edInpFile->text())).empty()) {
    ShowMsg(TranslateStr("Не задан входной файл"), 1);
    return;
  }
  TranslateStop = false;
  SetStatus("Идет процесс подсчета текстовых порций ...");
  sePartText2->setValue(1);
  const int count = ExtractTextPortion(0);
  // With 12 portions the box then goes up to 12. A count of 0 still leaves 1, so that a single
  // portion can be chosen.
  sePartText2->setMaximum(std::max(count, 1));
  if (TranslateStop) {
    lbPartText4->clear();
    Ui().ResetEsc();  // this Esc is used up here
    ShowMsg(TranslateStr(kEscText), 4);
  } else {
    lbPartText4->setText(count > 0 ? QString::number(count) : QString());
  }
  SetStatus("");
}

// Loads the input by the sign of the portion number: the whole file, the first portion of a loop,
// or one portion. It only fills the memo; the translation starts with bbTextTransClick.
void TFormTranslateText::bbFromFileClick() {
  TranslateStop = false;
  const int n = sePartText2->value();
  if (n == 0) {
    const std::string file = FromQt(edInpFile->text());
    if (!FileExists(file)) {
      ShowMsg(TranslateStr("Файл не существует"), 1);
      SetStatus("");
      return;
    }
    LoadMemoFromFile(mmInpText, file);
  } else if (n <= -1) {
    // The lamp takes over the memory of the loop, because the number is made positive next: -3
    // becomes 3 and from then on names the portion at hand. Marks and adding to the output are
    // switched on for the loop.
    shCycl->show();
    cbTextTrans->setChecked(true);
    cbInsMark->setChecked(true);
    sePartText2->setValue(-n);
    ExtractTextPortion(1);
  } else {
    cbInsMark->setChecked(false);
    ExtractTextPortion(1);
  }
  if (TranslateStop) {
    // Both the flag and the pressed key are cleared, otherwise the next run would count as stopped
    // from its start.
    TranslateStop = false;
    Ui().ResetEsc();  // this Esc is used up here
    ShowMsg(TranslateStr(kEscText), 4);
    SetStatus("");
  } else {
    SetStatus(kSetLanguages);
  }
}

// Returns null after telling the user, so the caller needs no message of its own.
TranslateFunction TFormTranslateText::GetTranslateProc(const char* name) {
  TranslateFunction f = library_.Function(name);
  if (!f) {
    ShowMsg(TranslateStr("Соединение с онлайн-сервисом переводчика не установлено!"), 2);
    SetStatus("");
  }
  return f;
}

// Inserts at the end whatever the user's cursor was doing, and leaves the cursor there so that the
// view follows the new text. An insertion through a cursor marks the document as modified, so a
// translation counts as unsaved until it is written out.
void TFormTranslateText::AppendOutput(const std::string& text) {
  QTextCursor cursor = mmOutText->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(MemoQt(text));
  mmOutText->setTextCursor(cursor);
}

// Translates the text in the input memo, and with the lamp on goes on portion by portion:
// translate, append, check for Esc, cut the next one, up to the counted number. The first portion
// has to be in the memo already, put there by bbFromFileClick.
void TFormTranslateText::bbTextTransClick() {
  if (mmInpText->toPlainText().isEmpty()) {
    ShowMsg(TranslateStr("Нет текста для перевода"), 1);
    SetStatus("");
    return;
  }
  const bool fileMode = rgInpText->ItemIndex() == 0;
  // A loop without a count would not know where to end. The lamp goes out, so the user counts the
  // portions and loads the input again.
  if (fileMode && !shCycl->isHidden() && lbPartText4->text().isEmpty()) {
    ShowMsg(TranslateStr("Не подсчитано число порций"), 1);
    SetStatus("");
    shCycl->hide();
    return;
  }
  TranslateStop = false;
  SetStatus("Идет перевод текста ...");
  if (!library_.Load(ProgramFile(TranslateLibraryName))) {
    ShowMsg(TranslateStr(kNoLibrary), 2);
    SetStatus("");
    return;
  }
  proc_ = GetTranslateProc("translate");
  if (!proc_) return;
  const std::string to = FromQt(cmbOutLang->currentText());
  const std::string from = FromQt(cmbInpLang->currentText());
  while (true) {
    // Read anew on each pass, since the lamp can go out while events are processed.
    const bool cycle = !shCycl->isHidden();
    // A single translation replaces the former output unless adding is checked. In a loop the
    // output is never cleared, or each portion would wipe out the one before.
    if (!cbTextTrans->isChecked() && !cycle) mmOutText->clear();
    const int n = std::abs(sePartText2->value());
    // Portion 3 is headed by "===> [ 3 ] <===" on a line of its own.
    if (fileMode && cbInsMark->isChecked()) AppendOutput("\r\n===> [ " + std::to_string(n) + " ] <===\r\n");
    std::string answer;
    // When the call fails in a loop the lamp stays on and the number and the input stay at this
    // portion, so pressing the button again takes up the loop here.
    if (!TTranslateLibrary::Call(proc_, SanitizeTranslateText(InputText()), to, from, answer)) {
      ShowMsg(TranslateStr(kNoLibrary), 2);
      SetStatus("");
      return;
    }
    AppendOutput(UnescapeTranslation(answer) + "\r\n");
    if (!cycle) break;
    const int count = lbPartText4->text().toInt();
    // After portion 12 of 12 the lamp goes out and the number becomes -1, so the next
    // bbFromFileClick would begin a loop from the first portion.
    if (n >= count) {
      shCycl->hide();
      sePartText2->setValue(-1);
      break;
    }
    // Checked after the portion is in the output and before the number moves on, so n is the last
    // one translated.
    if (Stopped()) {
      CycleStopped(n);
      return;
    }
    // The number is set first, because ExtractTextPortion reads it from the box. It does not
    // exceed the count here, and so fits under the maximum set by bbPartTextClick.
    sePartText2->setValue(n + 1);
    // Draws the new number at once, without waiting for the event loop.
    repaint();
    ExtractTextPortion(1);
    // Stopped while the next portion was cut: the input still holds the portion just
    // translated, which must not be translated twice.
    if (TranslateStop) {
      sePartText2->setValue(n);
      CycleStopped(n);
      return;
    }
  }
  mmOutText->setFocus();
  SetStatus("Перевод текста завершен");
}

// Ends a loop broken by Esc and names the last translated portion. After a stop at 4, entering -5
// and loading from the file goes on from the next one, with the output so far kept.
void TFormTranslateText::CycleStopped(int lastPortion) {
  TranslateStop = false;
  Ui().ResetEsc();  // this Esc is used up here
  ShowMsg(TranslateStr(kEscText) + "\r\n( " + TranslateStr("последняя порция перевода: ") + std::to_string(lastPortion) + " )", 4);
  SetStatus("");
  shCycl->hide();
}

// Fits the controls to the source of the input. The field edInpFile serves two purposes: for a
// file it holds the name to read, otherwise the name to save the input under. The two names live
// in TranslateInputFile and TranslateSaveFile and are swapped into the field here.
void TFormTranslateText::rgInpTextClick() {
  const int mode = rgInpText->ItemIndex();
  const bool file = mode == 0;
  gbPartText->setEnabled(file);
  gbPartText->setStyleSheet(file ? QStringLiteral("QGroupBox { color: green; }") : QStringLiteral("QGroupBox { color: silver; }"));
  bbFromFile->setEnabled(file);
  cbInsMark->setEnabled(file);
  bbFromBufer->setEnabled(mode == 1);
  bbToBufer0->setEnabled(mode == 2);
  bbSave->setEnabled(!file);
  lbInpFile->setText(ToQt(TranslateStr(file ? "Входной файл:" : "Выходной файл:")));
  edInpFile->setText(ToQt(file ? TranslateInputFile : TranslateSaveFile));
}

void TFormTranslateText::rgOutTextClick() {
  // Index 2 is the clipboard; a new file and adding to a file both need the name field.
  const bool toFile = rgOutText->ItemIndex() != 2;
  for (QWidget* w : {static_cast<QWidget*>(lbOutFile), static_cast<QWidget*>(edOutFile), static_cast<QWidget*>(bbOutFile),
                     static_cast<QWidget*>(bbToFile)})
    w->setEnabled(toFile);
  bbToBufer->setEnabled(!toFile);
}

void TFormTranslateText::bbInpFileClick() {
  std::string path = FromQt(edInpFile->text());
  if (!Ui().ChooseOpenFile(TranslateStr("Входной файл"), TranslateStr(kFileFilter), path)) return;
  edInpFile->setText(ToQt(path));
  // The count belonged to the former file, so it is dropped, and a loop asks for a new count.
  lbPartText4->clear();
  SetStatus("");
  (bbSave->isEnabled() ? TranslateSaveFile : TranslateInputFile) = path;
}

void TFormTranslateText::bbFromBuferClick() {
  // The limit comes from StrucRec when FormShowFile2 exists and is 10000 otherwise. Text beyond it
  // is cut off without a message: of 12000 characters the first 10000 are kept.
  const int limit = FormShowFile2 ? StrucRec.PasteLimit : 10000;
  std::string text = Ui().ClipboardText();
  if (static_cast<int>(text.size()) > limit) text.resize(static_cast<std::size_t>(limit));
  SetMemoText(mmInpText, text);
  // Pasted text is no typed work and is not asked about at the end.
  mmInpText->document()->setModified(false);
  SetStatus(kSetLanguages);
}

void TFormTranslateText::bbToBufer0Click() {
  Ui().SetClipboardText(InputText());
  // Text handed to the clipboard counts as saved.
  mmInpText->document()->setModified(false);
  SetStatus("Исходный текст записан в буфер обмена");
}

// Returns true only when the file was written. A refused replacement returns false silently, a
// failed write after a message, and in both cases the callers leave the text marked as unsaved.
bool TFormTranslateText::SaveMemoAsked(const std::string& name, const std::string& text) {
  if (FileExists(name) &&
      Ui().Ask(ReplaceQuestion(name), TranslateStr("Подтверждение"), BtnYes | BtnNo, UiAnswer::No) != UiAnswer::Yes)
    return false;
  if (!WriteFileAtomic(name, text)) {
    ShowMsg(TranslateStr("Ошибка записи файла ") + name, 2);
    return false;
  }
  return true;
}

// Reached when the input is not taken from a file, so edInpFile holds the name to save under.
void TFormTranslateText::bbSaveClick() {
  const std::string name = Trim(FromQt(edInpFile->text()));
  if (name.empty()) {
    ShowMsg(TranslateStr("Не задан выходной файл"), 1);
    return;
  }
  if (!SaveMemoAsked(name, InputText())) return;
  mmInpText->document()->setModified(false);
  SetStatus(TranslateStr("Исходный текст записан в файл") + " " + name);
}

void TFormTranslateText::bbOutFileClick() {
  std::string path = FromQt(edOutFile->text());
  // The run asks before it replaces the file.
  if (Ui().ChooseSaveFile(TranslateStr("Выходной файл"), TranslateStr(kFileFilter), path, {}, ReplaceAsk::ByCaller))
    edOutFile->setText(ToQt(path));
}

void TFormTranslateText::bbToFileClick() {
  const std::string name = Trim(FromQt(edOutFile->text()));
  if (name.empty()) {
    ShowMsg(TranslateStr("Не задан выходной файл"), 1);
    return;
  }
  // Adding applies to a file that exists; otherwise the text goes through SaveMemoAsked, which
  // then has nothing to replace and does not ask. The added text ends with a line break, so the
  // next addition begins on a new line.
  if (rgOutText->ItemIndex() == 1 && FileExists(name)) {
    if (!AppendToFile(name, OutputText() + "\r\n")) {
      ShowMsg(TranslateStr("Ошибка записи файла ") + name, 2);
      return;
    }
  } else if (!SaveMemoAsked(name, OutputText())) {
    return;
  }
  mmOutText->document()->setModified(false);
  SetStatus(TranslateStr("Перевод текста записан в файл") + " " + name);
}

void TFormTranslateText::bbToBuferClick() {
  Ui().SetClipboardText(OutputText());
  mmOutText->document()->setModified(false);
  SetStatus("Перевод текста записан в буфер обмена");
}

// Takes the text before the cursor and turns its length into a byte position. For a file with
// counted portions the start of the current one is added: position 120 in a portion starting at
// 5000 shows "120 + 5000 = 5120".
void TFormTranslateText::pmNumByteClick() {
  const QString before = mmInpText->toPlainText().left(mmInpText->textCursor().position());
  const std::int64_t p = FileBytePosition(FromQt(before));
  std::string text;
  if (mmInpText->toPlainText().isEmpty()) {
    text = "\r\n0";
  } else if (rgInpText->ItemIndex() == 0 && !lbPartText4->text().isEmpty()) {
    const std::int64_t start = PortionStart(TranslatePortionEnds, std::abs(sePartText2->value()));
    text = TranslateStr("Номер байта в тексте файла по позиции курсора:") + "\r\n" +
           TranslateStr("<в текущей порции> + <начало порции в файле>") + "\r\n" + std::to_string(p) + " + " +
           std::to_string(start) + " = " + std::to_string(p + start);
  } else {
    text = TranslateStr("Номер байта по позиции курсора:") + "\r\n" + std::to_string(p);
  }
  ShowMsg(text, 1);
}

// Opens a copy of the memo in the large viewer, where it can be edited. The memo gets the text
// back only when it was changed there and the user agrees.
void TFormTranslateText::ZoomText(QPlainTextEdit* memo, const char* caption) {
  TFormShowFile1* viewer = GetShowFile1Form();
  viewer->ActiveMenu = viewer->PopupMenu2;
  viewer->resize(600, 560);
  viewer->mmInfo->setReadOnly(false);
  viewer->setWindowTitle(ToQt(TranslateStr(caption)));
  SetMemoText(viewer->mmInfo, MemoText(memo));
  // Reset after the filling, so that the test below sees the user's own changes only.
  viewer->mmInfo->document()->setModified(false);
  viewer->exec();
  if (viewer->mmInfo->document()->isModified() &&
      Ui().Ask(TranslateStr("Текст был изменен.") + "\r\n" + TranslateStr("Сохранить изменения?"), TranslateStr("Подтверждение"),
               BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes)
    SetMemoText(memo, MemoText(viewer->mmInfo));
  viewer->done(mrAbort);
}

// Takes the loop back on request: the number becomes 0, the whole file, and the input memo is
// emptied of its portion. The output is left as it is.
void TFormTranslateText::shCyclContextPopup() {
  if (shCycl->isHidden()) return;
  if (Ui().Ask(TranslateStr("Убрать признак циклического перевода?"), TranslateStr("Подтверждение"), BtnYes | BtnNo,
               UiAnswer::Yes) != UiAnswer::Yes)
    return;
  shCycl->hide();
  cbInsMark->setChecked(false);
  sePartText2->setValue(0);
  mmInpText->clear();
}

void TFormTranslateText::ReadSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  // A stored index outside the list is pulled to its nearest end, so 9 becomes 5.
  cmbInpLang->setCurrentIndex(std::clamp(ini.ReadInteger(kSection, "InpLangInd", 1), 0, 5));
  cmbOutLang->setCurrentIndex(std::clamp(ini.ReadInteger(kSection, "OutLangInd", 0), 0, 5));
  edOutFile->setText(ToQt(ini.ReadString(kSection, "OutFile", "")));
  sePartText1->setValue(ini.ReadInteger(kSection, "Value1", 1));
  TranslateInputFile = ini.ReadString(kSection, "ZgFile", "");
  TranslateSaveFile = ini.ReadString(kSection, "SvFile", "");
  // Called last, because it puts the names just read into edInpFile.
  rgInpTextClick();
}

void TFormTranslateText::WriteSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteInteger(kSection, "InpLangInd", cmbInpLang->currentIndex());
  ini.WriteInteger(kSection, "OutLangInd", cmbOutLang->currentIndex());
  ini.WriteString(kSection, "OutFile", FromQt(edOutFile->text()));
  ini.WriteInteger(kSection, "Value1", sePartText1->value());
  // Both names are taken from the variables, since the field shows only one of them at a time.
  ini.WriteString(kSection, "ZgFile", TranslateInputFile);
  ini.WriteString(kSection, "SvFile", TranslateSaveFile);
}

// The settings are read at the first showing only; later showings keep what the user left in the
// window.
void TFormTranslateText::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!settingsRead_) ReadSettings();
  settingsRead_ = true;
}

// Stores the settings at each close and brings FormShowFile2 back to the front when it exists.
// Only the minimised bit is removed from its state, so a maximised window stays maximised.
void TFormTranslateText::closeEvent(QCloseEvent* event) {
  WriteSettings();
  QMainWindow::closeEvent(event);
  if (FormShowFile2) {
    FormShowFile2->setWindowState(FormShowFile2->windowState() & ~Qt::WindowMinimized);
    FormShowFile2->activateWindow();
  }
}

// Esc asks a running job to stop and does not close the window. With a modifier held the key is
// handled as usual.
void TFormTranslateText::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    TranslateStop = true;
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// Notes Esc pressed in a child control, which might use up the key before the window saw it, and
// still passes the key on. Tool tips of line edits and combo boxes are replaced when
// ShowTruncatedTextTip reports that it handled the event.
bool TFormTranslateText::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched)) &&
      ShowTruncatedTextTip(static_cast<QWidget*>(watched), event))
    return true;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) TranslateStop = true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Coming back to the window also clears the status line, so a message of an earlier action does
// not linger.
void TFormTranslateText::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (InterfaceLang == "EN") TranslateForm(this);
    SetStatus("");
  }
}

// Made at the first request, without a parent. The close only hides it, so later requests return
// the same window with its texts.
TFormTranslateText* GetFormTranslateText() {
  if (!FormTranslateText) FormTranslateText = new TFormTranslateText;
  return FormTranslateText;
}

void ShowFormTranslateText() { ShowModeless(GetFormTranslateText()); }
