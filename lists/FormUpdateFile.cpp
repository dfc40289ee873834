/*
 * Shows the two file lists side by side in one grid and lets the user edit, sort, filter, compare,
 * load and save them. The data lives in FileLists: the grid model reads it, the in-place editor
 * writes each change of text straight into it, and its callbacks, set by AttachLists, bring
 * changes back to the grid, the editor and the status bar. Rows in FileLists count from 1 because
 * row 0 holds the titles, while grid rows count from 0, so positions shift by one at the border.
 * LeaveEditor comes before row operations, so that the cell being typed is recorded for undo
 * first.
 */
#include "lists/FormUpdateFile.h"

#include <QApplication>
#include <QBrush>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/ControlKeys.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/HelpViewer.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/TypingGrid.h"
#include "foundation/WindowScale.h"
#include "lists/FileLists.h"
#include "lists/ListCommands.h"
#include "lists/FormSelectDataFile.h"
#include "lists/FormSelectSizeFile.h"
#include "lists/ListEditing.h"
#include "lists/ListOrder.h"

TFormUpdateFile* FormUpdateFile = nullptr;

namespace {

// Indexed by side, 0 left and 1 right, and kept as source texts because changeEvent translates
// them afresh.
const char* const kMenuHint[2] = {"Операции для работы с левым списком", "Операции для работы с правым списком"};

}  // namespace

// Tries ever shorter forms, from one unit less than the full length down to 5, and takes the first
// whose measured width fits; a path of 40 is tried at 39, 38 and so on. Where none fits, or the
// cell has no room, the item comes back whole.
QString ShownListItem(const QString& item, const QFontMetrics& metrics, int room) {
  if (item.isEmpty() || room <= 0 || metrics.horizontalAdvance(item) <= room) return item;
  const std::string path = FromQt(item);
  for (int length = static_cast<int>(path.size()) - 1; length > 4; --length) {
    const QString shown = ToQt(ShortenPath(path, length));
    if (metrics.horizontalAdvance(shown) <= room) return shown;
  }
  return item;
}

namespace {

// A list item too long for its cell is shown as the system shortens paths: the root, ".../" and
// as many trailing parts as fit, so the file name stays in view; the item itself is unchanged.
class TListItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call has to come first: it fills in the text and the font metrics that the next
    // line works on.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = ShownListItem(option->text, option->fontMetrics, option->rect.width() - 8);
  }
};

QAction* MenuItem(QMenu* menu, const char* name, const char* text) {
  QAction* a = menu->addAction(ToQt(TranslateStr(text)));
  a->setObjectName(QLatin1StringView(name));
  return a;
}

// The menu and the action that opens it share one object name, so both can be found by it. The
// title goes in untranslated here, whereas MenuItem translates its text at once.
QMenu* SubMenu(QMenu* menu, const char* name, const char* text) {
  QMenu* sub = menu->addMenu(ToQt(text));
  sub->setObjectName(QLatin1StringView(name));
  sub->menuAction()->setObjectName(QLatin1StringView(name));
  return sub;
}

bool IsListColumn(int col) { return col == ListColLeftItem || col == ListColRightItem; }

}  // namespace

// ---- The grid's view of the lists ----

int TFileListGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int TFileListGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ListColCount; }

QVariant TFileListGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !FileLists) return {};
  // Grid row 0 shows row 1 of the lists; their row 0 appears as the header, through headerData.
  if (role == Qt::DisplayRole) return ToQt(FileLists->Cell(index.row() + 1, index.column()));
  if (role == Qt::ForegroundRole && index.column() == ListColNumber) return QBrush(Qt::gray);
  if (role == Qt::TextAlignmentRole && index.column() != ListColLeftItem && index.column() != ListColRightItem)
    return int(Qt::AlignCenter);
  return {};
}

QVariant TFileListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !FileLists) return {};
  return ToQt(FileLists->Cell(0, section));
}

// Tells the view how many rows came or went, as if it had happened at the end, and then has the
// whole table repainted, which covers rows inserted or removed in the middle. Going from 3 rows to
// 5 announces rows 3 and 4 as new; from 5 to 3 it announces the same two as removed. shownRows_
// changes between the begin and end calls, as Qt requires of a model.
void TFileListGridModel::ListsChanged() {
  const int now = FileLists ? FileLists->RowCount() - 1 : 0;
  if (now > shownRows_) {
    beginInsertRows({}, shownRows_, now - 1);
    shownRows_ = now;
    endInsertRows();
  } else if (now < shownRows_) {
    beginRemoveRows({}, now, shownRows_ - 1);
    shownRows_ = now;
    endRemoveRows();
  }
  // An empty table has no last cell to name, so the signal is left out for it.
  if (now > 0) emit dataChanged(index(0, 0), index(now - 1, ListColCount - 1));
  emit headerDataChanged(Qt::Horizontal, 0, ListColCount - 1);
}

void TFileListGridModel::CellChanged(int row, int col) {
  // Takes a row of the lists: the title row 0 and rows not yet announced to the view are passed
  // over.
  if (row >= 1 && row <= shownRows_) emit dataChanged(index(row - 1, col), index(row - 1, col));
}

// ---- The window ----

