#include "compare/FormUpdateFile2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "compare/EditorSearch.h"
#include "compare/FormCompareMenus.h"
#include "compare/FormMatchFileEdit.h"
#include "context/ContextTableFile.h"
#include "editor/FormShowFile2.h"
#include "foundation/ControlKeys.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/HelpViewer.h"
#include "foundation/InputHelpers.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/TypingGrid.h"
#include "foundation/UiPort.h"
#include "foundation/StartState.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"
#include "pageblock/FormDataBase.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/PageCommands.h"
#include "pageblock/PageRun.h"

TFormUpdateFile2* FormUpdateFile2 = nullptr;

namespace {

// ---- The tables as typed work ----

// A table's typed cells (search, replacement, name) row by row, the empty rows at its end left out.
using TQueryCells = std::vector<std::array<std::string, 3>>;
TQueryCells TypedCells(const ContextTable& table) {
  TQueryCells cells;
  for (const ContextRow& r : table.Rows) cells.push_back({r.Search, r.Replace, r.Name});
  while (!cells.empty() && cells.back() == std::array<std::string, 3>{}) cells.pop_back();
  return cells;
}

// Per page: what its query file (or the database) holds since it was loaded or saved, and what the
// user let go at the end of the program at hand.
TQueryCells InQueryFile[2];
TLetGoInThisEnd LetGo[2];
const TStartStateRestore kRestore([] {
  for (int page = 0; page < 2; ++page) InQueryFile[page].clear(), LetGo[page].Forget();
});

std::string CellsText(const TQueryCells& cells) {
  std::string text;
  for (const auto& row : cells) text += row[0] + '\0' + row[1] + '\0' + row[2] + '\n';
  return text;
}

const char* const kPageNames[2] = {"Поиск", "Замена"};

// The page's table as it stands: in the window while it exists, else as its last close left it.
ContextTable PageTable(int page) { return FormUpdateFile2 ? FormUpdateFile2->Table(page) : SearchPages[page].Table; }

// A table kept nowhere: typed, not as its query file holds it. Only one longer than the few rows
// a search is typed again with is asked about at the end (one search word asked about at every
// end of the program would be a question nobody needs); at a signal, any typed row is kept.
bool KeptNowhere(int page) {
  const TQueryCells typed = TypedCells(PageTable(page));
  return !typed.empty() && typed != InQueryFile[page];
}
bool AskedAbout(int page) { return KeptNowhere(page) && TypedCells(PageTable(page)).size() > 3; }
bool HoldsUnsavedTable(int page) { return AskedAbout(page) && !LetGo[page].Holds(CellsText(TypedCells(PageTable(page)))); }

std::string TableWhat(int page) {
  return TranslateStr("Таблица контекстов Редактора файлов") + " (\"" + TranslateStr(kPageNames[page]) + "\")";
}

// The question at the program's end: "Да" saves the table in the query file chosen in the file
// dialog, "Нет" lets it go, "Отмена" (a dialog left, a save that failed) keeps the program.
bool AskAboutUnsavedTables() {
  for (int page : {1, 0}) {
    if (!HoldsUnsavedTable(page)) continue;
    if (FormShowFile2 && FormShowFile2->isVisible()) ShowInFront(FormShowFile2);
    const UiAnswer a = Ui().Ask(TableWhat(page) + " " + TranslateStr("не сохранена в файле запроса.") + "\r\n" +
                                    TranslateStr("Сохранить запрос в файле?"),
                                "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::Cancel) return false;
    const ContextTable table = PageTable(page);
    if (a == UiAnswer::No) {
      LetGo[page].Note(CellsText(TypedCells(table)));
      continue;
    }
    std::string file = ProgramDir();
    if (!Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr("Все файлы (*.*)|*.*"), file) ||
        Trim(file).empty())
      return false;
    const ContextStatus status = SaveContextTable(table, file, false);
    if (!status.Ok()) {
      ReportContextStatus(status);
      return false;
    }
    InQueryFile[page] = TypedCells(table);
  }
  return true;
}

// At a signal: each such table in a recovery query file of the program folder, named on the
// console and offered at the next start.
void KeepUnsavedTables() {
  for (int page : {0, 1}) {
    if (!KeptNowhere(page)) continue;
    const std::string what = TableWhat(page);
    const ContextTable table = PageTable(page);
    KeepInRecoveryFile(
        what,
        [&table](std::string& kept, std::string& why) {
          kept = RecoveryFileFor(ProgramFile(TranslateStr("Таблица контекстов Редактора файлов") + ".tab"));
          const ContextStatus status = SaveContextTable(table, kept, false);
          why = status.Ok() ? std::string() : status.Text();
          return status.Ok();
        },
        [&table](const std::string& kept) { return FileHoldsContextTable(kept, table, false); },
        TRecoveryOffer{TRecovered::Work, what});
  }
}

// The tables outlive the window (its Abort frees it, they stay for the next one), so their entry
// stays when it goes; it is made anew with each window, which the end asks about in its turn
// among the windows opened before and after it.
void WatchUnsavedTables() {
  static std::unique_ptr<TUnsavedWorkEntry> entry;
  entry.reset();
  entry = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      nullptr, [] { return KeptNowhere(0) || KeptNowhere(1); },
      [] { return AskAboutUnsavedTables(); },
      [] { KeepUnsavedTables(); }});
}

