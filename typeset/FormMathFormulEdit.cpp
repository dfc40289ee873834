/*
 * Runs a window in which a formula is typed as text, drawn for checking, kept in archive lists on
 * disk and passed to the file editor through the clipboard. Formula changes made by the code go
 * through SetFormulaText, which also withdraws the paste button, and the insert and clear commands
 * first store the old text with PushUndo. The archive list lives only in its combo box;
 * MarkArchiveChanged keeps the change flag and the indicator together, and the closing, loading
 * and file-choosing paths ask about unsaved changes first. An application-wide event filter
 * supplies the mouse, key and hint handling. InstallFormulaWindows must run before the other
 * windows can reach this one through their hooks.
 */
#include "typeset/FormMathFormulEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "editor/EditKeys.h"
#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/KeyInterpreter.h"
#include "editor/SpecSetTags.h"
#include "editor/StrucRec.h"
#include "editor/SymbolSpans.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "typeset/FormMathManual.h"
#include "typeset/FormShowFileC.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/FormSpecSetScaleEdit.h"
#include "typeset/FormSpecSetScaleRect.h"
#include "typeset/MathClipboard.h"
#include "typeset/MathBuilder.h"
#include "typeset/SpecValues.h"

TFormMathFormulEdit* FormMathFormulEdit = nullptr;
std::function<QWidget*()> VisibleTableEditor;
const TKeptStartState kKeptForTests(VisibleTableEditor);

namespace {

constexpr const char* kSection = "MathFormulEdit";
constexpr const char* kFilter = "Архивные файлы (*.dot)|*.dot|Все файлы (*.*)|*.*";

// Pads the number to at least two digits: 0 gives "Arhfile00", 7 gives "Arhfile07" and 12 gives
// "Arhfile12". ReadSettings and WriteSettings both take their keys from here, so a change of
// format would lose the stored history.
std::string HistoryKeyName(int n) {
  char key[24];
  std::snprintf(key, sizeof key, "Arhfile%.2d", n);
  return key;
}

// The caption is translated here, so callers pass the untranslated text. The hint may be empty,
// which leaves the button without one, but it must not be null because its first character is
// read.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = Named(new QPushButton(ToQt(TranslateStr(caption)), parent), name);
  if (*hint) SetHint(b, hint);
  return b;
}

void Inform(const std::string& text) { ShowMsg(TranslateStr(text), 4); }

std::string Joined(const char* first, const char* second) { return TranslateStr(first) + TranslateStr(second); }

}  // namespace

TFormMathFormulEdit::TFormMathFormulEdit(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormMathFormulEdit"));
  setWindowTitle(ToQt(TranslateStr("Набор математических формул")));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The controls must exist first: FormCreate fills them, and the event filter installed below
  // dereferences both archive boxes on nearly every event of the program.
  BuildControls();
  FormCreate();
  // The window's mouse and key handling of its fields; and while it exists, the hints of every
  // window show the whole text of a field too narrow for it.
  qApp->installEventFilter(this);
  InstallLayoutKeys(this);
  // The program's end asks about a changed archive list, or keeps it beside its archive file.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return FormulaArchiveChanged && !letGo_.Holds(ArchiveNow()); },
      [this] {
        // The window may be hidden or behind others when the program ends, so it is brought up
        // before the question about its list appears.
        ShowInFront(this);
        return AskAboutChangedArchive();
      },
      [this] {
        const std::string what = TranslateStr("Архив формул");
        const std::string archive = SelectedArchiveFile();
        // The list is copied once, so the file written and the check of its bytes below work from
        // the same formulas.
        const std::vector<std::string> items = ArchiveItems();
        KeepInRecoveryFile(
            what,
            [&](std::string& kept, std::string& why) {
              // The recovery name is derived from the selected archive, or from MathFormul.dot in
              // the program folder when the archive name is blank. It is stored in kept before
              // writing, so the caller knows the file even if the write fails.
              kept = RecoveryFileFor(Trim(archive).empty() ? ProgramFile("MathFormul.dot") : archive);
              return WriteFormulaArchive(kept, items, why);
            },
            [&items](const std::string& kept) {
              // Rebuilds the expected file contents for comparison: the formulas "a" and "b" give
              // "a", CR LF, "b", CR LF. This has to follow the format of WriteFormulaArchive,
              // otherwise a good recovery file would be taken for a different one.
              std::string bytes;
              for (const std::string& f : items) bytes += f + "\r\n";
              return FileHoldsBytes(kept, bytes);
            },
            TRecoveryOffer{TRecovered::Work, what});
      }});
}

// The global pointer is cleared only if it still names this window. FormClose clears it before the
// deferred deletion, so a newer window may already be registered by the time this runs.
TFormMathFormulEdit::~TFormMathFormulEdit() {
  qApp->removeEventFilter(this);
  if (FormMathFormulEdit == this) FormMathFormulEdit = nullptr;
}

