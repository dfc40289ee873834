/*
 * Shows the cells of the archive in a table where they can be edited, loaded and saved. The edits
 * go into grid_, a working copy that ShowGrid paints. The archive itself is changed by a load, by
 * "Yes" to the closing question, or by an edit action whose command is recorded into a script.
 * ArchiveEdited tells that the grid may hold something the archive does not. The commands for a
 * single cell take its number from edNumRow, not from the table's selection. done asks about a
 * changed grid and then frees the window, so each opening starts with a new one.
 */
#include "pageblock/FormUpdateArch.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cerrno>

#include "foundation/ArchiveFile.h"
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/HelpViewer.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowScale.h"
#include "pageblock/ScriptWriter.h"

// Set by GetFormUpdateArch and cleared by done, before the window is really deleted.
TFormUpdateArch* FormUpdateArch = nullptr;

namespace {

const char* const kNoNumber = "Не задан номер ячейки архива";
const char* const kCrLf = "\r\n";

// "Yes" is the preset answer; whatever else comes back, a closed box included, counts as a
// refusal.
bool AskYes(const std::string& text) {
  return Ui().Ask(text, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes;
}

}  // namespace

TFormUpdateArch::TFormUpdateArch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormUpdateArch"));
  setWindowTitle(ToQt("Просмотр и редактирование общего архива"));
  setSizeGripEnabled(true);

  mnArch = new QMenuBar(this);
  mnArch->setObjectName(QStringLiteral("mnArch"));
  // The new action is handed back through the reference, so the table below can fill the window's
  // members by their addresses.
  auto item = [this](QMenu* menu, QAction*& action, const char* name, const char* text) {
    action = menu->addAction(ToQt(text));
    action->setObjectName(QString::fromLatin1(name));
  };
  hmOpt1 = mnArch->addMenu(ToQt("&Файл"));
  hmOpt1->setObjectName(QStringLiteral("hmOpt1"));
  struct FileItem {
    QAction** action;
    const char* name;
    const char* text;
    void (TFormUpdateArch::*op)(int);
    int kind;
  };
  // Each row joins a member to fill with the operation and the kind of target it runs with. The
  // rows go in threes, one operation with file, list and clipboard, and the separators rely on
  // that order.
  const FileItem files[] = {
      {&hmOpt1_1, "hmOpt1_1", "Загрузить архив из файла", &TFormUpdateArch::LoadArchive, ArchiveFileTarget},
      {&hmOpt1_5, "hmOpt1_5", "Загрузить архив из файла списка", &TFormUpdateArch::LoadArchive, ArchiveListTarget},
      {&hmOpt1_9, "hmOpt1_9", "Загрузить архив из буфера", &TFormUpdateArch::LoadArchive, ArchiveClipboardTarget},
      {&hmOpt1_2, "hmOpt1_2", "Сохранить архив в файле", &TFormUpdateArch::SaveArchive, ArchiveFileTarget},
      {&hmOpt1_6, "hmOpt1_6", "Сохранить архив в файле списка", &TFormUpdateArch::SaveArchive, ArchiveListTarget},
      {&hmOpt1_10, "hmOpt1_10", "Сохранить архив в буфере", &TFormUpdateArch::SaveArchive, ArchiveClipboardTarget},
      {&hmOpt1_3, "hmOpt1_3", "Загрузить ячейку архива из файла", &TFormUpdateArch::LoadArchiveCell, ArchiveFileTarget},
      {&hmOpt1_7, "hmOpt1_7", "Загрузить ячейку архива из файла списка", &TFormUpdateArch::LoadArchiveCell,
       ArchiveListTarget},
      {&hmOpt1_11, "hmOpt1_11", "Загрузить ячейку архива из буфера", &TFormUpdateArch::LoadArchiveCell,
       ArchiveClipboardTarget},
      {&hmOpt1_4, "hmOpt1_4", "Сохранить ячейку архива в файле", &TFormUpdateArch::SaveArchiveCell, ArchiveFileTarget},
      {&hmOpt1_8, "hmOpt1_8", "Сохранить ячейку архива в файле списка", &TFormUpdateArch::SaveArchiveCell,
       ArchiveListTarget},
      {&hmOpt1_12, "hmOpt1_12", "Сохранить ячейку архива в буфере", &TFormUpdateArch::SaveArchiveCell,
       ArchiveClipboardTarget},
  };
  for (size_t i = 0; i < std::size(files); ++i) {
    const FileItem& f = files[i];
    // Falls before rows 3, 6 and 9, which parts loading the archive, saving it, loading a cell and
    // saving a cell.
    if (i > 0 && i % 3 == 0) hmOpt1->addSeparator();
    item(hmOpt1, *f.action, f.name, f.text);
    // op and kind are copied into the lambda, because the files array is gone when the constructor
    // returns.
    connect(*f.action, &QAction::triggered, this, [this, op = f.op, kind = f.kind] { (this->*op)(kind); });
  }