TFormUpdateFile::TFormUpdateFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormUpdateFile"));
  setWindowTitle(ToQt(TranslateStr("Просмотр и редактирование файловых списков")));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::TypeWriter);

  GridModel = new TFileListGridModel(this);
  auto* grid = new TTypingGrid<QTableView>(this);
  // Tab goes from list cell to list cell, row after row (never back to the first row).
  grid->TabStop = [](const QModelIndex& at) { return IsListColumn(at.column()); };
  sgFileInfo = grid;
  sgFileInfo->setObjectName(QStringLiteral("sgFileInfo"));
  // The selection model that the connections below use is created by this call, so it has to come
  // before them.
  sgFileInfo->setModel(GridModel);
  for (int side : {ListColLeftItem, ListColRightItem})
    sgFileInfo->setItemDelegateForColumn(side, new TListItemDelegate(sgFileInfo));
  sgFileInfo->setFont(mono);
  sgFileInfo->verticalHeader()->hide();
  sgFileInfo->verticalHeader()->setDefaultSectionSize(QFontMetrics(mono).height() + 6);
  // The view's own cell editors stay off, since edFileInfo is the one editor for both list
  // columns.
  sgFileInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgFileInfo->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sgFileInfo->setSelectionBehavior(QAbstractItemView::SelectItems);
  sgFileInfo->setTabKeyNavigation(true);
  sgFileInfo->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  sgFileInfo->horizontalHeader()->setMinimumSectionSize(8);
  sgFileInfo->horizontalHeader()->setHighlightSections(false);
  // Enlarged by 1.2 and rounded when windows are scaled: 219 becomes 263 and 252 becomes 302.
  const int widths[ListColCount] = {22, 18, 219, 252, 20};
  for (int c = 0; c < ListColCount; ++c)
    sgFileInfo->setColumnWidth(c, ScaleWindows ? static_cast<int>(std::lround(widths[c] * 1.2)) : widths[c]);

  // A child of the viewport, so it shares the coordinates of visualRect and is clipped with the
  // cells when they scroll out of sight.
  edFileInfo = new QLineEdit(sgFileInfo->viewport());
  edFileInfo->setObjectName(QStringLiteral("edFileInfo"));
  edFileInfo->setFrame(false);
  edFileInfo->setFont(mono);
  edFileInfo->hide();
  edFileInfo->installEventFilter(this);
  grid->TakeCellEditor(edFileInfo, [this] { return GridModel->index(GridEditRow - 1, GridEditCol); });

  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);

  mnUpdateFile = new QMenuBar(this);
  mnUpdateFile->setObjectName(QStringLiteral("mnUpdateFile"));
  BuildMenus();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(mnUpdateFile);
  layout->addWidget(sgFileInfo, 1);
  layout->addWidget(sbMesg);
  resize(600, 420);

  connect(sgFileInfo->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentCellChanged(current); });
  connect(sgFileInfo->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
  connect(sgFileInfo, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.column() == ListColLeftMark || index.column() == ListColRightMark)
      ToggleListMark(index.row() + 1, index.column());
  });
  // Every change of the editor's text goes straight to its cell: typed keys and the text F12
  // retyped on the other keyboard layout alike.
  connect(edFileInfo, &QLineEdit::textChanged, this, [this](const QString& text) {
    // A negative column means that no cell is being edited, so the text belongs nowhere.
    if (GridEditCol < 0 || !FileLists) return;
    const std::string cell = FromQt(text);
    // PlaceEditor also ends up here when it fills the editor; the comparison keeps that from
    // counting as a change of the cell.
    if (cell != FileLists->Cell(GridEditRow, GridEditCol)) FileLists->SetCell(GridEditRow, GridEditCol, cell);
  });
  // The editor follows its cell when the grid scrolls or a column changes its width.
  connect(sgFileInfo->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PositionEditor(); });
  connect(sgFileInfo->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PositionEditor(); });
  connect(sgFileInfo->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
    // The widths are kept with the lists, so a column dragged by the user is known to them as well
    // as to the grid.
    if (FileLists && col >= 0 && col < ListColCount) FileLists->ColWidths[col] = size;
    PositionEditor();
  });
  // A letter typed while the grid has the keyboard (after a row key, after a click on a mark or
  // a number) goes into the current row's list cell.
  TypeIntoCurrentCell(sgFileInfo, [this] { return OpenEditorForTyping(); });
  // Tab past the last path goes into the empty row at the end, as Enter does; paths pasted as
  // lines are rows of their own (the two lists' paths of a line parted by a tab).
  grid->RowForEntries = [this]() -> int {
    if (!FileLists) return -1;
    if (!FileLists->RowEmpty(FileLists->LastRow())) {
      // Ends the edit first, so that its undo record stands before that of the new row.
      LeaveEditor();
      FileLists->Grid.Row = FileLists->LastRow();
      AddListRowAtEnd();
    }
    // The result is a grid row: with last row 5 in the lists it is 4. Without lists it is -1.
    return FileLists->LastRow() - 1;
  };
  grid->InsertRow = [this](int before) {
    if (!FileLists) return;
    const int row = FileLists->Grid.Row;
    // Without an anchor the key works on the current row alone and not on a block selected
    // earlier.
    FileLists->Anchor = -1;
    // The lists count their title row; a row after the last is added at the end.
    FileLists->Grid.Row = std::min(before + 1, FileLists->LastRow());
    // With last row 4, before = 2 goes to row 3 and inserts there, while before = 4 would mean row
    // 5, so the current row becomes 4 and Enter adds a row after it. The user's own current row is
    // put back afterwards.
    ApplyListKey(before + 1 > FileLists->LastRow() ? TListKey::Enter : TListKey::AltIns);
    FileLists->Grid.Row = row;
  };
  grid->SetCell = [](int row, int col, const std::string& text) {
    if (!FileLists) return;
    // The old text has to be read before it is overwritten, because the undo record needs it.
    const std::string was = FileLists->Cell(row + 1, col);
    FileLists->SetCell(row + 1, col, text);
    RecordListCellEdit(row + 1, col, was);
  };
  grid->RowsPut = [this](int, int) {
    // After a paste the table is to end with an empty row again; nothing is done when it already
    // does.
    if (!FileLists || FileLists->RowEmpty(FileLists->LastRow())) return;
    const int row = FileLists->Grid.Row;
    FileLists->Grid.Row = FileLists->LastRow();
    AddListRowAtEnd();
    FileLists->Grid.Row = row;
    UpdateActions();
  };
  sgFileInfo->installEventFilter(this);
  sgFileInfo->viewport()->installEventFilter(this);
  sgFileInfo->horizontalHeader()->viewport()->installEventFilter(this);

  // F12 switches the keyboard layout and retypes the cell being edited, as in every window.
  InstallLayoutKeys(this);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // Comes last because it fills the grid, sets the check marks and updates the actions made above.
  AttachLists();
}