void TFormMathFormulEdit::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* split = new QSplitter(Qt::Vertical, central);
  auto* outer = new QVBoxLayout(central);
  outer->addWidget(split);
  Manual = new TMathManualPanel(split);
  split->addWidget(Manual);
  // The signal's text is ignored; cmbFormulDblClick reads the current entry of the manual's
  // example list itself.
  connect(Manual, &TMathManualPanel::ExampleChosen, this, [this](const QString&) { cmbFormulDblClick(true); });

  auto* lower = new QWidget(split);
  split->addWidget(lower);
  auto* grid = new QGridLayout(lower);
  grid->addWidget(NamedLabel(lower, "lbTxtFormul", "Текстовый набор формулы"), 0, 0, 1, 4);
  edTxtFormul = Named(new QLineEdit(lower), "edTxtFormul");
  SetHint(edTxtFormul, "|Расширение поля набора для текста формулы - DblClick");
  grid->addWidget(edTxtFormul, 1, 0, 1, 8);
  seSize = Named(new QSpinBox(lower), "seSize");
  seSize->setRange(1, 26);
  seSize->setValue(12);
  seSize->setToolTip(ToQt(TranslateStr("Размер шрифта")));
  grid->addWidget(seSize, 1, 8);

  bbGrafFormul = Button(lower, "bbGrafFormul", "Показать графически", "");
  bbClear = Button(lower, "bbClear", "Очистить", "");
  bbBuff = Button(lower, "bbBuff", "В буфер", "");
  bbBufToText = Button(lower, "bbBufToText", "Вставить в текст", "|Вставка из буфера в позицию курсора");
  bbFromBuff = Button(lower, "bbFromBuff", "Из буфера", "");
  bbRetArr = Button(lower, "bbRetArr", "Возврат", "|Возврат набора формулы");
  bbDelim = Button(lower, "bbDelim", " && ", "|Вставка шаблона-разделителя формул ' & space(число пробелов) & '");
  auto* row = new QHBoxLayout();
  for (QPushButton* b : {bbGrafFormul, bbClear, bbBuff, bbBufToText, bbFromBuff, bbRetArr, bbDelim}) row->addWidget(b);
  row->addStretch(1);
  grid->addLayout(row, 2, 0, 1, 9);
  // Both buttons start hidden because they depend on state: bbBufToText appears after a copy to
  // the clipboard, and bbRetArr while FormulaUndoList holds something to return to.
  bbBufToText->hide();
  bbRetArr->hide();

  grid->addWidget(NamedLabel(lower, "lbGrafFormul", "Графическое представление формулы"), 3, 0, 1, 4);
  sbFormul = Named(new QScrollArea(lower), "sbFormul");
  sbFormul->setBackgroundRole(QPalette::Base);
  sbFormul->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
  ImageFormul = Named(new QLabel(), "ImageFormul");
  ImageFormul->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The scroll area takes ownership of the label. It does not resize its widget by default, so the
  // drawing code has to size the label to the picture itself.
  sbFormul->setWidget(ImageFormul);
  sbFormul->setMinimumHeight(110);
  grid->addWidget(sbFormul, 4, 0, 1, 8);
  BitBtn2 = Button(lower, "BitBtn2", " && ", "|Вставка шаблона-разделителя формул ' & space(число пробелов) & '");
  grid->addWidget(BitBtn2, 4, 8, Qt::AlignTop);

  auto* lbArh = NamedLabel(lower, "lbArhFormul", "Архив формул");
  lbArh->setToolTip(ToQt(TranslateStr("Архив формул загружается из архивного файла MathFormul.dot")));
  grid->addWidget(lbArh, 5, 0);
  cmbArhFormul = Named(new QComboBox(lower), "cmbArhFormul");
  cmbArhFormul->setEditable(true);
  // Qt must not add typed text to the list by itself. Entries are added by the pmItem handlers,
  // which also decide whether the archive counts as changed.
  cmbArhFormul->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(cmbArhFormul, 5, 1, 1, 6);
  bbInArhive = Button(lower, "bbInArhive", "В архив", "");
  grid->addWidget(bbInArhive, 5, 7, 1, 2);
  cmbArhFile = Named(new QComboBox(lower), "cmbArhFile");
  cmbArhFile->setEditable(true);
  cmbArhFile->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(cmbArhFile, 6, 0, 1, 4);
  shArhFile = Named(new QLabel(lower), "shArhFile");
  shArhFile->setFixedSize(16, 16);
  shArhFile->setStyleSheet(QStringLiteral("background: yellow; border: 1px solid gray; border-radius: 8px;"));
  shArhFile->setToolTip(ToQt(TranslateStr("Индикатор изменения архивного файла")));
  grid->addWidget(shArhFile, 6, 4);
  bbArhFile = Button(lower, "bbArhFile", "Выбрать", "|Выбор файла архива формул");
  bbLoad = Button(lower, "bbLoad", "Загрузить", "|Загрузка строк архива формул");
  bbSaveArh = Button(lower, "bbSaveArh", "Сохранить архив", "");
  grid->addWidget(bbArhFile, 6, 5);
  grid->addWidget(bbLoad, 6, 6);
  grid->addWidget(bbSaveArh, 6, 7, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  ShowStatusTipsIn(this, statusBar());

  connect(bbGrafFormul, &QPushButton::clicked, this, [this] { bbGrafFormulClick(); });
  connect(bbInArhive, &QPushButton::clicked, this, [this] { bbInArhiveClick(); });
  connect(bbClear, &QPushButton::clicked, this, [this] { bbClearClick(); });
  connect(bbBuff, &QPushButton::clicked, this, [this] { bbBuffClick(); });
  connect(bbBufToText, &QPushButton::clicked, this, [this] { bbBufToTextClick(); });
  connect(bbFromBuff, &QPushButton::clicked, this, [this] { bbFromBuffClick(); });
  connect(bbRetArr, &QPushButton::clicked, this, [this] { bbRetArrClick(); });
  connect(bbDelim, &QPushButton::clicked, this, [this] { bbDelimClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { bbDelimClick(); });
  connect(bbArhFile, &QPushButton::clicked, this, [this] { bbArhFileClick(); });
  connect(bbLoad, &QPushButton::clicked, this, [this] { bbLoadClick(); });
  connect(bbSaveArh, &QPushButton::clicked, this, [this] { bbSaveArhClick(); });
  // textEdited fires for the user's typing but not for setText, which is why SetFormulaText calls
  // edTxtFormulChange itself.
  connect(edTxtFormul, &QLineEdit::textEdited, this, [this] { edTxtFormulChange(); });

  // The pop-up menus of the two archive boxes.
  auto menuOf = [this](QComboBox* box, const char* addName, const char* add, const char* delName, const char* del,
                       void (TFormMathFormulEdit::*onAdd)(), void (TFormMathFormulEdit::*onDel)()) {
    auto* menu = new QMenu(box);
    QAction* a = menu->addAction(ToQt(TranslateStr(add)));
    a->setObjectName(QLatin1String(addName));
    // The same keys are also caught in eventFilter when they are pressed in the box or its line
    // edit, so a change of key has to be made in both places.
    a->setShortcut(QKeySequence(Qt::Key_Return));
    connect(a, &QAction::triggered, this, onAdd);
    QAction* d = menu->addAction(ToQt(TranslateStr(del)));
    d->setObjectName(QLatin1String(delName));
    d->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
    connect(d, &QAction::triggered, this, onDel);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [box, menu](const QPoint& p) { menu->exec(box->mapToGlobal(p)); });
  };
  menuOf(cmbArhFile, "pmItem_01", "Добавить архив", "pmItem_02", "Удалить архив", &TFormMathFormulEdit::pmItem_01Click,
         &TFormMathFormulEdit::pmItem_02Click);
  menuOf(cmbArhFormul, "pmItem_03", "Добавить формулу", "pmItem_04", "Удалить формулу",
         &TFormMathFormulEdit::pmItem_03Click, &TFormMathFormulEdit::pmItem_04Click);
  resize(860, 690);
}