const char* const kSection = "UpdateFile2";
constexpr int kFixedQueries = 3;
constexpr int kHistoryMax = 16;
const char* const kFixedItems[kFixedQueries] = {"Выбор в диалоге (DblClick)", "Системный файл", "База данных"};
const char* const kDirections[] = {"Вперед от курсора", "Назад от курсора", "От начала файла", "От конца файла", " "};
// Column widths of the two tables.
const int kWidths[2][4] = {{22, 137, 131, 123}, {22, 129, 141, 121}};
// Where the line editor rests while no cell is edited.
constexpr int kRestLeft = 310, kRestTop = 146;

std::string Tr(const char* text) { return TranslateStr(text); }
std::string Text(const QComboBox* box) { return FromQt(box->currentText()); }

std::string QueryKey(int page, int item) {
  char key[24];
  std::snprintf(key, sizeof key, "Query_%d%.2d", page, item);
  return key;
}

int HistoryLast() { return std::min(HistorySize, kHistoryMax); }

QTableWidgetItem* Cell(QTableWidget* grid, int row, int col) {
  QTableWidgetItem* item = grid->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, col, item);
  }
  return item;
}

// The editor window, when it is there.
TFormShowFile2* Editor() { return FormShowFile2; }

void RedrawEditor() {
  if (TFormShowFile2* ed = Editor()) {
    ed->DrawView();
    ed->ShowEditStatus();
  }
}

int EditorPanelWidth() {
  TFormShowFile2* ed = Editor();
  return ed && ed->Panel2 ? ed->Panel2->width() : 800;
}

// The editor after a found context (its size shown) or a replacement: drawn, focused.
void ShowInEditor(bool found) {
  TFormShowFile2* ed = Editor();
  if (!ed) return;
  ed->DrawView();
  ed->ShowEditStatus();
  // A replacement run is one entry of the undo history.
  ed->ShowHistoryActions();
  if (found && StrucRec.ViewMode <= 1) ed->PaintSelection(true);
  ed->activateWindow();
  ed->setFocus();
}

}  // namespace

TFormUpdateFile2::TFormUpdateFile2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormUpdateFile2"));
  setWindowTitle(ToQt("Редактор файлов: контекстный поиск и замена"));
  pcUpdate = new QTabWidget(this);
  pcUpdate->setObjectName(QStringLiteral("pcUpdate"));
  const char* const captions[2] = {"Поиск", "Замена"};
  for (int page = 0; page < 2; ++page) {
    auto* sheet = new QWidget(pcUpdate);
    sheet->setObjectName(QString::fromLatin1(page == 0 ? "tsSearch" : "tsReplace"));
    BuildPage(page, sheet);
    pcUpdate->addTab(sheet, ToQt(captions[page]));
  }
  connect(pcUpdate, &QTabWidget::currentChanged, this, [this] { pcUpdateChange(); });

  bbBegin = new QPushButton(ToQt("Начать"), this);
  bbBegin->setObjectName(QStringLiteral("bbBegin"));
  bbNext = new QPushButton(ToQt("Дальше"), this);
  bbNext->setObjectName(QStringLiteral("bbNext"));
  bbCancel = new QPushButton(ToQt("Выйти"), this);
  bbCancel->setObjectName(QStringLiteral("bbCancel"));
  for (QPushButton* b : {bbBegin, bbNext, bbCancel}) b->setAutoDefault(false);
  connect(bbBegin, &QPushButton::clicked, this, &TFormUpdateFile2::bbBeginClick);
  connect(bbNext, &QPushButton::clicked, this, &TFormUpdateFile2::bbNextClick);
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  gbHelp = new QGroupBox(ToQt(" Описание спецсимволов в контекстах "), this);
  gbHelp->setObjectName(QStringLiteral("gbHelp"));
  bbSHelp = new QPushButton(ToQt("Для поиска"), gbHelp);
  bbSHelp->setObjectName(QStringLiteral("bbSHelp"));
  bbRHelp = new QPushButton(ToQt("Для замены"), gbHelp);
  bbRHelp->setObjectName(QStringLiteral("bbRHelp"));
  for (QPushButton* b : {bbSHelp, bbRHelp}) b->setAutoDefault(false);
  connect(bbSHelp, &QPushButton::clicked, this, &TFormUpdateFile2::bbSHelpClick);
  connect(bbRHelp, &QPushButton::clicked, this, &TFormUpdateFile2::bbRHelpClick);
  auto* help = new QHBoxLayout(gbHelp);
  help->addWidget(bbSHelp);
  help->addWidget(bbRHelp);
  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbBegin);
  buttons->addWidget(bbNext);
  buttons->addWidget(bbCancel);
  buttons->addStretch(1);
  buttons->addWidget(gbHelp);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(6, 6, 6, 0);
  top->addWidget(pcUpdate, 1);
  top->addLayout(buttons);
  top->addWidget(sbMesg);

  ReadSettings();
  // The tables are the user's until the editor opens a file: a window made again (after one
  // closed with Abort) shows them as the last one left them, the run they started still ready.
  for (int page = 0; page < 2; ++page) SetTable(page, SearchPages[page].Table);
  bbNext->setEnabled(false);
  resize(460, 330);
  if (ScaleWindows) {
    ScaleForm(this, 110);
    for (int page = 0; page < 2; ++page)
      for (int c = 0; c < 4; ++c)
        sgTcnt[page]->setColumnWidth(c, kWidths[page][c] + (kWidths[page][c] + 4) / 8);
  }
  if (InterfaceLang == "EN") TranslateForm(this);
  InstallLayoutKeys(this);
}