TFormUpdateFile::~TFormUpdateFile() {
  if (FormUpdateFile == this) FormUpdateFile = nullptr;
  if (FileLists) {
    // These callbacks hold a pointer to the window, so they must not stay in the lists once it is
    // gone.
    FileLists->Changed = nullptr;
    FileLists->CellChanged = nullptr;
    FileLists->ListCleared = nullptr;
    FileLists->StatusChanged = nullptr;
  }
}

void TFormUpdateFile::BuildMenus() {
  // Every menu command first takes over a pending change of the in-place editor.
  auto command = [this](std::function<void()> run) {
    // The command is copied into the handler, which lives on after BuildMenus has returned.
    return [this, run] {
      LeaveEditor();
      run();
      UpdateActions();
    };
  };
  // Holds the addresses of one side's members, so that one loop builds both menus. The names
  // follow the order of the entries: loading 0 and 1, the file submenu 2 with its rows 3 to 5, the
  // clipboard submenu 6 with 7 to 9, then 10 to 13; the last entry gets its name in the loop.
  struct SideItems {
    QMenu** menu;
    const char* menuName;
    const char* title;
    QAction** load;
    QAction** loadClip;
    QMenu** toFile;
    QAction** toFileRows[3];
    QMenu** toClip;
    QAction** toClipRows[3];
    QAction** duplicate;
    QAction** clear;
    QAction** deleteRows;
    QAction** appendLoad;
    QAction** appendWrite;
    const char* names[14];
  };
  const SideItems sides[2] = {
      {&hmOpt1, "hmOpt1", "&Левый список(файл)", &hmOpt1_0, &hmOpt1_1, &hmOpt1_2, {&hmOpt1_21, &hmOpt1_22, &hmOpt1_23},
       &hmOpt1_3, {&hmOpt1_31, &hmOpt1_32, &hmOpt1_33}, &hmOpt1_9, &hmOpt1_5, &hmOpt1_10, &hmOpt1_6, &hmOpt1_7,
       {"hmOpt1_0", "hmOpt1_1", "hmOpt1_2", "hmOpt1_21", "hmOpt1_22", "hmOpt1_23", "hmOpt1_3", "hmOpt1_31", "hmOpt1_32",
        "hmOpt1_33", "hmOpt1_9", "hmOpt1_5", "hmOpt1_10", "hmOpt1_6"}},
      {&hmOpt2, "hmOpt2", "&Правый список(файл)", &hmOpt2_11, &hmOpt2_12, &hmOpt2_2, {&hmOpt2_21, &hmOpt2_22, &hmOpt2_23},
       &hmOpt2_3, {&hmOpt2_31, &hmOpt2_32, &hmOpt2_33}, &hmOpt2_9, &hmOpt2_5, &hmOpt2_10, &hmOpt2_6, &hmOpt2_7,
       {"hmOpt2_11", "hmOpt2_12", "hmOpt2_2", "hmOpt2_21", "hmOpt2_22", "hmOpt2_23", "hmOpt2_3", "hmOpt2_31",
        "hmOpt2_32", "hmOpt2_33", "hmOpt2_9", "hmOpt2_5", "hmOpt2_10", "hmOpt2_6"}},
  };
  // The position is the row kind passed to SaveListCommand: 0 for all rows, 1 for those with the
  // mark, 2 for those without.
  const char* rowKinds[3] = {"Все строки", "Строки с '*'", "Строки без '*'"};
  for (int side = 0; side < 2; ++side) {
    const SideItems& s = sides[side];
    QMenu* menu = mnUpdateFile->addMenu(ToQt(s.title));
    menu->setObjectName(QLatin1StringView(s.menuName));
    menu->menuAction()->setObjectName(QLatin1StringView(s.menuName));
    menu->menuAction()->setToolTip(ToQt(kMenuHint[side]));
    menu->menuAction()->setStatusTip(ToQt(kMenuHint[side]));
    menu->setToolTipsVisible(true);
    *s.menu = menu;
    *s.load = MenuItem(menu, s.names[0], "Загрузить из файла ...");
    *s.loadClip = MenuItem(menu, s.names[1], "Загрузить из буфера");
    *s.toFile = SubMenu(menu, s.names[2], "Записать в файл ...");
    for (int k = 0; k < 3; ++k) *s.toFileRows[k] = MenuItem(*s.toFile, s.names[3 + k], rowKinds[k]);
    *s.toClip = SubMenu(menu, s.names[6], "Записать в буфер");
    for (int k = 0; k < 3; ++k) *s.toClipRows[k] = MenuItem(*s.toClip, s.names[7 + k], rowKinds[k]);
    menu->addSeparator();
    *s.duplicate = MenuItem(menu, s.names[10], "Дублировать");
    *s.clear = MenuItem(menu, s.names[11], "Очистить");
    *s.deleteRows = MenuItem(menu, s.names[12], "Удалить строки ...");
    menu->addSeparator();
    *s.appendLoad = MenuItem(menu, s.names[13], "Режим дозагрузки");
    *s.appendWrite = MenuItem(menu, side == 0 ? "hmOpt1_7" : "hmOpt2_7", "Режим дозаписи");
    (*s.appendLoad)->setCheckable(true);
    (*s.appendWrite)->setCheckable(true);

    connect(*s.load, &QAction::triggered, this, command([side] { LoadListCommand(side, false); }));
    connect(*s.loadClip, &QAction::triggered, this, command([side] { LoadListCommand(side, true); }));
    for (int k = 0; k < 3; ++k) {
      connect(*s.toFileRows[k], &QAction::triggered, this, command([side, k] { SaveListCommand(side, k, false); }));
      connect(*s.toClipRows[k], &QAction::triggered, this, command([side, k] { SaveListCommand(side, k, true); }));
    }
    connect(*s.duplicate, &QAction::triggered, this, command([side] { DuplicateListCommand(side); }));
    connect(*s.clear, &QAction::triggered, this, command([side] { ClearListCommand(side); }));
    connect(*s.deleteRows, &QAction::triggered, this, command([side] { DeleteListRows(side); }));
    // Sorting, selecting and the report.
    menu->addSeparator();
    QMenu* sort = SubMenu(menu, side == 0 ? "hmSort1" : "hmSort2", "Отсортировать ...");
    QAction* byName = MenuItem(sort, side == 0 ? "hmOpt1_51b" : "hmOpt2_51b", "По алфавиту");
    QAction* bySize = MenuItem(sort, side == 0 ? "hmOpt1_52b" : "hmOpt2_52b", "По размеру файлов");
    QAction* byDate = MenuItem(sort, side == 0 ? "hmOpt1_53b" : "hmOpt2_53", "По дате записи файлов");
    QMenu* select = SubMenu(menu, side == 0 ? "hmSelect1" : "hmSelect2", "Выбрать ...");
    QAction* selDate = MenuItem(select, side == 0 ? "hmOpt1_51a" : "hmOpt2_51a", "По дате создания файлов");
    QAction* selSize = MenuItem(select, side == 0 ? "hmOpt1_52a" : "hmOpt2_52a", "По размеру файлов");
    QAction* info = MenuItem(menu, side == 0 ? "hmOpt1_8" : "hmOpt2_8", "Расширенная информация");
    if (side == 0) {
      hmSort1 = sort;
      hmOpt1_51b = byName;
      hmOpt1_52b = bySize;
      hmOpt1_53b = byDate;
      hmSelect1 = select;
      hmOpt1_51a = selDate;
      hmOpt1_52a = selSize;
      hmOpt1_8 = info;
    } else {
      hmSort2 = sort;
      hmOpt2_51b = byName;
      hmOpt2_52b = bySize;
      hmOpt2_53 = byDate;
      hmSelect2 = select;
      hmOpt2_51a = selDate;
      hmOpt2_52a = selSize;
      hmOpt2_8 = info;
    }
    connect(byName, &QAction::triggered, this, command([this, side] { Opt_51bClick(side); }));
    connect(bySize, &QAction::triggered, this, command([this, side] { Opt_52bClick(side); }));
    connect(byDate, &QAction::triggered, this, command([this, side] { Opt_53bClick(side); }));
    connect(selDate, &QAction::triggered, this, command([this, side] { Opt_51aClick(side); }));
    connect(selSize, &QAction::triggered, this, command([this, side] { Opt_52aClick(side); }));
    connect(info, &QAction::triggered, this, command([this, side] { InfoListClick(side); }));

    // The mode is stored in the lists, not in the window; AttachLists reads it back into the check
    // marks.
    connect(*s.appendLoad, &QAction::toggled, this, [side](bool on) {
      if (FileLists) FileLists->AppendLoad[side] = on;
    });
    connect(*s.appendWrite, &QAction::toggled, this, [side](bool on) {
      if (FileLists) FileLists->AppendWrite[side] = on;
    });
  }

  hmOpt3 = mnUpdateFile->addMenu(ToQt("Сравнить списки"));
  hmOpt3->setObjectName(QStringLiteral("hmOpt3"));
  hmOpt3->menuAction()->setObjectName(QStringLiteral("hmOpt3"));
  hmOpt3_0 = MenuItem(hmOpt3, "hmOpt3_0", "Построчно");
  hmOpt3_1 = MenuItem(hmOpt3, "hmOpt3_1", "По именам файлов");
  connect(hmOpt3_0, &QAction::triggered, this, command([this] { hmOpt3_0Click(); }));
  connect(hmOpt3_1, &QAction::triggered, this, command([this] { hmOpt3_1Click(); }));
  hmOpt4 = mnUpdateFile->addAction(ToQt("Конвертировать списки"));
  hmOpt4->setObjectName(QStringLiteral("hmOpt4"));
  connect(hmOpt4, &QAction::triggered, this, command([this] { hmOpt4Click(); }));

  hmEdit = mnUpdateFile->addMenu(ToQt("П&равка"));
  hmEdit->setObjectName(QStringLiteral("hmEdit"));
  hmEdit->menuAction()->setObjectName(QStringLiteral("hmEdit"));
  struct KeyAction {
    QAction** action;
    const char* name;
    QKeySequence keys;
    TListKey key;
  };
  const KeyAction keys[] = {
      {&ActEnter, "ActEnter", QKeySequence(Qt::Key_Return), TListKey::Enter},
      {&ActAltIns, "ActAltIns", QKeySequence(Qt::ALT | Qt::Key_Insert), TListKey::AltIns},
      {&ActAltDel, "ActAltDel", QKeySequence(Qt::ALT | Qt::Key_Delete), TListKey::AltDel},
      {&ActShiftAltIns, "ActShiftAltIns", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Insert), TListKey::ShiftAltIns},
      {&ActShiftAltDel, "ActShiftAltDel", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Delete), TListKey::ShiftAltDel},
  };
  for (const KeyAction& k : keys) {
    // The text stays empty here because UpdateActions words it by the number of rows the key would
    // affect.
    QAction* a = hmEdit->addAction(QString());
    a->setObjectName(QLatin1StringView(k.name));
    a->setShortcut(k.keys);
    a->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window as well ties its shortcut to the window and not just to the
    // menu.
    addAction(a);
    // Copied by value, because the table of keys is gone when the action is triggered.
    const TListKey key = k.key;
    connect(a, &QAction::triggered, this, [this, key] {
      // Enter goes on in the list being edited; after a run of Tabs in the list the run began in,
      // so that pairs typed "left, Tab, right, Enter" go on at the left.
      const int run = key == TListKey::Enter ? TypingRulesOf(sgFileInfo)->TabRunColumn() : -1;
      RunKey(static_cast<int>(key));
      // For a pair begun in the left column and ended in the right one, run is the left column
      // while the current cell is still on the right, so the current cell moves back to the left.
      if (FileLists && IsListColumn(run) && run != FileLists->Grid.Col) {
        FileLists->Grid.Col = run;
        FileLists->SelectRightList = run == ListColRightItem ? 1 : 0;
        ShowModelCurrent();
      }
    });
    *k.action = a;
  }
  ActEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  // Ins inserts as Alt+Ins does, as in the context tables.
  ActAltIns->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Insert), QKeySequence(Qt::Key_Insert)});
  hmEdit->addSeparator();
  aRetLst1 = MenuItem(hmEdit, "aRetLst1", "Отменить");
  aRetLst2 = MenuItem(hmEdit, "aRetLst2", "Вернуть");
  aRetLst1->setToolTip(ToQt(TranslateStr("Отменить редакцию")));
  aRetLst2->setToolTip(ToQt(TranslateStr("Вернуть редакцию")));
  hmEdit->setToolTipsVisible(true);
  // Undo and redo are connected without the command wrapper, since Undo leaves the editor and
  // updates the actions itself.
  connect(aRetLst1, &QAction::triggered, this, [this] { Undo(false); });
  connect(aRetLst2, &QAction::triggered, this, [this] { Undo(true); });
  // The wording and the enabled state depend on the selection and the undo history, so they are
  // refreshed as the menu opens.
  connect(hmEdit, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

  hmOpt5 = mnUpdateFile->addAction(ToQt("Помо&щь"));
  hmOpt5->setObjectName(QStringLiteral("hmOpt5"));
  connect(hmOpt5, &QAction::triggered, this, [] { ShowHelp(); });
}