// ---- Creation, activation, closing ----

void TFormMathFormulEdit::FormCreate() {
  if (ScaleWindows) {
    ScaleForm(this, ScaleSmall);
    resize(width() + 70, height() + 70);
  }
  Manual->RebuildIfLanguageChanged();
  MarkArchiveChanged(false);
  ReadSettings();
  const std::string file = FromQt(cmbArhFile->currentText());
  // Only a name selected from the history is loaded at the start. A name restored merely as edit
  // text has index -1 and waits for the load button.
  if (cmbArhFile->currentIndex() >= 0 && !file.empty() && FileExists(file)) {
    LoadArchive(file);
    CurrentArchiveFile = file;
  }
  FormulaUndoList.clear();
}

// Restores the archive history from the settings file. Empty slots are skipped, so gaps close up:
// with only slots 00 and 02 filled, the entries become 0 and 1.
void TFormMathFormulEdit::ReadSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  THistoryBox history;
  for (int n = 0; n <= HistoryLastEntry(); ++n) {
    const std::string item = ini.ReadString(kSection, HistoryKeyName(n), "");
    if (!item.empty()) history.Items.push_back(item);
  }
  // The stored index is limited to the entries actually read: 5 with three entries becomes 2, and
  // with no entries it becomes -1, meaning nothing is selected.
  history.Index = std::min(ini.ReadInteger(kSection, "ArhFileInd", 0), static_cast<int>(history.Items.size()) - 1);
  history.Text = ini.ReadString(kSection, "ArhFileTxt", "");
  if (history.Text.empty()) {
    // No stored archive: the two of the program folder that exist, the spacing samples first.
    history.Items.clear();
    for (const char* name : {"SpaceSymbol.dot", "MathFormul.dot"})
      if (FileExists(ProgramFile(name))) history.Items.push_back(ProgramFile(name));
    history.Index = history.Items.empty() ? -1 : 0;
    history.Text = history.Items.empty() ? std::string() : history.Items.front();
  }
  FillHistoryBox(cmbArhFile, history);
}