TFormUpdateFile2::~TFormUpdateFile2() {
  if (FormUpdateFile2 == this) FormUpdateFile2 = nullptr;
}

TFormUpdateFile2* GetFormUpdateFile2() {
  if (!FormUpdateFile2) FormUpdateFile2 = new TFormUpdateFile2;
  WatchUnsavedTables();
  return FormUpdateFile2;
}

void TFormUpdateFile2::BuildPage(int page, QWidget* sheet) {
  const std::string n = std::to_string(page);
  auto name = [&](const char* base) { return QString::fromStdString(base + n); };
  auto* typing = new TTypingGrid<QTableWidget>(2, 4, sheet);
  QTableWidget* grid = sgTcnt[page] = typing;
  // Tab goes through the cells typed into, row after row, never back to the first row; past the
  // last comment into the row Enter opens, never into the window's other controls.
  TypeAsContextGrid(grid, [page](int col) { return ColumnTyped(page, col); }, [this, page] { TableEdited(page); });
  grid->setObjectName(name("sgTcnt_"));
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < 4; ++c) grid->setColumnWidth(c, kWidths[page][c]);
  const char* const titles[4] = {"NN", "КОНТЕКСТ ПОИСКА", page == 1 ? "КОНТЕКСТ ЗАМЕНЫ" : "", "КОММЕНТАРИЙ"};
  for (int c = 0; c < 4; ++c) {
    QTableWidgetItem* t = Cell(grid, 0, c);
    t->setText(ToQt(TranslateStr(titles[c])));
    t->setBackground(QColor(0xFF, 0xFF, 0xE1));
    t->setFlags(Qt::ItemIsEnabled);
  }
  TypeIntoCurrentCell(grid, [this, page] { return OpenEditorForTyping(page); });
  grid->installEventFilter(this);
  QLineEdit* edit = edTcnt[page] = new QLineEdit(grid->viewport());
  edit->setObjectName(name("edTcnt_"));
  edit->setFrame(false);
  edit->hide();
  edit->installEventFilter(this);
  // Shift+Ins pastes a literal context of its own (the window's key filter).
  typing->TakeCellEditor(edit, [this, page] { return sgTcnt[page]->model()->index(GridEditRow, GridEditCol); }, false);
  connect(edit, &QLineEdit::textEdited, this, [this, page](const QString& text) {
    if (GridEditRow < 1) return;
    Cell(sgTcnt[page], GridEditRow, GridEditCol)->setText(text);
    TableEdited(page);
  });
  connect(grid, &QTableWidget::currentCellChanged, this, [this, page](int row, int col) {
    if (row < 1) return;
    GridEditRow = row;
    GridEditCol = col;
    PlaceEditor(page);
  });
  connect(grid, &QTableWidget::cellClicked, this, [this, page](int row, int col) {
    if (row < 1) return;
    // A click re-chooses the cell clicked, though it was current already: the editor stands
    // over it, whatever put the table in before.
    GridEditRow = row;
    GridEditCol = col;
    PlaceEditor(page);
    SavedGridRow.clear();
    for (int c = 1; c <= 3; ++c) SavedGridRow += (c > 1 ? "\r\n" : "") + FromQt(Cell(sgTcnt[page], row, c)->text());
    RestoreRow[page]->setEnabled(true);
  });

  QComboBox* query = cmbQuery[page] = new QComboBox(sheet);
  query->setObjectName(name("cmbQuery_"));
  query->setEditable(true);
  query->installEventFilter(this);
  query->lineEdit()->installEventFilter(this);
  bbLoadcntx[page] = new QPushButton(ToQt("Загрузить запрос"), sheet);
  bbLoadcntx[page]->setObjectName(name("bbLoadcntx_"));
  bbSavecntx[page] = new QPushButton(ToQt("Сохранить запрос"), sheet);
  bbSavecntx[page]->setObjectName(name("bbSavecntx_"));
  for (QPushButton* b : {bbLoadcntx[page], bbSavecntx[page]}) b->setAutoDefault(false);
  connect(bbLoadcntx[page], &QPushButton::clicked, this, &TFormUpdateFile2::bbLoadcntxClick);
  connect(bbSavecntx[page], &QPushButton::clicked, this, &TFormUpdateFile2::bbSavecntxClick);
  cbCase[page] = new QCheckBox(ToQt("Без учета регистра"), sheet);
  cbCase[page]->setObjectName(name("cbCase_"));
  cbCase[page]->setChecked(true);
  cmbDrc[page] = new QComboBox(sheet);
  cmbDrc[page]->setObjectName(name("cmbDrc_"));
  for (const char* d : kDirections) cmbDrc[page]->addItem(ToQt(d));

  // The table's popup menu.
  QMenu* menu = PopupMenu[page] = new QMenu(sheet);
  menu->setObjectName(QString::fromLatin1(page == 0 ? "PopupMenu1" : "PopupMenu2"));
  menu->addAction(ToQt(Tr("Развернуть таблицу")), this, [this, page] { ExpandTable(page); });
  menu->addAction(ToQt(Tr("Спецсимволы контекста поиска")), this, [this, page] { InsertSearchContext(edTcnt[page]); });
  if (page == 1)
    menu->addAction(ToQt(Tr("Спецсимволы контекста замены")), this, [this] { InsertReplaceContext(edTcnt[1]); });
  menu->addSeparator();
  menu->addAction(ToQt(Tr("Очистить таблицу")), this, [this, page] { ClearTable(page); });
  auto rowKey = [this, page](int key, Qt::KeyboardModifiers shift) {
    ParkEditor(page);
    HandleGridRowKey(sgTcnt[page], key, shift, 4, true);
    // The overlay edit goes to the table's new current cell (the row added, the row moved up):
    // what is typed next goes where the table shows it.
    if (key == Qt::Key_Delete) {
      EditorAfterDelete(page);
      return;
    }
    if (sgTcnt[page]->currentRow() >= 1) {
      GridEditRow = sgTcnt[page]->currentRow();
      GridEditCol = sgTcnt[page]->currentColumn();
    }
    PlaceEditor(page);
  };
  QAction* add = menu->addAction(ToQt(Tr("Добавить строку в таблицу")), this, [rowKey] { rowKey(Qt::Key_Return, {}); });
  add->setShortcut(QKeySequence(Qt::Key_Return));
  add->setShortcutVisibleInContextMenu(true);
  QAction* del = menu->addAction(ToQt(Tr("Удалить строку из таблицы")), this,
                                 [rowKey] { rowKey(Qt::Key_Delete, Qt::AltModifier); });
  del->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
  QAction* ins = menu->addAction(ToQt(Tr("Вставить строку в таблицу")), this,
                                 [rowKey] { rowKey(Qt::Key_Insert, Qt::AltModifier); });
  ins->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Insert));
  QAction* copy = menu->addAction(ToQt(Tr("Копировать строку в буфер")), this,
                                  [rowKey] { rowKey(Qt::Key_C, Qt::ControlModifier); });
  copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction* paste = menu->addAction(ToQt(Tr("Записать строку из буфера")), this,
                                   [rowKey] { rowKey(Qt::Key_V, Qt::ControlModifier); });
  paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  for (QAction* a : {add, del, ins, copy, paste}) a->setShortcutContext(Qt::WidgetShortcut);
  RestoreRow[page] = menu->addAction(ToQt(Tr("Восстановить текущую строку")), this, [this, page] { RestoreCurrentRow(page); });
  RestoreRow[page]->setEnabled(false);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this, page](const QPoint& at) { PopupMenu[page]->popup(sgTcnt[page]->viewport()->mapToGlobal(at)); });

  QMenu* history = ppmQuery[page] = new QMenu(sheet);
  history->setObjectName(name("ppmQuery_"));
  history->addAction(ToQt(Tr("Добавить запрос")), this, [this, page] { pmQueryAdd(page); });
  history->addAction(ToQt(Tr("Удалить запрос")), this, [this, page] { pmQueryRemove(page); });
  query->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(query, &QWidget::customContextMenuRequested, this,
          [this, page](const QPoint& at) { ppmQuery[page]->popup(cmbQuery[page]->mapToGlobal(at)); });

  auto* queryRow = new QHBoxLayout;
  queryRow->addWidget(new QLabel(ToQt(Tr("Файл запроса:")), sheet));
  queryRow->addWidget(query, 1);
  queryRow->addWidget(bbLoadcntx[page]);
  queryRow->addWidget(bbSavecntx[page]);
  auto* options = new QHBoxLayout;
  options->addWidget(cbCase[page]);
  if (page == 1) {
    cbStrfile_1 = new QCheckBox(ToQt("Выдавать строки замены в протокол"), sheet);
    cbStrfile_1->setObjectName(QStringLiteral("cbStrfile_1"));
    cbStrfile_1->setChecked(true);
    options->addWidget(cbStrfile_1);
  }
  options->addStretch(1);
  options->addWidget(new QLabel(ToQt(Tr("Направление:")), sheet));
  options->addWidget(cmbDrc[page]);
  auto* column = new QVBoxLayout(sheet);
  column->addWidget(grid, 1);
  column->addLayout(queryRow);
  column->addLayout(options);
}