  // The actions, and the menu items that run the same handlers.
  auto action = [this](QAction*& a, const char* name, const char* text, void (TFormUpdateArch::*slot)()) {
    a = new QAction(ToQt(TranslateStr(text)), this);
    a->setObjectName(QString::fromLatin1(name));
    addAction(a);
    connect(a, &QAction::triggered, this, slot);
  };
  action(ActClearArch, "ActClearArch", "Полная чистка архива", &TFormUpdateArch::ActClearArchExecute);
  action(ActClearItem, "ActClearItem", "Очистить ячейку архива", &TFormUpdateArch::ActClearItemExecute);
  action(ActAddItem, "ActAddItem", "Добавить ячейку архива", &TFormUpdateArch::ActAddItemExecute);
  action(ActInsItem, "ActInsItem", "Вставить ячейку архива", &TFormUpdateArch::ActInsItemExecute);
  action(ActDelItem, "ActDelItem", "Удалить ячейку архива", &TFormUpdateArch::ActDelItemExecute);
  hmOpt2 = mnArch->addMenu(ToQt("П&равка"));
  hmOpt2->setObjectName(QStringLiteral("hmOpt2"));
  struct EditItem {
    QAction** item;
    const char* name;
    const char* text;
    QAction* action;
  };
  for (const EditItem& e : {EditItem{&hmOpt2_1, "hmOpt2_1", "Очистить архив", ActClearArch},
                            EditItem{&hmOpt2_2, "hmOpt2_2", "Очистить ячейку архива", ActClearItem},
                            EditItem{&hmOpt_3, "hmOpt_3", "Добавить ячейку архива", ActAddItem},
                            EditItem{&hmOpt2_4, "hmOpt2_4", "Вставить ячейку архива", ActInsItem},
                            EditItem{&hmOpt2_5, "hmOpt2_5", "Удалить ячейку архива", ActDelItem}}) {
    item(hmOpt2, *e.item, e.name, e.text);
    // The menu item only triggers the action, so both ways run the same slot.
    connect(*e.item, &QAction::triggered, e.action, &QAction::trigger);
  }
  hmOpt3 = mnArch->addMenu(ToQt("Помо&щь"));
  hmOpt3->setObjectName(QStringLiteral("hmOpt3"));
  item(hmOpt3, hmOpt3_1, "hmOpt3_1", "Общий архив");
  connect(hmOpt3_1, &QAction::triggered, this, [] { ShowHelp(); });