// Stores the archive history; called when the window is closed for good, while its boxes still
// exist. A failed write is reported but does not stop the close.
void TFormMathFormulEdit::WriteSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  const THistoryBox history = ReadHistoryBox(cmbArhFile);
  ini.WriteInteger(kSection, "ArhFileInd", history.Index);
  ini.WriteString(kSection, "ArhFileTxt", history.Text);
  // Every slot is written, the unused ones as empty strings. Otherwise an entry deleted from a
  // shortened list would come back from its old slot at the next start.
  for (int n = 0; n <= HistoryLastEntry(); ++n)
    ini.WriteString(kSection, HistoryKeyName(n),
                    n < static_cast<int>(history.Items.size()) ? history.Items[static_cast<size_t>(n)] : std::string());
  if (!ini.UpdateFile()) ShowMsg(TranslateStr("Ошибка записи файла настроек"), 2);
}

void TFormMathFormulEdit::FormActivate() {
  if (InterfaceLang == "EN") TranslateForm(this);
  if (Manual->RebuildIfLanguageChanged()) edTxtFormul->clear();
}

void TFormMathFormulEdit::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // ActivationChange also arrives when the window loses focus, hence the extra test for being
  // active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  // Minimised, the window gives way to the file editor.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && FormShowFile2) ActivateAndRestore(FormShowFile2);
}

// Once freeing_ is set, FormClose(mrAbort) has already hidden the window and started the return
// timer, so a late close event must not do so again.
void TFormMathFormulEdit::closeEvent(QCloseEvent* event) {
  // The close box only hides the window (an accepted close of a window without
  // WA_DeleteOnClose hides it), so the archive and the formula stay for the next showing.
  if (!freeing_) FormClose(mrCancel);
  event->accept();
}

// A selected history entry wins over text typed over it in the box; the typed text counts only
// when no entry is selected. Loading and saving by button read the visible text instead.
std::string TFormMathFormulEdit::SelectedArchiveFile() const {
  return cmbArhFile->currentIndex() >= 0 ? FromQt(cmbArhFile->itemText(cmbArhFile->currentIndex()))
                                         : FromQt(cmbArhFile->currentText());
}

// Makes one string of the archive name and all its formulas, for letGo_ to compare. A later change
// to either gives a different string, so an earlier "Нет" no longer covers it and the question is
// asked again. The zero character separates the name from the list.
std::string TFormMathFormulEdit::ArchiveNow() const {
  std::string items;
  for (const std::string& f : ArchiveItems()) items += f + '\n';
  return SelectedArchiveFile() + '\0' + items;
}

bool TFormMathFormulEdit::AskAboutChangedArchive() {
  return !FormulaArchiveChanged || letGo_.Holds(ArchiveNow()) || AskToSaveArchive(SelectedArchiveFile());
}

bool TFormMathFormulEdit::FormClose(int result) {
  // The question comes before anything is stored or cleared, so a cancelled close leaves the
  // settings, the undo list and the window intact.
  if (result == mrAbort) {
    if (!AskAboutChangedArchive()) {
      ShowInFront(this);
      return false;
    }
    WriteSettings();
    FormulaBoldQueue.clear();
    FormulaUndoList.clear();
  }
  hide();
  // The window that opened this one comes back once the close has settled: the table editor
  // when it is shown, else the file editor.
  QTimer::singleShot(750, qApp, [] {
    // The target is looked up when the timer fires, not when the close begins, because either
    // window may appear or go during the 750 ms. The timer belongs to qApp and captures nothing of
    // this window, so it still works after the window has been deleted.
    QWidget* table = VisibleTableEditor ? VisibleTableEditor() : nullptr;
    QWidget* back = table ? table : static_cast<QWidget*>(FormShowFile2);
    if (back) ActivateAndRestore(back);
  });
  if (result == mrAbort) {
    freeing_ = true;
    // The pointer is cleared at once, while the object lives on until the event loop carries out
    // deleteLater. In between, EnsureFormMathFormulEdit makes a new window instead of returning
    // this one.
    if (FormMathFormulEdit == this) FormMathFormulEdit = nullptr;
    deleteLater();
  }
  return true;
}

// ---- Drawing ----

void TFormMathFormulEdit::bbGrafFormulClick() {
  const std::string text = FormulaText();
  if (text.empty()) {
    Inform("Нет текста формулы");
    return;
  }
  const QColor background = palette().color(QPalette::ToolTipBase);
  Picture = QImage(2000, 1000, QImage::Format_RGB32);
  Picture.fill(background);
  SpecPageColour = background;
  TFormulaError error;
  TFormulaPtr formula = BuildFormula(text, error);
  if (!formula) {
    Ui().Message(MsgKind::Error, TranslateStr("Ошибка в текстовой записи формулы") + "\r\n" + text, "Korvix");
    // A tiny blank picture replaces the last drawing, so that an earlier formula is not left
    // showing beside text that failed to parse.
    Picture = QImage(10, 5, QImage::Format_RGB32);
    Picture.fill(background);
  } else {
    // The parsed formula is moved into the line, so formula must not be used after this point.
    const TFormulaLine line(std::move(formula), SpecDefaultFace(), seSize->value(), &Picture);
    {
      // The inner block ends the painter before Picture is replaced below; an image must not be
      // reassigned while a painter is active on it.
      QPainter painter(&Picture);
      painter.setBackground(background);
      line.Draw(painter, 10, 10);
    }
    Picture = Picture.copy(0, 0, std::min(line.Width() + 10, 2000), std::min(line.Height() + 10, 1000));
  }
  ImageFormul->setPixmap(QPixmap::fromImage(Picture));
  // The label is sized to the picture so that the scroll area gets the right scrolling range.
  ImageFormul->resize(Picture.size());
  FormulaBoldQueue.clear();
}