int TFormUpdateFile2::Page() const { return pcUpdate->currentIndex(); }

void TFormUpdateFile2::SetPage(int page) { pcUpdate->setCurrentIndex(page == 1 ? 1 : 0); }

ContextTable TFormUpdateFile2::Table(int page) const {
  ContextTable t = ReadContextGrid(sgTcnt[page]);
  t.SearchOnly = page == 0;
  return t;
}

void TFormUpdateFile2::SetTable(int page, const ContextTable& table) {
  ContextTable t = table;
  // The search page has no replacements.
  if (page == 0)
    for (ContextRow& row : t.Rows) row.Replace.clear();
  if (t.Rows.empty()) t.Rows.emplace_back();
  for (size_t k = 0; k < t.Rows.size(); ++k) t.Rows[k].Number = std::to_string(k + 1);
  t.Titles = {FromQt(sgTcnt[page]->item(0, 0)->text()), FromQt(sgTcnt[page]->item(0, 1)->text()),
              FromQt(sgTcnt[page]->item(0, 2)->text()), FromQt(sgTcnt[page]->item(0, 3)->text())};
  // The editor stood over a cell of the table before: it goes, so that what it holds is never
  // written into another row of the new table.
  ParkEditor(page);
  WriteContextGrid(sgTcnt[page], t);
  edTcnt[page]->setText(sgTcnt[page]->item(1, 1) ? sgTcnt[page]->item(1, 1)->text() : QString());
}

void TFormUpdateFile2::TableEdited(int page) {
  // The compiled run no longer matches the table.
  if (bbNext->isEnabled()) bbNext->setEnabled(false);
  (page == 0 ? SearchTableReady : ReplaceTableReady) = false;
}