void TFormUpdateFile::Opt_51bClick(int side) { SortListCommand(side, TListSortKey::Name); }

void TFormUpdateFile::Opt_52bClick(int side) { SortListCommand(side, TListSortKey::Size); }

void TFormUpdateFile::Opt_53bClick(int side) { SortListCommand(side, TListSortKey::Date); }

void TFormUpdateFile::Opt_51aClick(int side) {
  TDateCriterion criterion;
  // A cancelled dialog leaves the list unfiltered.
  if (!ChooseDateCriterion(criterion)) return;
  FilterListByDateCommand(side, criterion);
}

void TFormUpdateFile::Opt_52aClick(int side) {
  TSizeCriterion criterion;
  if (!ChooseSizeCriterion(criterion)) return;
  FilterListBySizeCommand(side, criterion);
}

// With testForm the viewer is filled even from an empty report and the method returns without
// showing it; otherwise an empty report opens nothing.
void TFormUpdateFile::InfoListClick(int side, bool testForm) {
  const TListReport report = ExtendedListReport(side, testForm);
  if (report.Empty && !testForm) return;
  TFormShowFile1* viewer = GetShowFile1Form();
  viewer->setWindowTitle(ToQt(report.Caption));
  viewer->SetLines(report.Lines);
  if (testForm) return;
  viewer->sbMesg->showMessage(ToQt(ListReportStatus()));
  viewer->resize(516, viewer->height());
  viewer->exec();
  viewer->done(mrAbort);
}