// ---- The formula text ----

std::string TFormMathFormulEdit::FormulaText() const { return FromQt(edTxtFormul->text()); }

void TFormMathFormulEdit::SetFormulaText(const std::string& text) {
  edTxtFormul->setText(ToQt(text));
  edTxtFormulChange();
}

// Call this before changing the text. Blank text is normally not worth returning to and is
// skipped; evenBlank stores it all the same, as clearing does.
void TFormMathFormulEdit::PushUndo(bool evenBlank) {
  const std::string text = FormulaText();
  if (!evenBlank && Trim(text).empty()) return;
  FormulaUndoList.push_back(text);
  bbRetArr->show();
}

void TFormMathFormulEdit::bbRetArrClick() {
  if (FormulaUndoList.empty()) return;
  // The text is put back before the entry is popped, because SetFormulaText receives a reference
  // into the list.
  SetFormulaText(FormulaUndoList.back());
  FormulaUndoList.pop_back();
  if (FormulaUndoList.empty()) bbRetArr->hide();
}

void TFormMathFormulEdit::InsertText(const std::string& text) {
  // The caret is read before the text is replaced, since setText moves it to the end.
  const int caret = edTxtFormul->cursorPosition();
  SetFormulaText(InsertAtCaret(FormulaText(), caret, text));
  // The caret goes behind the inserted part: from position 3, inserting five characters puts it at
  // 8. The length is taken from the Qt string because caret positions count its units, while a
  // letter can take several bytes in a std::string.
  edTxtFormul->setCursorPosition(caret + static_cast<int>(ToQt(text).size()));
}

// Inserts the chosen example or archive formula at the caret, leaving the rest of the line in
// place. The previous text can be brought back with the return button.
void TFormMathFormulEdit::cmbFormulDblClick(bool fromExamples) {
  const std::string sample = FromQt(fromExamples ? Manual->cmbExmList->currentText() : cmbArhFormul->currentText());
  PushUndo(false);
  InsertText(sample);
  bbBufToText->hide();
}

void TFormMathFormulEdit::bbDelimClick() {
  PushUndo(false);
  InsertText(FormulaSeparator);
}

void TFormMathFormulEdit::bbClearClick() {
  // Passing true stores even a blank line, so each clear adds one step to the undo list.
  PushUndo(true);
  SetFormulaText(std::string());
  Picture = QImage();
  ImageFormul->clear();
  // Without a pixmap the label would keep its old size, and the scroll area would still scroll
  // over empty space.
  ImageFormul->resize(1, 1);
  bbBufToText->hide();
  ScaleEditRestoreSize = true;
}

void TFormMathFormulEdit::edTxtFormulChange() { bbBufToText->hide(); }

// ---- The clipboard ----

void TFormMathFormulEdit::bbBuffClick() {
  Ui().SetClipboardText(std::string());
  Ui().SetClipboardText(FormulaClipboardText(FormulaText()));
  SetStatus(TranslateStr("Текстовый набор формулы записан в буфер обмена"));
  // The paste button stays until the formula text next changes, which ties it to the text that was
  // just copied.
  bbBufToText->show();
}

void TFormMathFormulEdit::bbBufToTextClick() {
  TFormShowFile2* editor = FormShowFile2;
  // With no file open there is nowhere to paste. Returning here leaves the clipboard and the paste
  // button as they are, so the command can be repeated once a file is open.
  if (!editor || OpenFileCount == 0) {
    Inform("Нет файла для вставки фрагмента");
    return;
  }
  // The editor's own paste at its caret: one undo takes the formula back out.
  PasteKind = 1;
  int key = VkInsert;
  editor->FormKeyDown(editor, key, ssShift);
  StrucRec.Modified = true;
  StrucRec.PagesReady = false;
  bbBufToText->hide();
  hide();
  ActivateAndRestore(editor);
}

void TFormMathFormulEdit::bbFromBuffClick() {
  // A negative limit becomes 0 before the cast, because converting it to size_t would give a huge
  // number. Without the file editor the limit is 10000.
  const size_t limit = FormShowFile2 ? static_cast<size_t>(std::max(StrucRec.PasteLimit, 0)) : 10000;
  InsertText(FormulaFromClipboardText(Ui().ClipboardText(), limit));
}

// ---- The archive ----

std::vector<std::string> TFormMathFormulEdit::ArchiveItems() const {
  std::vector<std::string> items;
  for (int i = 0; i < cmbArhFormul->count(); ++i) items.push_back(FromQt(cmbArhFormul->itemText(i)));
  return items;
}