std::string TFormUpdateFile2::Status() const { return FromQt(sbMesg->currentMessage()); }

void TFormUpdateFile2::SetStatus(const std::string& text) {
  if (text.empty()) sbMesg->clearMessage();
  else sbMesg->showMessage(ToQt(text));
}

bool TFormUpdateFile2::ColumnTyped(int page, int col) { return col == 1 || (col == 2 && page == 1) || col == 3; }

QWidget* TFormUpdateFile2::OpenEditorForTyping(int page) {
  QTableWidget* grid = sgTcnt[page];
  const int row = std::max(grid->currentRow(), 1);
  const int col = ColumnTyped(page, grid->currentColumn()) ? grid->currentColumn() : 1;
  if (row >= grid->rowCount()) return nullptr;
  if (grid->currentRow() != row || grid->currentColumn() != col) {
    grid->setCurrentCell(row, col);
  } else {
    GridEditRow = row;
    GridEditCol = col;
    PlaceEditor(page);
  }
  return edTcnt[page]->isVisible() ? edTcnt[page] : nullptr;
}

void TFormUpdateFile2::PlaceEditor(int page) {
  QTableWidget* grid = sgTcnt[page];
  QLineEdit* edit = edTcnt[page];
  if (!ColumnTyped(page, GridEditCol) || GridEditRow < 1 || GridEditRow >= grid->rowCount()) {
    edit->hide();
    return;
  }
  const QRect r = grid->visualRect(grid->model()->index(GridEditRow, GridEditCol));
  edit->setGeometry(r.left() + 3, r.top() + 1, r.width() - 2, r.height() - 2);
  edit->setText(Cell(grid, GridEditRow, GridEditCol)->text());
  edit->show();
  edit->setFocus();
  // Typing into a cell just chosen replaces its text, as in the page block's table.
  edit->selectAll();
}

void TFormUpdateFile2::EditorAfterDelete(int page) {
  QTableWidget* grid = sgTcnt[page];
  if (grid->currentRow() < 1) return;
  GridEditRow = grid->currentRow();
  GridEditCol = grid->currentColumn();
  PlaceEditor(page);
  // The row moved up is no cell the user chose: what is typed next adds to it, never replaces it.
  edTcnt[page]->deselect();
  edTcnt[page]->end(false);
}

void TFormUpdateFile2::ParkEditor(int page) {
  edTcnt[page]->hide();
  edTcnt[page]->move(kRestLeft, kRestTop);
}

void TFormUpdateFile2::ReadSettings() {
  const TIniFile ini(ProgramFile("Korvix.ini"));
  for (int page = 0; page < 2; ++page) {
    QComboBox* box = cmbQuery[page];
    box->clear();
    for (const char* item : kFixedItems) box->addItem(ToQt(Tr(item)));
    for (int item = kFixedQueries; item <= HistoryLast(); ++item)
      box->addItem(ToQt(ini.ReadString(kSection, QueryKey(page, item), "")));
    int index = 0, direction = 0;
    bool ignoreCase = true;
    if (!NoSessionSave) {
      index = ini.ReadInteger(kSection, "Query_" + std::to_string(page) + "Ind", 0);
      ignoreCase = ini.ReadBool(kSection, "Case_" + std::to_string(page), false);
      direction = ini.ReadInteger(kSection, "Drc_" + std::to_string(page) + "Ind", 0);
    }
    box->setCurrentIndex(std::clamp(index, 0, box->count() - 1));
    cbCase[page]->setChecked(ignoreCase);
    // The blank fifth direction reads as "От начала файла".
    cmbDrc[page]->setCurrentIndex(direction >= 0 && direction < 4 ? direction : SearchFromStart);
  }
  if (!NoSessionSave) cbStrfile_1->setChecked(ini.ReadBool(kSection, "Strfile_1", true));
}

void TFormUpdateFile2::WriteSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (int page = 0; page < 2; ++page) {
    QComboBox* box = cmbQuery[page];
    if (box->currentIndex() < 0 || box->currentText().isEmpty()) box->setCurrentIndex(0);
    if (cmbDrc[page]->currentIndex() < 0) cmbDrc[page]->setCurrentIndex(0);
    for (int item = kFixedQueries; item < box->count(); ++item)
      ini.WriteString(kSection, QueryKey(page, item), FromQt(box->itemText(item)));
    ini.WriteInteger(kSection, "Query_" + std::to_string(page) + "Ind", box->currentIndex());
    ini.WriteBool(kSection, "Case_" + std::to_string(page), cbCase[page]->isChecked());
    ini.WriteInteger(kSection, "Drc_" + std::to_string(page) + "Ind", cmbDrc[page]->currentIndex());
  }
  ini.WriteBool(kSection, "Strfile_1", cbStrfile_1->isChecked());
  if (!ini.UpdateFile()) ShowMsg(Tr("Не удалось записать настройки"), 2);
}

void TFormUpdateFile2::TakePages() {
  for (int page = 0; page < 2; ++page) {
    TEditorSearchPage& p = SearchPages[page];
    p.Table = Table(page);
    p.IgnoreCase = cbCase[page]->isChecked();
    p.Direction = cmbDrc[page]->currentIndex();
  }
  SearchPages[1].ProtocolLines = cbStrfile_1->isChecked();
}