void TFormUpdateFile::hmOpt3_0Click() { CompareListsCommand(false); }

void TFormUpdateFile::hmOpt3_1Click() { CompareListsCommand(true); }

void TFormUpdateFile::hmOpt4Click() { ExchangeListsCommand(); }

// Makes this window the listener of the lists and brings its controls to their state. It runs from
// the constructor and again at each show; a repeated call simply replaces the callbacks.
void TFormUpdateFile::AttachLists() {
  TFileListModel& m = EnsureFileLists();
  m.Changed = [this] {
    // Rows taken out under the current cell move it: that is no choice of the user.
    syncing_ = true;
    GridModel->ListsChanged();
    syncing_ = false;
    ShowModelCurrent();
    // An editor whose row no longer exists is closed; one that stays open is moved onto its cell
    // by the next call.
    if (GridEditCol >= 0 && GridEditRow >= FileLists->RowCount()) LeaveEditor();
    PositionEditor();
    UpdateActions();
  };
  m.CellChanged = [this](int row, int col) { GridModel->CellChanged(row, col); };
  m.ListCleared = [this](int side) {
    // The editor is dropped without LeaveEditor, so the text of the cleared cell is not recorded
    // as an edit of its own.
    if (GridEditCol == TFileListModel::ItemCol(side)) {
      GridEditCol = GridEditRow = -1;
      edFileInfo->hide();
    }
  };
  m.StatusChanged = [this](const std::string& text) { sbMesg->showMessage(ToQt(text)); };
  for (int c = 0; c < ListColCount; ++c) m.ColWidths[c] = sgFileInfo->columnWidth(c);
  // Setting the marks would otherwise fire toggled and write the modes back into the lists while
  // they are being read from there.
  const QSignalBlocker b1(hmOpt1_6), b2(hmOpt1_7), b3(hmOpt2_6), b4(hmOpt2_7);
  hmOpt1_6->setChecked(m.AppendLoad[0]);
  hmOpt1_7->setChecked(m.AppendWrite[0]);
  hmOpt2_6->setChecked(m.AppendLoad[1]);
  hmOpt2_7->setChecked(m.AppendWrite[1]);
  GridModel->ListsChanged();
  ShowModelCurrent();
  UpdateActions();
}