  // With the built-in headers hidden, row 0 carries the headings and column 0 the numbers. Table
  // row r is therefore archive cell r, with no shift between them.
  sgUpdateArch = new QTableWidget(2, 2, this);
  sgUpdateArch->setObjectName(QStringLiteral("sgUpdateArch"));
  sgUpdateArch->horizontalHeader()->hide();
  sgUpdateArch->verticalHeader()->hide();
  sgUpdateArch->setSelectionMode(QAbstractItemView::SingleSelection);
  sgUpdateArch->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Cells are edited through "Редактировать ячейку архива", which keeps their line breaks.
  sgUpdateArch->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgUpdateArch->setColumnWidth(0, 48);
  // The filter catches Enter, Alt+Ins and Alt+Del here before the table handles them; on the
  // number box below it catches the double click.
  sgUpdateArch->installEventFilter(this);
  sgUpdateArch->setContextMenuPolicy(Qt::CustomContextMenu);
  edNumRow = new QLineEdit(this);
  edNumRow->setObjectName(QStringLiteral("edNumRow"));
  edNumRow->setFixedWidth(60);
  edNumRow->installEventFilter(this);
  edNumRow->setContextMenuPolicy(Qt::CustomContextMenu);
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));

  pmArchMenu = new QMenu(this);
  pmArchMenu->setObjectName(QStringLiteral("pmArchMenu"));
  item(pmArchMenu, pmArch, "pmArch", "Редактировать ячейку архива");
  connect(pmArch, &QAction::triggered, this, &TFormUpdateArch::pmArchClick);
  for (QWidget* w : {static_cast<QWidget*>(sgUpdateArch), static_cast<QWidget*>(edNumRow)})
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& p) { pmArchMenu->popup(w->mapToGlobal(p)); });
  connect(sgUpdateArch, &QTableWidget::cellClicked, this, [this](int row, int) {
    // Row 0 is the heading and has no cell number.
    if (row >= 1) SetNumber(row);
  });

  auto* number = new QHBoxLayout;
  number->addWidget(new QLabel(ToQt(TranslateStr("Номер ячейки архива:")), this));
  number->addWidget(new QLabel(QStringLiteral("{{"), this));
  number->addWidget(edNumRow);
  number->addWidget(new QLabel(QStringLiteral("}}"), this));
  number->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(mnArch);
  layout->addLayout(number);
  layout->addWidget(sgUpdateArch, 1);
  layout->addWidget(sbMesg);
  resize(640, 420);
  if (ScaleWindows) {
    ScaleForm(this, ScaleLarge);
    // Widens the columns by 6/5 in whole numbers, the + 2 rounding to the nearest: 48 gives 290 /
    // 5 = 58, where the exact value is 57.6.
    for (int c = 0; c < 2; ++c)
      sgUpdateArch->setColumnWidth(c, (sgUpdateArch->columnWidth(c) * 6 + 2) / 5);
  }
  // The archive replayed by a script while the window is open.
  ArchiveReplayed = [this] {
    grid_.Fill(ArchiveCellTexts());
    ShowGrid();
  };
  grid_.Fill(ArchiveCellTexts());
  ShowGrid();
  InstallLayoutKeys(this);
  // The program's end asks the window's question about a changed grid, or keeps the grid.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return ArchiveEdited && !letGo_.Holds(ArchiveFileText(grid_.Cells())); },
      [this] { return AskToKeepArchive(); },
      [this] {
        // One copy of the cells serves both the writing and the check of the written bytes, so the
        // two compare the same state.
        const std::vector<std::string> cells = grid_.Cells();
        KeepInRecoveryFile(
            TranslateStr("Измененный архив"),
            [&cells](std::string& kept, std::string& why) {
              kept = RecoveryFileFor(ProgramFile(TranslateStr("Архив") + ".txt"));
              if (SaveArchiveFile(kept, cells)) return true;
              // errno is read straight after the failed save, since a later library call may
              // overwrite it.
              why = SaveErrorText(errno);
              return false;
            },
            [&cells](const std::string& kept) { return FileHoldsBytes(kept, ArchiveFileText(cells)); },
            std::nullopt);
      }});
}

TFormUpdateArch::~TFormUpdateArch() {
  if (FormUpdateArch == this) FormUpdateArch = nullptr;
  // The callback holds this window's address; left in place, the next replay would call into a
  // deleted object.
  ArchiveReplayed = nullptr;
}

// Gives 0 for whatever is not a usable number, which the callers take as "none". Six digits at
// most are accepted: " 12 " gives 12, while "0" and "1234567" give 0. The limit also bounds how
// many rows EnsureRows can be asked for.
int TFormUpdateArch::CellNumber() const {
  int n = 0;
  const std::string t = Trim(FromQt(edNumRow->text()));
  return IsDigits(t) && t.size() <= 6 && ParseIntText(t, n) && n >= 1 ? n : 0;
}