void TFormUpdateFile2::bbBeginClick() {
  TakePages();
  const int page = Page();
  const bool visible = isVisible();
  // Without a file or a context the window stays as it is; the run refuses with its message.
  const bool refused = StrucRec.FileName.empty() || SearchPages[page].Table.Rows.empty() ||
                       Trim(SearchPages[page].Table.Rows[0].Search).empty();
  if (visible && !refused) {
    // The window goes before the run so the editor shows what the run does.
    done(mrOk);
    RedrawEditor();
  }
  const TSearchStart r = BeginEditorSearch(StrucRec, page);
  if (page == 0) {
    // The search page's replacements were emptied for the run.
    for (int row = 1; row < sgTcnt[0]->rowCount(); ++row) Cell(sgTcnt[0], row, 2)->setText({});
  }
  if (r == TSearchStart::Refused) {
    if (!visible) done(mrAbort);
    else setResult(mrCancel);
    return;
  }
  if (page == 1 && StrucRec.OpenRequest != 802) ProtocolCreated = true;
  bbNext->setEnabled(page == 0 ? SearchTableReady : ReplaceTableReady);
  setResult(mrOk);
}

bool TFormUpdateFile2::bbNextClick() {
  TakePages();
  const bool visible = isVisible();
  if (visible) done(mrOk);
  const TSearchStart r = NextEditorSearch(StrucRec);
  if (r == TSearchStart::Refused) {
    if (visible) setResult(mrCancel);
    else done(mrAbort);
    return false;
  }
  if (r == TSearchStart::Ran) setResult(mrOk);
  return r == TSearchStart::Ran;
}

void TFormUpdateFile2::bbLoadcntxClick() {
  const int page = Page();
  const std::string box = Text(cmbQuery[page]);
  if (Trim(box).empty() || IsQueryPickEntry(box)) {
    ShowMsg(Tr("Не задано имя файла запроса"), 1);
    return;
  }
  ContextTable table = Table(page);
  if (IsQueryDataBaseEntry(box)) {
    // Every row of the chosen query comes over.
    if (!OpenDataBaseForQuery(table, DataBaseUse::Load)) return;
    SetTable(page, table);
    InQueryFile[page] = TypedCells(Table(page));
    SetStatus(Tr("Запрос загружен из базы данных"));
    return;
  }
  ParkEditor(page);
  if (!LoadContextTable(table, QueryFilePath(box), false).Ok()) return;
  SetTable(page, table);
  InQueryFile[page] = TypedCells(Table(page));
  SetStatus(Tr("Запрос загружен из файла ") + QueryDisplayName(box));
}

void TFormUpdateFile2::bbSavecntxClick() {
  const int page = Page();
  ContextTable table = Table(page);
  if (table.Rows.size() == 1 && Trim(table.Rows[0].Search).empty() && Trim(table.Rows[0].Replace).empty()) {
    ShowMsg(Tr("Некорректно задана таблица контекстов"), 2);
    return;
  }
  const std::string box = Text(cmbQuery[page]);
  if (Trim(box).empty() || IsQueryPickEntry(box)) {
    ShowMsg(Tr("Не задано имя файла запроса"), 1);
    return;
  }
  if (IsQueryDataBaseEntry(box)) {
    if (OpenDataBaseForQuery(table, DataBaseUse::Save)) InQueryFile[page] = TypedCells(table);
    SetStatus(Tr("Запрос сохранен в базе данных"));
    return;
  }
  const std::string name = QueryDisplayName(box);
  if (Ui().Ask(Tr("Сохранить запрос в файле") + "\r\n" + name + " ?", "Korvix", BtnYes | BtnNo, UiAnswer::Yes) !=
      UiAnswer::Yes)
    return;
  const ContextStatus status = SaveContextTable(table, QueryFilePath(box), false);
  if (!status.Ok()) {
    ReportContextStatus(status);
    return;
  }
  InQueryFile[page] = TypedCells(table);
  SetStatus(Tr("Запрос сохранен в файле ") + "\r\n" + name);
}

void TFormUpdateFile2::bbSHelpClick() {
  ShowHelp(ProgramDir() + (InterfaceLang == "EN" ? "KorvixSearch_in.hlp" : "KorvixSearch.hlp"));
}

void TFormUpdateFile2::bbRHelpClick() {
  if (Page() == 1) InsertReplaceContext(edTcnt[1]);
}

void TFormUpdateFile2::cmbQueryDblClick(int page) {
  const std::string shown = LowerCaseRu(Text(cmbQuery[page]));
  if (shown.rfind(LowerCaseRu(Tr("Выбор в диалоге")), 0) == 0) (void)PickFileForCombo(cmbQuery[page]);
}

void TFormUpdateFile2::pmQueryAdd(int page) {
  HandleSourceComboKey(cmbQuery[page], Qt::Key_Return, Qt::NoModifier);
}

void TFormUpdateFile2::pmQueryRemove(int page) {
  HandleSourceComboKey(cmbQuery[page], Qt::Key_Delete, Qt::AltModifier);
}

void TFormUpdateFile2::ExpandTable(int page) {
  ParkEditor(page);
  ContextTable table = Table(page);
  if (OpenEnlargedContextTable(table, sgTcnt[page]->currentRow(), sgTcnt[page]->currentColumn(),
                               [this, page](const ContextTable& rows) { SetTable(page, rows); }))
    SetTable(page, table);
}

void TFormUpdateFile2::ClearTable(int page) {
  ParkEditor(page);
  ClearGridRows(sgTcnt[page]);
  sgTcnt[page]->setRowCount(2);
  edTcnt[page]->clear();
  (page == 0 ? SearchTableReady : ReplaceTableReady) = false;
  bbNext->setEnabled(false);
}