void TFormUpdateFile::UpdateActions() {
  aRetLst1->setEnabled(CanUndoListEdit());
  aRetLst2->setEnabled(CanRedoListEdit());
  // The texts speak of rows in the plural as soon as a key would affect more than one.
  const bool many = ListKeyRowCount() > 1;
  ActEnter->setText(ToQt(TranslateStr(many ? "Увеличить длину таблицы" : "Добавить строку в таблицу")));
  ActAltIns->setText(ToQt(TranslateStr(many ? "Вставить строки в таблицу" : "Вставить строку в таблицу")));
  ActAltDel->setText(ToQt(TranslateStr(many ? "Удалить строки из таблицы" : "Удалить строку из таблицы")));
  ActShiftAltIns->setText(ToQt(TranslateStr(many ? "Вставить строки в список" : "Вставить строку в список")));
  ActShiftAltDel->setText(ToQt(TranslateStr(many ? "Удалить строки из списка" : "Удалить строку из списка")));
}

// Opens the editor on a list cell, with the row counted as in the lists. The title row, a row past
// the end or a column without paths closes it instead. It records nothing about a cell edited
// before, so the callers have LeaveEditor done first.
void TFormUpdateFile::PlaceEditor(int row, int col) {
  if (!FileLists || !IsListColumn(col) || row < 1 || row >= FileLists->RowCount()) {
    GridEditCol = GridEditRow = -1;
    // The focus is handed to the grid before the editor hides; otherwise Qt would pass it on to
    // some other control.
    if (edFileInfo->hasFocus()) sgFileInfo->setFocus();
    edFileInfo->hide();
    return;
  }
  // Row and column must be set before setText: the textChanged handler writes to the cell they
  // name, and with the old position it would put this text into the previous cell.
  GridEditRow = row;
  GridEditCol = col;
  // The text at the start of the edit serves both the undo record in LeaveEditor and Esc in
  // eventFilter.
  EditCellOldText = FileLists->Cell(row, col);
  edFileInfo->setText(ToQt(EditCellOldText));
  PositionEditor();
  edFileInfo->show();
  edFileInfo->setFocus();
}

// Finds the list cell that typing should go to and gives the editor, or null when there is none. A
// mark column leads to the path beside it and the number column to the list used last: with
// SelectRightList 1, that is the right one.
QWidget* TFormUpdateFile::OpenEditorForTyping() {
  if (!FileLists) return nullptr;
  const int row = FileLists->Grid.Row;
  int col = FileLists->Grid.Col;
  if (col == ListColLeftMark) col = ListColLeftItem;
  else if (col == ListColRightMark) col = ListColRightItem;
  else if (!IsListColumn(col)) col = TFileListModel::ItemCol(FileLists->SelectRightList);
  if (row < 1 || row >= FileLists->RowCount()) return nullptr;
  const QModelIndex cell = GridModel->index(row - 1, col);
  if (sgFileInfo->currentIndex() != cell)
    sgFileInfo->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
  // Changing the current cell normally opens the editor through CurrentCellChanged; this covers
  // the case where the cell was current already and its editor closed.
  if (GridEditCol != col || GridEditRow != row) PlaceEditor(row, col);
  // The cell was chosen without its editor (a click on the row's number or mark, a row key): what
  // is typed replaces its path, as typing over a chosen cell does in the page block's table.
  edFileInfo->selectAll();
  if (!edFileInfo->isVisible()) return nullptr;
  // The editor takes the keys that follow: each of them is typed on into the path, never chosen
  // whole again.
  edFileInfo->setFocus();
  return edFileInfo;
}