// Zero or less empties the box, so CellNumber then answers 0.
void TFormUpdateArch::SetNumber(int n) { edNumRow->setText(n > 0 ? QString::number(n) : QString()); }

void TFormUpdateArch::Status(const std::string& text) { sbMesg->showMessage(ToQt(text)); }

// Rewrites the whole table from grid_, one row more than the grid for the heading. Call it after a
// change of grid_; nothing else brings the cells' texts to the screen.
void TFormUpdateArch::ShowGrid() {
  // Read before setRowCount, which can move the current cell when rows go. With nothing current Qt
  // gives -1, and row 1 is taken.
  const int row = std::max(sgUpdateArch->currentRow(), 1);
  sgUpdateArch->setRowCount(grid_.RowCount() + 1);
  auto set = [this](int r, int c, const std::string& text) {
    QTableWidgetItem* it = sgUpdateArch->item(r, c);
    // An item is made once and reused on later calls; the table owns it and deletes it with its
    // row.
    if (!it) sgUpdateArch->setItem(r, c, it = new QTableWidgetItem);
    it->setText(ToQt(text));
  };
  set(0, 0, "{{N}}");
  set(0, 1, "СОДЕРЖИМОЕ ЯЧЕЙКИ АРХИВА");
  for (int r = 1; r <= grid_.RowCount(); ++r) {
    set(r, 0, std::to_string(r));
    set(r, 1, grid_.Row(r));
  }
  // Keeps the user's place as far as the grid allows: if row 7 was current and 5 rows are left,
  // row 5 becomes current.
  sgUpdateArch->setCurrentCell(std::min(row, grid_.RowCount()), 1);
}

void TFormUpdateArch::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  grid_.Fill(ArchiveCellTexts());
  ShowGrid();
  Status(TranslateStr("Доступ к архивной ячейке - через контекстное меню"));
}

void TFormUpdateArch::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Gives the text column what the number column and a margin of 32 leave: a width of 640 with a
  // first column of 48 gives 560. It never goes below 40.
  sgUpdateArch->setColumnWidth(1, std::max(width() - sgUpdateArch->columnWidth(0) - 32, 40));
}

void TFormUpdateArch::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // With the English interface the form is translated each time the window becomes the active one.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

// True means that there is no number and the user has been told, so the caller only has to return.
bool TFormUpdateArch::NoNumber() {
  if (CellNumber() > 0) return false;
  ShowMsg(TranslateStr(kNoNumber), 1);
  return true;
}

// ---- Grid keys and the edit actions ----