void TFormUpdateFile2::RestoreCurrentRow(int page) {
  const int row = sgTcnt[page]->currentRow();
  if (row < 1 || SavedGridRow.empty()) return;
  std::string rest = SavedGridRow;
  for (int c = 1; c <= 3; ++c) {
    const size_t end = rest.find("\r\n");
    Cell(sgTcnt[page], row, c)->setText(ToQt(rest.substr(0, end)));
    rest = end == std::string::npos ? std::string() : rest.substr(end + 2);
  }
  PlaceEditor(page);
  RestoreRow[page]->setEnabled(false);
}

void TFormUpdateFile2::FormShow() {
  SetStatus("");
  const int page = Page();
  GridEditCol = GridEditRow = 1;
  bbNext->setEnabled(page == 0 ? SearchTableReady : ReplaceTableReady);
  edTcnt[page]->setText(Cell(sgTcnt[page], 1, 1)->text());
  ParkEditor(page);
  sgTcnt[page]->setFocus();
  sgTcnt[page]->setCurrentCell(1, 1);
  PlaceEditor(page);
}

void TFormUpdateFile2::pcUpdateChange() {
  if (isVisible()) FormShow();
}

void TFormUpdateFile2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFormUpdateFile2::SearchEditedText() {
  Cell(sgTcnt[0], 1, 1)->setText(edTcnt[0]->text());
  SetPage(0);
  bbBeginClick();
}

void TFormUpdateFile2::AfterEditorOpen() {
  for (int page = 0; page < 2; ++page) {
    InQueryFile[page].clear();
    LetGo[page].Forget();
    ParkEditor(page);
    ClearGridRows(sgTcnt[page]);
    sgTcnt[page]->setRowCount(2);
    edTcnt[page]->clear();
  }
  bbNext->setEnabled(false);
}

void TFormUpdateFile2::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Escape:
        // Esc stops a running search; the window itself stays.
        if (EDR) EDR->StopRequested = true;
        return;
      case Qt::Key_F3:
        bbBeginClick();
        return;
      default:
        break;
    }
  }
  QDialog::keyPressEvent(event);
}