void TFormUpdateFile::PositionEditor() {
  if (GridEditCol < 0) return;
  const QRect cell = sgFileInfo->visualRect(GridModel->index(GridEditRow - 1, GridEditCol));
  // One pixel is left free on each side, so a cell 219 wide gets an editor 217 wide and its frame
  // stays visible.
  edFileInfo->setGeometry(cell.adjusted(1, 1, -1, -1));
}

// Ends the edit of a cell. The text itself is already in the lists, written as it was typed, so
// what remains is to record the change against EditCellOldText. With no cell being edited it
// records nothing, so callers need not check first.
void TFormUpdateFile::LeaveEditor() {
  if (GridEditCol >= 0) RecordListCellEdit(GridEditRow, GridEditCol, EditCellOldText);
  GridEditCol = GridEditRow = -1;
  if (edFileInfo->hasFocus()) sgFileInfo->setFocus();
  edFileInfo->hide();
  UpdateActions();
}

void TFormUpdateFile::RunKey(int key) {
  // The edit under way is recorded before the key changes the rows, while its row number still
  // fits.
  LeaveEditor();
  const auto k = static_cast<TListKey>(key);
  // After rows or cells deleted, what is typed next goes after the path that moved up into the
  // current cell, never over it.
  if (ApplyListKey(k) && (k == TListKey::AltDel || k == TListKey::ShiftAltDel)) TypingRulesOf(sgFileInfo)->RowMovedUp();
  UpdateActions();
}

void TFormUpdateFile::Undo(bool redo) {
  // Records the text being typed first, so that undo can take back that very edit. If there is
  // nothing to undo or redo, the editor stays closed.
  LeaveEditor();
  if (!(redo ? RedoListEdit() : UndoListEdit())) return;
  // The editor opens on the cell that the lists name as current after the step.
  PlaceEditor(FileLists->Grid.Row, FileLists->Grid.Col);
  UpdateActions();
}

// Moves the grid's current cell to the one the lists name. syncing_ is set around the move, so
// that CurrentCellChanged does not take it for the user's choice and open the editor.
void TFormUpdateFile::ShowModelCurrent() {
  if (!FileLists || GridModel->rowCount() == 0) return;
  const QModelIndex want = GridModel->index(FileLists->Grid.Row - 1, FileLists->Grid.Col);
  if (sgFileInfo->currentIndex() == want) return;
  syncing_ = true;
  sgFileInfo->selectionModel()->setCurrentIndex(want, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
  sgFileInfo->scrollTo(want);
}

void TFormUpdateFile::CurrentCellChanged(const QModelIndex& current) {
  if (syncing_ || !current.isValid() || !FileLists) return;
  // The old cell is recorded before the position in the lists moves on to the new one.
  LeaveEditor();
  FileLists->Grid.Row = current.row() + 1;
  FileLists->Grid.Col = current.column();
  // The number column changes neither way, so SelectRightList keeps the side used last, which
  // OpenEditorForTyping relies on.
  if (current.column() == ListColLeftMark || current.column() == ListColLeftItem) FileLists->SelectRightList = 0;
  if (current.column() == ListColRightItem || current.column() == ListColRightMark) FileLists->SelectRightList = 1;
  // A Shift+click extends the selection without the editor.
  if (!shiftClick_) PlaceEditor(current.row() + 1, current.column());
  UpdateActions();
}

void TFormUpdateFile::SelectionChanged() {
  if (!FileLists) return;
  int lo = INT_MAX;
  int hi = -1;
  // The selected ranges are taken together as one span from the topmost to the lowest row: rows 2
  // and 5 chosen apart count as 2 to 5.
  for (const QItemSelectionRange& range : sgFileInfo->selectionModel()->selection()) {
    lo = std::min(lo, range.top() + 1);
    hi = std::max(hi, range.bottom() + 1);
  }
  const int row = FileLists->Grid.Row;
  // The anchor is the end of the span away from the current row: for rows 3 to 6 with the current
  // row 3 it is 6, and with the current row 6 it is 3. A single row or an empty selection gives
  // -1.
  FileLists->Anchor = hi > lo ? (row == lo ? hi : lo) : -1;
  UpdateActions();
}

// Shares the width left by the narrow columns between the two lists. At width 600, with narrow
// columns of 22, 18 and 20, the rest is 508 and each list gets 254; an odd pixel goes to the right
// one. The new widths reach the lists and the editor through sectionResized.
void TFormUpdateFile::FitListColumns() {
  const int rest = sgFileInfo->width() - sgFileInfo->columnWidth(ListColNumber) -
                   sgFileInfo->columnWidth(ListColLeftMark) - sgFileInfo->columnWidth(ListColRightMark) - 32;
  if (rest <= 0) return;
  sgFileInfo->setColumnWidth(ListColLeftItem, rest / 2);
  sgFileInfo->setColumnWidth(ListColRightItem, rest - rest / 2);
}

// The window is at least as wide as its menu bar, so every menu shows without an overflow arrow,
// and leaves after the last menu the room the bar leaves before the first: the bar's own width
// ends at the last title, which would touch the window's edge and look cut off.
void TFormUpdateFile::FitMenuBar() {
  const int spacing = mnUpdateFile->style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, mnUpdateFile);
  // A style may report a negative spacing, which must not make the bar's room smaller.
  const int need = mnUpdateFile->sizeHint().width() + std::max(spacing, 0);
  if (width() < need) resize(need, height());
}