bool TFormUpdateArch::eventFilter(QObject* watched, QEvent* event) {
  // The double click is consumed even without a valid number, so the line edit never gets it to
  // select a word.
  if (watched == edNumRow && event->type() == QEvent::MouseButtonDblClick) {
    // The row of the number is shown and chosen.
    if (const int n = CellNumber()) {
      // A number past the last row needs its rows in grid_ first; only then does ShowGrid make the
      // table row that setCurrentCell goes to.
      grid_.EnsureRows(n);
      ShowGrid();
      sgUpdateArch->setCurrentCell(n, 1);
      sgUpdateArch->setFocus();
    }
    return true;
  }
  if (watched == sgUpdateArch && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys of the numeric keypad carry KeypadModifier. With it masked out, the keypad's Enter, Ins
    // and Del match like the main ones.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
    const bool altIns = key->key() == Qt::Key_Insert && mods == Qt::AltModifier;
    const bool altDel = key->key() == Qt::Key_Delete && mods == Qt::AltModifier;
    // Other keys, such as the arrows, go on to the table.
    if (!enter && !altIns && !altDel) return QDialog::eventFilter(watched, event);
    const int n = CellNumber();
    // Without a number the key is swallowed silently, where the menu actions show a message.
    if (n == 0) return true;
    if (enter) grid_.Enter(n);
    if (altIns) grid_.Insert(n);
    // The box receives the number that Delete returns, so pressing the key again works on that
    // cell.
    if (altDel) SetNumber(grid_.Delete(n));
    // The keys change the grid alone and record no script command; their change waits for the
    // question at the close.
    ArchiveEdited = true;
    ShowGrid();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The common end of the edit actions, called when grid_ is already changed. Without recording, or
// when the command is not recorded, the change stays in the grid until the close. Once recorded,
// it is made in the archive too, and the flag is worked out anew: if Alt+Del had changed the grid
// before, clearing cell 5 with recording on leaves the flag true, because the earlier change is
// still missing from the archive.
void TFormUpdateArch::Edited(const std::string& command, const std::function<void()>& applyToArchive) {
  ArchiveEdited = true;
  ShowGrid();
  if (!ScriptRecording || !RecordArchiveCommand(command)) return;
  applyToArchive();
  // What the grid holds beyond this change still waits for the close.
  ArchiveEdited = grid_.Cells() != ArchiveCellTexts();
}

void TFormUpdateArch::ActClearArchExecute() {
  grid_.Clear();
  // No cell is left for the old number to point at, so the box is emptied.
  SetNumber(0);
  Edited(">ОЧИСТИТЬ АРХИВ", [] { ArchiveCells.Clear(); });
}

void TFormUpdateArch::ActClearItemExecute() {
  // Leaves before anything is touched, so neither the grid nor the script sees a command without a
  // number.
  if (NoNumber()) return;
  const int n = CellNumber();
  grid_.SetRow(n, std::string());
  Edited(">ОЧИСТИТЬ ЯЧЕЙКУ АРХИВА: " + std::to_string(n), [n] { ClearArchiveCell(n); });
}

void TFormUpdateArch::ActAddItemExecute() {
  // Adding needs no number from the user: an empty or unusable one becomes 1 here, instead of the
  // message NoNumber would show.
  if (CellNumber() == 0) SetNumber(1);
  grid_.Enter(CellNumber());
  Edited(">ДОБАВИТЬ ЯЧЕЙКУ В АРХИВ", [] { ArchiveCells.Add(""); });
}

void TFormUpdateArch::ActInsItemExecute() {
  if (NoNumber()) return;
  const int n = CellNumber();
  if (n > grid_.RowCount()) return;  // as Alt+Ins: nothing beyond the grid
  // n was read once above, so the grid, the command text and the archive all get the same cell.
  grid_.Insert(n);
  Edited(">ВСТАВИТЬ ЯЧЕЙКУ В АРХИВ: " + std::to_string(n), [n] { InsertArchiveCell(n); });
}

void TFormUpdateArch::ActDelItemExecute() {
  if (NoNumber()) return;
  const int n = CellNumber();
  if (n > grid_.RowCount()) return;  // as Alt+Del: nothing beyond the grid
  // The box changes here, which is why n is taken beforehand: the command and the archive must
  // name the deleted cell, not the one the box shows afterwards.
  SetNumber(grid_.Delete(n));
  Edited(">УДАЛИТЬ ЯЧЕЙКУ ИЗ АРХИВА: " + std::to_string(n), [n] { DeleteArchiveCell(n); });
}

// Edits one cell as separate lines in the text viewer and writes it back only after "Yes".
void TFormUpdateArch::pmArchClick() {
  if (NoNumber()) return;
  const int n = CellNumber();
  // Makes the cell exist, so a number past the last row opens as a cell of the grid.
  grid_.EnsureRows(n);
  ShowGrid();
  const std::string caption = TranslateStr("Архивная ячейка N ") + std::to_string(n);
  const std::vector<std::string> lines = SplitLinesAt(grid_.Row(n), "\r\n");
  // lines stays as the cell was, for the comparison; edited carries the typed text from one round
  // to the next.
  std::vector<std::string> edited = lines;
  // An unchanged text or "No" returns with the cell's text as it was, "Yes" leaves the loop to
  // store it, and "Cancel" starts another round with the typed text.
  for (;;) {
    TFormShowFile1* viewer = GetShowFile1Form();
    viewer->setWindowTitle(ToQt(caption));
    viewer->SetLines(edited);
    viewer->exec();
    // The lines are taken before the viewer is ended with mrAbort; the next round asks
    // GetShowFile1Form for the viewer again.
    edited = viewer->Lines();
    viewer->done(mrAbort);
    if (edited == lines) return;
    // "Отмена" (and Esc) gives the cell back to the viewer as it was typed.
    const UiAnswer a = Ui().Ask(TranslateStr("Архивная ячейка была изменена.") + kCrLf + TranslateStr("Сохранить изменения?"),
                                "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::No) return;
    if (a == UiAnswer::Yes) break;
  }
  std::string text;
  // The reverse of the split above: "a" and "b" become "a\r\nb", with no break after the last
  // line.
  for (size_t i = 0; i < edited.size(); ++i) text += (i ? kCrLf : "") + edited[i];
  grid_.SetRow(n, text);
  // A script command takes one line, so the breaks are encoded in the recorded text, while the
  // archive receives the text with its real breaks.
  Edited(">ОТРЕДАКТИРОВАТЬ ЯЧЕЙКУ АРХИВА: " + std::to_string(n) + "," + EncodeLineBreaks(text, 0),
         [n, text] { SetArchiveCell(n, text); });
}

// ---- Loading and saving ----

bool TFormUpdateArch::ChooseTarget(int kind, bool save, TArchiveTarget& t) {
  // Starts from an empty target and fills it by kind: the clipboard's file at once, the file of a
  // chosen list row, or a file from the open or save dialog. False means there is no target, and
  // the callers then stop before reading or writing.
  t = TArchiveTarget{};
  t.Kind = kind;
  if (kind == ArchiveClipboardTarget) {
    t.File = ArchiveClipboardFile();
    return true;
  }
  if (kind == ArchiveListTarget) {
    // ChooseArchiveListRow may be unset; that counts as no choice, and calling it unchecked would
    // fail.
    if (!ChooseArchiveListRow || !ChooseArchiveListRow(t.Side, t.Row)) return false;
    if (!ArchiveListFile(t.Side, t.Row, t.File)) {
      // The message names the place that has no file: side 0 and row 5 give "LeftList,5".
      ShowMsg(TranslateStr("Не задан файл архива") + kCrLf + std::string(t.Side == 0 ? "LeftList," : "RightList,") +
                  std::to_string(t.Row),
              2);
      return false;
    }
    return true;
  }
  const std::string filter = TranslateStr("Все файлы (*.*)|*.*");
  return save ? Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), filter, t.File)
              : Ui().ChooseOpenFile(TranslateStr("Выбор файла для чтения"), filter, t.File);
}

// The target is chosen, the question asked, the grid written, and only a successful write is
// recorded and reported. ArchiveEdited stays as it is: a saved file does not bring the changes
// into the archive, so the close still asks.
void TFormUpdateArch::SaveArchive(int kind) {
  TArchiveTarget t;
  if (!ChooseTarget(kind, true, t)) return;
  const std::string question = kind == ArchiveClipboardTarget
                                   ? TranslateStr("Сохранить архив в буфере?")
                                   : TranslateStr("Сохранить архив в файле") + kCrLf + t.File + " ?";
  if (!AskYes(question)) return;
  // The grid is the source: cells changed in it are saved before they reach the archive.
  if (!WriteArchiveTarget(t, grid_.Cells())) return;
  // The save is already done, so whether the command could be recorded makes no difference here.
  if (ScriptRecording) (void)RecordArchiveCommand(">СОХРАНИТЬ АРХИВ: " + ArchiveTargetText(t));
  Status(ArchiveSavedText(t));
}

void TFormUpdateArch::LoadArchive(int kind) {
  TArchiveTarget t;
  std::vector<std::string> cells;
  // The target is read only after it was chosen. If either step fails, the archive and the grid
  // are still as they were.
  if (!ChooseTarget(kind, false, t) || !ReadArchiveTarget(t, cells)) return;
  SetArchiveCellTexts(cells);
  grid_.Fill(cells);
  // The archive and the grid have just received the same cells, so nothing is left to ask about.
  ArchiveEdited = false;
  ShowGrid();
  if (ScriptRecording) (void)RecordArchiveCommand(">ЗАГРУЗИТЬ АРХИВ: " + ArchiveTargetText(t));
  Status(ArchiveLoadedText(t));
}

void TFormUpdateArch::SaveArchiveCell(int kind) {
  if (NoNumber()) return;
  const int n = CellNumber();
  TArchiveTarget t;
  if (!ChooseTarget(kind, true, t)) return;
  const std::string head = TranslateStr("Сохранить архивную ячеку N ") + std::to_string(n) + kCrLf;
  const std::string question = kind == ArchiveClipboardTarget ? head + TranslateStr(" в буфере?")
                                                              : head + TranslateStr(" в файле") + kCrLf + t.File + " ?";
  if (!AskYes(question)) return;
  // A number past the last row saves an empty text: cell 9 of a grid with 5 rows is written as an
  // empty cell.
  if (!WriteArchiveCellTarget(t, n <= grid_.RowCount() ? grid_.Row(n) : std::string())) return;
  if (ScriptRecording)
    (void)RecordArchiveCommand(">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА: " + ArchiveTargetText(t) + "," + std::to_string(n));
  Status(ArchiveCellSavedText(t, n));
}

void TFormUpdateArch::LoadArchiveCell(int kind) {
  if (NoNumber()) return;
  const int n = CellNumber();
  TArchiveTarget t;
  std::string text;
  if (!ChooseTarget(kind, false, t) || !ReadArchiveCellTarget(t, text)) return;
  // The cell goes into the grid and the archive alike, so ArchiveEdited needs no change: it goes
  // on speaking for the other cells.
  grid_.SetRow(n, text);
  SetArchiveCell(n, text);
  ShowGrid();
  if (ScriptRecording)
    (void)RecordArchiveCommand(">ЗАГРУЗИТЬ ЯЧЕЙКУ АРХИВА: " + ArchiveTargetText(t) + "," + std::to_string(n));
  Status(ArchiveCellLoadedText(t, n));
}

// ---- Closing ----

bool TFormUpdateArch::AskToKeepArchive() {
  // True lets the close go on. The text given up with "No" during the program's end is compared
  // with the present grid, so the same grid is not asked about twice, but one changed since then
  // is.
  if (!ArchiveEdited || letGo_.Holds(ArchiveFileText(grid_.Cells()))) return true;
  // Esc is "Отмена": the window stays with the grid as it is.
  const UiAnswer a = Ui().Ask(TranslateStr("Архив был изменен.") + kCrLf + TranslateStr("Сохранить изменения?"), "Korvix",
                              BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
  if (a == UiAnswer::Cancel) return false;
  // The archive becomes what the grid shows: rows deleted in the grid are gone from it too.
  if (a == UiAnswer::Yes) SetArchiveCellTexts(grid_.Cells());
  if (a == UiAnswer::No && AskingAtProgramEnd()) {
    // For the rest of this end only, the grid staying as it is.
    letGo_.Note(ArchiveFileText(grid_.Cells()));
    return true;
  }
  // Reached after "Yes", when the archive equals the grid, or after "No" in an ordinary close,
  // when the changes are dropped with the window.
  ArchiveEdited = false;
  return true;
}

void TFormUpdateArch::done(int result) {
  // The question below runs its own event loop, in which a second close can arrive; closing_ keeps
  // it from asking again.
  if (closing_) return;
  closing_ = true;
  if (!AskToKeepArchive()) {
    // The window stays open, so the next close must be able to ask. After an agreed close the flag
    // stays set, as the window is about to go.
    closing_ = false;
    return;
  }
  QDialog::done(result);
  // deleteLater waits for the event loop. With the pointer cleared now, GetFormUpdateArch makes a
  // new window meanwhile instead of handing out the one that is going.
  if (FormUpdateArch == this) FormUpdateArch = nullptr;
  deleteLater();
}

// The window gets no parent; done is what frees it, so a caller should not keep the pointer past
// the close.
TFormUpdateArch* GetFormUpdateArch() {
  if (!FormUpdateArch) FormUpdateArch = new TFormUpdateArch;
  return FormUpdateArch;
}

void ShowArchiveWindow() {
  // The flag is shared and outlives the window. A new window fills its grid from the archive, so
  // it starts with nothing changed.
  ArchiveEdited = false;
  GetFormUpdateArch()->exec();
}