bool TFormUpdateFile2::eventFilter(QObject* watched, QEvent* event) {
  for (int page = 0; page < 2; ++page) {
    // Events come while the pages are being built.
    if (!cmbQuery[page] || !edTcnt[page]) continue;
    if ((watched == cmbQuery[page] || watched == cmbQuery[page]->lineEdit()) &&
        event->type() == QEvent::MouseButtonDblClick) {
      cmbQueryDblClick(page);
      return true;
    }
    if ((watched == cmbQuery[page] || watched == cmbQuery[page]->lineEdit()) && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (HistoryKeyOf(key->key(), key->modifiers()) != HistoryKey::Other) {
        HandleSourceComboKey(cmbQuery[page], key->key(), key->modifiers());
        return true;
      }
    }
    if ((watched == sgTcnt[page] || watched == edTcnt[page]) && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (watched == edTcnt[page] && key->text().size() == 1)
        CheckContextSpecialChar(edTcnt[page], sbMesg, key, GridEditCol == 1 ? 0 : GridEditCol == 2 ? 1 : -1);
      if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier) {
        // The clipboard's text is pasted as a literal context: the characters of a KOI8-R or 866
        // file that Windows-1251 lacks by their numbers ("\u2500"), which find them there. The
        // table takes the focus first: a focused editor hidden would hand it on to the table as
        // a Tab does, moving the table to the next cell.
        sgTcnt[page]->setFocus();
        ParkEditor(page);
        const QString clip = QString::fromStdU16String(Ui().ClipboardChars()).left(std::max(StrucRec.PasteLimit - 1, 0));
        const std::string context = EscapeContextCharsOf(clip);
        PlaceEditor(page);
        edTcnt[page]->end(false);
        if (context.empty()) return false;
        SetStatus("");
        Ui().SetClipboardText(context);
        edTcnt[page]->insert(ToQt(context));
        return true;
      }
      // The row keys of the table, as the page block's context table takes them (and as the
      // table's menu names them); "Начать" and F3 start the run.
      const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
      if (watched == edTcnt[page]) {
        switch (HandleCellEditorKey(sgTcnt[page], edTcnt[page], key->key(), mods, 4)) {
          case CellEditorKey::RowsMoved:
            ParkEditor(page);
            if (key->key() == Qt::Key_Delete) EditorAfterDelete(page);
            TableEdited(page);
            return true;
          case CellEditorKey::Taken:
            return true;
          case CellEditorKey::None:
            break;
        }
      } else if (HandleGridRowKey(sgTcnt[page], key->key(), mods, 4)) {
        if (key->key() == Qt::Key_Delete) EditorAfterDelete(page);
        if (key->key() != Qt::Key_C) TableEdited(page);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormUpdateFile2::done(int result) {
  if (result == mrAbort) {
    TakePages();
    WriteSettings();
    QDialog::done(result);
    if (FormUpdateFile2 == this) FormUpdateFile2 = nullptr;
    deleteLater();
    return;
  }
  QDialog::done(result);
}

// ---- The editor's commands ----

namespace {

// The run-step dialog of an editor run offers only the choices about the current file: replace
// once or to its end, skip once, finish.
void OfferFileChoicesOnly(TFormEditControl2* step, bool on) {
  for (QToolButton* b : {step->sbRun3, step->sbRun4, step->sbIgn2, step->sbIgn3, step->sbIgn4}) b->setEnabled(!on);
  step->bbAbort->setEnabled(!on);
}

// "Найти ..." and "Заменить ...": the page made active and shown modally.
void RunSearchDialog(TFormShowFile2* editor, int page) {
  TFormUpdateFile2* dialog = GetFormUpdateFile2();
  dialog->SetPage(page);
  const int result = dialog->exec();
  if (result != mrOk) {
    if (QWidget* focus = editor->focusWidget()) focus->clearFocus();
    return;
  }
  if (page == 0) ShowInEditor(FindNextContext(StrucRec, EditorPanelWidth()));
  else {
    ContinueReplace(StrucRec, EditorPanelWidth());
    ShowInEditor(false);
  }
}

// "Дальше": one more step of the run, while the dialog offers it.
void SearchNext() {
  if (!FormUpdateFile2 || !FormUpdateFile2->bbNext->isEnabled()) return;
  // A refusal was told in its own words: nothing was searched, so nothing is "not found".
  if (!FormUpdateFile2->bbNextClick()) return;
  if (StrucRec.SearchMode == 0) {
    ShowInEditor(FindNextContext(StrucRec, EditorPanelWidth()));
  } else {
    ContinueReplace(StrucRec, EditorPanelWidth());
    ShowInEditor(false);
  }
}

void RunSearchCommand(TFormShowFile2* editor, TEditorSearchCommand command) {
  // In the line comparison F3 and "Дальше" search the compared window of its edit dialog.
  if ((command == TEditorSearchCommand::Next || command == TEditorSearchCommand::KeyF3Released) &&
      CompareSearchKey(command == TEditorSearchCommand::Next))
    return;
  switch (command) {
    case TEditorSearchCommand::Find:
      RunSearchDialog(editor, 0);
      break;
    case TEditorSearchCommand::Replace:
      RunSearchDialog(editor, 1);
      break;
    case TEditorSearchCommand::Next:
      SearchNext();
      break;
    case TEditorSearchCommand::KeyF3Released:
      // The stroke runs once, on the release: "Дальше" (the menu's F3) once a run has started,
      // before that a search of the line editor's text.
      if (StrucRec.SearchMode != -1) {
        SearchNext();
        return;
      }
      if (!FormUpdateFile2) return;
      FormUpdateFile2->SearchEditedText();
      ShowInEditor(FindNextContext(StrucRec, EditorPanelWidth()));
      break;
    case TEditorSearchCommand::SaveProtocol:
      SaveCompareProtocol();
      break;
  }
}

}  // namespace

void RegisterEditorSearchCommands() {
  EditorSearchCommand = RunSearchCommand;
  SearchDialogAfterOpen = [] {
    ResetEditorSearch(StrucRec);
    if (FormUpdateFile2) FormUpdateFile2->AfterEditorOpen();
  };
  EditorSearchHost.PrepareStepDialog = [] {
    TFormEditControl2* step = GetFormEditControl2();
    // Only the choices that concern the current file are offered.
    OfferFileChoicesOnly(step, true);
    // "Вид редакции:" names the kind of run, "Кодировка:" the code page the text is in and stays in.
    StepDialogTitles.Title = TranslateStr("Контекстная замена символов");
    StepDialogTitles.PatternLabels = true;
    StepDialogTitles.CodeNames = StepDialogTitles.RunCodeNames = StrucRec.CodePage + " --> " + StrucRec.CodePage;
    StepDialogTitles.DebugButton = false;
    step->ShowRunTitles();
  };
  EditorSearchHost.ExecStepDialog = [] {
    if (FormEditControl2) {
      FormEditControl2->SetPanel(0, TranslateStr("Выберите клавишу редактирования"));
      FormEditControl2->SetPanel(1, "");
    }
    (void)ExecEditStepDialog();
    // The dialog serves the page block's runs again with all of its choices.
    if (FormEditControl2) OfferFileChoicesOnly(FormEditControl2, false);
  };
  EditorSearchHost.SetStatus = [](int panel, const std::string& text) {
    if (FormShowFile2) FormShowFile2->SetPanelText(panel, text);
  };
  // "... больше не найден!" comes over the text the run left (a replacement run's last place in
  // view, a search without its last find marked), drawn on the screen at once, not after the box
  // is gone.
  EditorSearchHost.ShowText = [] {
    if (TFormShowFile2* ed = Editor()) {
      if (StrucRec.SearchMode == 1) ContinueReplace(StrucRec, EditorPanelWidth());
      ed->DrawView();
      ed->ShowEditStatus();
      ed->pbInfo->repaint();
    }
  };
  // The styling by a context searches through this window, kept hidden: its search page holds
  // the context, the case flag and the direction as if typed, so "Дальше" (F3) can go on.
  ContextStyleSearch = [](TStrucRec& rec, const TContextStyleRequest& request, TContextSearchAct act) {
    if (act == TContextSearchAct::Begin) {
      TFormUpdateFile2* dialog = GetFormUpdateFile2();
      dialog->hide();
      dialog->SetPage(0);
      dialog->SetTable(0, ContextTable::OneRow(request.Context));
      dialog->cbCase[0]->setChecked(request.IgnoreCase);
      dialog->cmbDrc[0]->setCurrentIndex(request.Direction);
    }
    const TContextFind found = ContextStyleSearchStep(rec, request, act, EditorPanelWidth(), RedrawEditor);
    if (FormUpdateFile2) FormUpdateFile2->bbNext->setEnabled(SearchTableReady);
    return found;
  };
}