void TFormUpdateFile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  AttachLists();
  LeaveEditor();
  // The menu bar comes first, since it may widen the window whose width the list columns then
  // share.
  FitMenuBar();
  FitListColumns();
}

void TFormUpdateFile::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") {
    TranslateForm(this);
    for (int side = 0; side < 2; ++side) {
      QMenu* menu = side == 0 ? hmOpt1 : hmOpt2;
      menu->menuAction()->setToolTip(ToQt(TranslateStr(kMenuHint[side])));
      menu->menuAction()->setStatusTip(ToQt(TranslateStr(kMenuHint[side])));
    }
    // The edit menu's texts depend on the row count, so they are worded anew after the
    // translation; the titles then have other widths, and the bar is measured again.
    UpdateActions();
    FitMenuBar();
  }
}

bool TFormUpdateFile::eventFilter(QObject* watched, QEvent* event) {
  const bool onGrid = watched == sgFileInfo->viewport();
  if (onGrid && event->type() == QEvent::MouseButtonPress) {
    auto* e = static_cast<QMouseEvent*>(event);
    const QModelIndex at = sgFileInfo->indexAt(e->position().toPoint());
    if (RowPicked && at.isValid()) {
      // A copy is called, so that the running function stays whole even if the member is changed
      // meanwhile.
      const auto picked = RowPicked;
      picked(at.row() + 1);
      done(mrCancel);
      // The click is used up here and does not move the current cell.
      return true;
    }
    // Filters run before the view handles the press, so CurrentCellChanged already finds the flag
    // set when this click moves the current cell.
    shiftClick_ = e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier);
    if (shiftClick_) LeaveEditor();
  }
  if (onGrid && event->type() == QEvent::MouseButtonRelease) {
    auto* e = static_cast<QMouseEvent*>(event);
    shiftClick_ = false;
    // A plain click puts the editor back on its list cell.
    if (!(e->modifiers() & Qt::ShiftModifier) && FileLists && GridEditCol < 0 && IsListColumn(FileLists->Grid.Col) &&
        sgFileInfo->indexAt(e->position().toPoint()) == sgFileInfo->currentIndex())
      PlaceEditor(FileLists->Grid.Row, FileLists->Grid.Col);
  }
  // By the time the button is released after dragging a column edge, ColWidths holds the new
  // widths, and the titles are rebuilt then.
  if ((onGrid || watched == sgFileInfo->horizontalHeader()->viewport()) &&
      event->type() == QEvent::MouseButtonRelease && FileLists)
    FileLists->RebuildHeaders();
  if (watched == edFileInfo && event->type() == QEvent::KeyPress && GridEditCol >= 0 && FileLists) {
    auto* e = static_cast<QKeyEvent*>(event);
    // Esc while a cell is edited takes the edit back; the next Esc closes the window.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        FileLists->Cell(GridEditRow, GridEditCol) != EditCellOldText) {
      // Setting the old text also restores the cell, through the textChanged handler. A second Esc
      // finds both texts equal and passes on.
      edFileInfo->setText(ToQt(EditCellOldText));
      edFileInfo->selectAll();
      return true;
    }
  }
  if (watched == sgFileInfo && event->type() == QEvent::Resize) FitListColumns();
  if (watched == sgFileInfo && event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // One line of text pasted goes into the chosen cell, as typed (TypingGrid.h).
    const bool oneLine = e->key() == Qt::Key_V && TTypingRules::OneLineOnClipboard();
    // Ctrl+C and Ctrl+V work on rows and cells as list keys; a single line on the clipboard is let
    // through to the grid's typing rules.
    if (mods == Qt::ControlModifier && (e->key() == Qt::Key_C || (e->key() == Qt::Key_V && !oneLine))) {
      RunKey(static_cast<int>(e->key() == Qt::Key_C ? TListKey::CtrlC : TListKey::CtrlV));
      return true;
    }
    // Typing in the last row adds a row below it first, and the key then goes on to the grid as
    // usual.
    if (!e->text().isEmpty() && e->text().at(0).isPrint() && FileLists && FileLists->Grid.Row == FileLists->LastRow())
      AddListRowAtEnd();
  }
  return QDialog::eventFilter(watched, event);
}

// Esc and the close box end with mrCancel, which hides the window and keeps it and the lists.
void TFormUpdateFile::reject() { done(mrCancel); }

void TFormUpdateFile::done(int result) {
  // Records the pending edit while the lists still exist, since mrAbort frees them further down.
  LeaveEditor();
  QDialog::done(result);
  if (result != mrAbort) return;
  if (FormShowFile1) FormShowFile1->done(mrAbort);
  if (FileLists) {
    // The callbacks are taken off before the lists are freed, so that nothing done on the way
    // calls back into a closing window.
    FileLists->Changed = nullptr;
    FileLists->CellChanged = nullptr;
    FileLists->ListCleared = nullptr;
    FileLists->StatusChanged = nullptr;
  }
  FreeFileLists();
  if (FormUpdateFile == this) FormUpdateFile = nullptr;
  deleteLater();
}

TFormUpdateFile* GetFormUpdateFile() {
  if (!FormUpdateFile) FormUpdateFile = new TFormUpdateFile;
  return FormUpdateFile;
}