// The flag and its indicator are set together here. Code that assigned FormulaArchiveChanged
// directly would leave the indicator showing the wrong state.
void TFormMathFormulEdit::MarkArchiveChanged(bool changed) {
  FormulaArchiveChanged = changed;
  shArhFile->setVisible(changed);
}

void TFormMathFormulEdit::bbInArhiveClick() {
  const std::string text = FormulaText();
  if (text.empty()) {
    Inform("Нет текста формулы");
    return;
  }
  // A formula already in the archive is neither added again nor marked as a change;
  // SameFormulaText decides what counts as equal.
  for (const std::string& item : ArchiveItems())
    if (SameFormulaText(item, text)) return;
  cmbArhFormul->addItem(ToQt(text));
  cmbArhFormul->setCurrentIndex(cmbArhFormul->count() - 1);
  MarkArchiveChanged(true);
}

// The menu items replay the key presses to the shared history handler, so menu and keyboard act
// alike. They change the list of archive files, not the formulas, and so leave the change mark
// alone.
void TFormMathFormulEdit::pmItem_01Click() { HandleHistoryComboKey(cmbArhFile, Qt::Key_Return, Qt::NoModifier, 0); }
void TFormMathFormulEdit::pmItem_02Click() { HandleHistoryComboKey(cmbArhFile, Qt::Key_Delete, Qt::AltModifier, 0); }

void TFormMathFormulEdit::pmItem_03Click() {
  // The handler decides whether the entry is really added. Comparing the list before and after
  // shows whether it was, so an attempt that changes nothing does not mark the archive.
  const std::vector<std::string> before = ArchiveItems();
  // The formula goes in without the blanks around it.
  cmbArhFormul->setEditText(ToQt(Trim(FromQt(cmbArhFormul->currentText()))));
  HandleAppendComboKey(cmbArhFormul, Qt::Key_Return, Qt::NoModifier);
  if (ArchiveItems() != before) MarkArchiveChanged(true);
}

void TFormMathFormulEdit::pmItem_04Click() {
  const std::vector<std::string> before = ArchiveItems();
  HandleAppendComboKey(cmbArhFormul, Qt::Key_Delete, Qt::AltModifier);
  if (ArchiveItems() != before) MarkArchiveChanged(true);
}

// Clicking the indicator drops the change mark without saving, after which closing or loading no
// longer asks about the list.
void TFormMathFormulEdit::shArhFileMouseDown() { MarkArchiveChanged(false); }

// Reports a failed write itself and returns false. The change mark is left to the callers, which
// clear it only after success.
bool TFormMathFormulEdit::WriteArchive(const std::string& file) {
  std::string reason;
  if (WriteFormulaArchive(file, ArchiveItems(), reason)) return true;
  ShowMsg(reason, 2);
  return false;
}

// Reads into a local list first, so a failed read leaves the box untouched. CurrentArchiveFile and
// the change mark are not updated here; that is up to the callers.
void TFormMathFormulEdit::LoadArchive(const std::string& file) {
  std::vector<std::string> formulas;
  std::string reason;
  if (!ReadFormulaArchive(file, formulas, reason)) {
    ShowMsg(reason, 2);
    return;
  }
  const QSignalBlocker quiet(cmbArhFormul);
  cmbArhFormul->clear();
  for (const std::string& f : formulas) cmbArhFormul->addItem(ToQt(f));
  cmbArhFormul->setCurrentIndex(formulas.empty() ? -1 : 0);
}

// True means the caller may go on and replace or drop the list. Except for a "Нет" at the
// program's end, the change mark is then cleared.
bool TFormMathFormulEdit::AskToSaveArchive(const std::string& file) {
  const UiAnswer answer = Ui().Ask(Joined("Текущий архив был изменен.", "Cохранить изменения?"), "Korvix",
                                   BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
  // "Отмена" (and Esc) keeps the list as it is.
  if (answer == UiAnswer::Cancel) return false;
  // A list that could not be written stays marked, so that it is not dropped unnoticed.
  if (answer == UiAnswer::Yes) {
    if (!WriteArchive(file)) return false;
    Inform(TranslateStr("Архивный файл сохранен как") + "\r\n" + file);
  } else if (AskingAtProgramEnd()) {
    // "Нет" at the program's end: for the rest of that end only, the list staying as it is.
    letGo_.Note(ArchiveNow());
    // Leaves before the mark is cleared, so if the program's end is called off the list still
    // counts as changed.
    return true;
  }
  MarkArchiveChanged(false);
  return true;
}

void TFormMathFormulEdit::bbSaveArhClick() {
  std::string file = FromQt(cmbArhFile->currentText());
  const UiAnswer answer =
      Ui().Ask(TranslateStr("Сохранить как текущий архив?"), "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
  if (answer == UiAnswer::Cancel) return;
  // "Нет" means saving under another name, which then also appears in the archive box. Cancelling
  // the file dialog abandons the save.
  if (answer == UiAnswer::No) {
    if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла"), TranslateStr(kFilter), file, ".dot")) return;
    cmbArhFile->setEditText(ToQt(file));
  }
  if (Trim(file).empty()) {
    Inform("Нет файла записи");
    return;
  }
  if (!WriteArchive(file)) return;
  // Reached only after a successful write; a list that failed to save stays marked.
  MarkArchiveChanged(false);
}

void TFormMathFormulEdit::bbArhFileClick() {
  // The dialog starts in the folder of the current archive: "/a/b/x.dot" gives "/a/b/". The same
  // variable then receives the chosen file.
  std::string chosen = CurrentArchiveFile.empty() ? ProgramDir()
                                                   : std::filesystem::path(CurrentArchiveFile).parent_path().string() + "/";
  if (Ui().ChooseOpenFile(TranslateStr("Выбор файла для открытия"), TranslateStr(kFilter), chosen)) {
    // The changed list belongs to the old archive, so it is offered for saving there before
    // CurrentArchiveFile takes the new name.
    if (FormulaArchiveChanged && !AskToSaveArchive(CurrentArchiveFile)) return;
    MarkArchiveChanged(false);
    CurrentArchiveFile = chosen;
  }
  // A cancelled dialog also gets here, and the steps below then apply to the archive that was
  // already current.
  if (CurrentArchiveFile.empty()) return;
  if (!FileExists(CurrentArchiveFile)) {
    if (Ui().Ask(TranslateStr("Создать новый файл?"), "Korvix", BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes) return;
    std::string reason;
    // A name that does not exist yet becomes an empty archive on disk, so that it can be loaded
    // afterwards.
    if (!WriteFormulaArchive(CurrentArchiveFile, {}, reason)) {
      ShowMsg(reason, 2);
      return;
    }
  }
  if (FromQt(cmbArhFile->currentText()) == CurrentArchiveFile) return;
  // The selection is dropped first, because SelectedArchiveFile prefers a selected entry to the
  // edit text. The text is set after it, since clearing the selection also empties the line.
  cmbArhFile->setCurrentIndex(-1);
  cmbArhFile->setEditText(ToQt(CurrentArchiveFile));
  // The formulas of the previous archive go, but those of the new one are read only when the load
  // button is pressed.
  cmbArhFormul->clear();
}

void TFormMathFormulEdit::bbLoadClick() {
  // The unsaved list is offered to the archive it came from, not to the name now in the box, which
  // may already be the next one to load.
  if (FormulaArchiveChanged && !AskToSaveArchive(CurrentArchiveFile)) return;
  const std::string file = FromQt(cmbArhFile->currentText());
  std::vector<std::string> formulas;
  std::string reason;
  // A file that cannot be read leaves the list as it was.
  if (!ReadFormulaArchive(file, formulas, reason)) {
    ShowMsg(reason, 2);
    return;
  }
  // LoadArchive reads the file a second time. The read above served as a test, so that
  // CurrentArchiveFile changes only for a readable file.
  LoadArchive(file);
  CurrentArchiveFile = file;
}

// ---- Zoom editing, status, hints ----

void TFormMathFormulEdit::edTxtFormulDblClick() { ZoomEditArmed = true; }

void TFormMathFormulEdit::edTxtFormulMouseDown() {
  if (!ZoomEditArmed) return;
  // Disarmed before the zoom editor opens, so that the next single press in the line is an
  // ordinary click again.
  ZoomEditArmed = false;
  ShowScaleEditFor(ZoomFormula, FormulaText(), [this](const std::string& text) { SetFormulaText(text); });
}

void TFormMathFormulEdit::SetStatus(const std::string& text) { statusBar()->showMessage(ToQt(text)); }
std::string TFormMathFormulEdit::Status() const { return FromQt(statusBar()->currentMessage()); }

// Installed on the application, this sees the events of every object, so each branch must test
// what is being watched. Returning true stops the event from reaching its target.
bool TFormMathFormulEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edTxtFormul) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      edTxtFormulDblClick();
    } else if (event->type() == QEvent::MouseButtonPress && ZoomEditArmed) {
      // The press after the double click opens the zoom editor once the click has settled.
      QTimer::singleShot(0, this, [this] { edTxtFormulMouseDown(); });
      return true;
    }
  }
  if (watched == shArhFile && event->type() == QEvent::MouseButtonPress) {
    shArhFileMouseDown();
    return true;
  }
  // In an editable combo box the mouse and keys usually reach the inner line edit, so both objects
  // are tested here and in the key handling below.
  if ((watched == cmbArhFormul || watched == cmbArhFormul->lineEdit()) && event->type() == QEvent::MouseButtonDblClick) {
    cmbFormulDblClick(false);
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only the main Return key without modifiers counts; the keypad's Enter has another key code
    // and carries the keypad modifier.
    const bool enter = key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier;
    const bool altDel = key->key() == Qt::Key_Delete && key->modifiers() == Qt::AltModifier;
    if (enter || altDel) {
      if (watched == cmbArhFile || watched == cmbArhFile->lineEdit()) {
        enter ? pmItem_01Click() : pmItem_02Click();
        return true;
      }
      if (watched == cmbArhFormul || watched == cmbArhFormul->lineEdit()) {
        enter ? pmItem_03Click() : pmItem_04Click();
        return true;
      }
    }
  }
  if (event->type() == QEvent::ToolTip) {
    auto* control = qobject_cast<QWidget*>(watched);
    // A drop-down box of this window shows the archive file as its hint.
    const bool archiveBox = qobject_cast<QComboBox*>(watched) && isAncestorOf(control);
    const std::string hint = archiveBox ? FromQt(cmbArhFile->currentText()) : ShowTruncatedTextHint(control);
    // With no hint to show, the event goes on and the control's own tooltip can appear.
    if (!hint.empty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ToQt(hint), control);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- The window and its hand-offs ----

TFormMathFormulEdit* EnsureFormMathFormulEdit() {
  // The queue is emptied on every call, also when the window already exists, so nothing queued by
  // earlier drawing is carried into the new use.
  FormulaBoldQueue.clear();
  if (!FormMathFormulEdit) FormMathFormulEdit = new TFormMathFormulEdit();
  return FormMathFormulEdit;
}

void ShowFormMathFormulEdit() {
  TFormMathFormulEdit* window = EnsureFormMathFormulEdit();
  window->showNormal();
  window->raise();
  window->activateWindow();
}

// Takes the same route as a user pasting from the clipboard, so the formula gets the same
// unwrapping and length limit. The previous clipboard contents are replaced.
void OpenFormMathFormulEditOn(const std::string& formula) {
  Ui().SetClipboardText(std::string());
  Ui().SetClipboardText(formula);
  TFormMathFormulEdit* window = EnsureFormMathFormulEdit();
  // The line is emptied first because bbFromBuffClick inserts at the caret and would otherwise mix
  // the new formula with the old text.
  window->SetFormulaText(std::string());
  window->bbFromBuffClick();
  window->bbGrafFormulClick();
  ScaleEditRestoreSize = true;
  ShowFormMathFormulEdit();
}

void InstallFormulaWindows() {
  SpecSetFormulaEditor = ShowFormMathFormulEdit;
  ShowFormulaEditor = OpenFormMathFormulEditOn;
  // The editor's line goes back as it was edited, in place of the line, as one changed file.
  ShowZoomEditor = [](const std::string& text) {
    // The line number is copied now, since ScaleEditLine is shared and may have changed by the
    // time the edited text comes back.
    const std::int64_t line = ScaleEditLine;
    ShowScaleEditFor(ZoomEditorLine, text, [line](const std::string& edited) {
      TFormShowFile2* editor = FormShowFile2;
      // The file may have been closed while the zoom editor was open; the edited text is then
      // dropped.
      if (!editor || OpenFileCount == 0) return;
      TStrucRec& rec = StrucRec;
      std::string body;
      // Counting starts at 1 because text without a break is still one line: "a", CR LF, "b" gives
      // 2. The count later tells the undo record how many lines replaced the old one.
      std::int64_t lines = 1;
      const std::string end = EditorLineEnd(rec);
      for (size_t i = 0; i < edited.size(); ++i) {
        // Each CR LF pair becomes the line ending of the open file, and the extra step of i skips
        // its second character. A single CR or LF is copied as it is and not counted. At the last
        // character compare sees only one character, so it cannot match or run past the end.
        if (edited.compare(i, 2, "\r\n") == 0) {
          body += end;
          ++lines;
          ++i;
        } else {
          body += edited[i];
        }
      }
      // The line goes and the edited text takes its place as one entry of the undo history.
      const std::string old = GetLineTextChain(rec, line, false);
      // The old text was read above, before this deletion, because the undo record below needs it.
      DeleteTextRange(rec, line, 0, line, 0);
      InsertTextAt(rec, line, false, body);
      RecordLinesEdit(rec, old, line, lines, true);
      rec.Modified = true;
      rec.PagesReady = false;
      editor->RefreshEditorCaption();
      editor->ShowHistoryActions();
    });
  };
  SpecZoomFormulaLine = ShowZoomedFormulaLine;
  SpecParamsZoomEditor = [](const std::string& target, QComboBox* box) {
    // The box is held by pointer until the edited text comes back, so it must still exist at that
    // moment.
    ShowScaleEditFor(target, FromQt(box->currentText()),
                     [box](const std::string& text) { box->setEditText(ToQt(text)); });
  };
  // Windows of the special set that the editor closes for good when it closes.
  const auto before = CloseSpecialSetWindows;
  // The editor's close asks about a changed archive list before anything goes.
  SpecialSetWindowsMayClose = [] { return !FormMathFormulEdit || FormMathFormulEdit->AskAboutChangedArchive(); };
  // Any handler registered earlier runs first. Each window is tested because it may never have
  // been opened.
  CloseSpecialSetWindows = [before] {
    if (before) before();
    // This does not repeat a question already answered in SpecialSetWindowsMayClose: the answer
    // has either cleared the change mark or been noted in letGo_.
    if (FormMathFormulEdit) FormMathFormulEdit->FormClose(mrAbort);
    if (FormSpecSetScaleEdit) FormSpecSetScaleEdit->done(mrAbort);
    if (FormSpecSetScaleRect) FormSpecSetScaleRect->done(mrAbort);
  };
}
