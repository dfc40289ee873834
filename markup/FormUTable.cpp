/*
 * Edits a table held in the model Table and mirrors it in a grid, spin boxes, option boxes and a
 * title field. Most commands run through Edit, which makes them one history step, refreshes the
 * view with ShowTable and marks the table changed if the model reported a change; cell typing,
 * title typing and header drags write the model directly. showing_ silences the controls while
 * ShowTable fills them, and quiet_ silences the model's reports while a file is read. A plain
 * close hides the window with its table, and the next show rereads the file unless there are
 * unsaved changes.
 */
#include "markup/FormUTable.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QUrl>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/DesktopAdapters.h"
#include "foundation/HeldFile.h"
#include "foundation/DesktopOpen.h"
#include "foundation/FileIO.h"
#include "foundation/FormBuild.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/TypingGrid.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"
#include "markup/FormTabCellSize.h"
#include "markup/TableFile.h"

TFormUTable* FormUTable = nullptr;
// This hook and the three after it start empty and are tested before each use in the code below;
// an empty one switches its feature off or falls back to a default.
std::function<void(const std::string&, QPlainTextEdit*)> TableZoomEditor;
std::function<void()> TableFormulaEditor;
std::function<bool(const std::string&, int)> OpenTableFormulaAt;
std::function<int()> TableRulerLineLength;
// The one hook with a ready default. The file name is in code page 1251, so it is converted to
// UTF-8 before the URL is built; otherwise Cyrillic folder names would be garbled.
std::function<bool(const std::string&)> OpenTableWorkbook = [](const std::string& file) {
  return OpenInDesktop(QUrl::fromLocalFile(QString::fromUtf8(Cp1251ToUtf8(file))));
};
// Must stay below the hooks: objects of one source file are initialised in the order of their
// definitions, and this one takes the hooks as arguments.
const TKeptStartState kKeptForTests(TableZoomEditor, TableFormulaEditor, OpenTableFormulaAt, TableRulerLineLength,
                                    OpenTableWorkbook);

// Turns the model's CR LF line ends into the single LF that Qt's text controls use: "a\r\nb"
// becomes "a\nb". A CR with no LF after it is kept.
QString TableTextToQt(const std::string& text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) s += text[i];
  return ToQt(s);
}
// The way back from TableTextToQt: a CR is put before each LF, so a cell shown and read back
// unchanged compares equal to the model's text. CellEdited relies on this to tell a real edit from
// none.
std::string TableTextFromQt(const QString& text) {
  std::string s;
  for (char c : FromQt(text)) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

namespace {

// Draws each cell's lines as the table's options say: the fixed zone on the info background,
// vertical and horizontal lines of the fixed zone and of the information zone on their own.
class TableCellDelegate : public QStyledItemDelegate {
 public:
  // The model is held by reference, so flags and zone sizes are read afresh at each paint, and a
  // changed option needs no more than a repaint of the viewport.
  TableCellDelegate(const TTableModel& table, QObject* parent) : QStyledItemDelegate(parent), t_(table) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A cell belongs to the fixed zone if either its column or its row does. With one fixed column
    // and two fixed rows that is all of column 0 and all of rows 0 and 1.
    const bool fixed = index.column() < t_.FixedCols() || index.row() < t_.FixedRows();
    // The background goes down before the base class paints, which then draws the text over it.
    // The lines come last so that neither covers them.
    if (fixed) painter->fillRect(option.rect, option.palette.color(QPalette::ToolTipBase));
    QStyledItemDelegate::paint(painter, option, index);
    const bool vert = t_.Flag(fixed ? TableFlag::FixedVertLine : TableFlag::VertLine);
    const bool horz = t_.Flag(fixed ? TableFlag::FixedHorzLine : TableFlag::HorzLine);
    painter->save();
    painter->setPen(QPen(Qt::gray, 1));
    const QRect r = option.rect;
    // A cell draws just its right and bottom edges; its left and top lines come from the
    // neighbours, so no line is drawn twice.
    if (vert) painter->drawLine(r.topRight(), r.bottomRight());
    if (horz) painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }

 private:
  const TTableModel& t_;
};

// The captions of the fourteen option boxes, in the order of TableFlag.
const char* const kFlagCaptions[TableFlagCount] = {
    "Вертикальные линии фиксир.зоны",
    "Горизонтальные линии фиксир.зоны",
    "Вертикальные линии информ.зоны",
    "Горизонтальные линии информ.зоны",
    "Без внешней рамки",
    "Заголовок: жирный",
    "Заголовок: курсив",
    "Заголовок: подчеркнутый",
    "Шрифт текста: уменьшенный",
    "Шрифт текста: увеличенный",
    "Заголовок: слева",
    "Заголовок: справа",
    "Заголовок под таблицей",
    "Моноширинный шрифт ячеек",
};
// Object names in the same order as the captions above. The shared index is also the TableFlag
// value, so an insertion must be made at the same place in the enumeration and both arrays.
const char* const kFlagNames[TableFlagCount] = {
    "cbFixedVertLine", "cbFixedHorzLine", "cbVertLine", "cbHorzLine",  "cbArndLine", "cbBold",  "cbItalic",
    "cbUnderline",     "cbSize",          "cbSize1",    "cbAlnLeft",   "cbAlnRight", "cbPlace", "cbCellFont",
};

// The memo's selected text, or its whole text without a selection, onto the clipboard.
void CopyMemo(QPlainTextEdit* memo) {
  // selectedText separates lines with the paragraph separator U+2029. It is turned into a line
  // feed first, because TableTextFromQt knows only that as a line end.
  const QString sel = memo->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
  Ui().SetClipboardText(TableTextFromQt(sel.isEmpty() ? memo->toPlainText() : sel));
}
// The memo's text replaced by the clipboard's first 9999 characters, the caret at the start.
void PasteMemo(QPlainTextEdit* memo) {
  // The cut comes after the conversion, so a line end counts as one character, not two. For the
  // title, setPlainText fires textChanged, and that handler carries the pasted text into the
  // model.
  memo->setPlainText(TableTextToQt(Ui().ClipboardText()).left(9999));
  memo->moveCursor(QTextCursor::Start);
  memo->setFocus();
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(lo, hi);
  return s;
}

}  // namespace

TFormUTable::TFormUTable() {
  setObjectName(QStringLiteral("TFormUTable"));
  setWindowTitle(ToQt(TranslateStr("Интерактивная файловая Таблица")));
  BuildControls();
  BuildMenus();
  // Set only after the controls exist, because ModelChanged may call SpreadColumns, which measures
  // the grid.
  Table.OnChange = [this](TableItem item) { ModelChanged(item); };
  // The table file is the user's work in hand: a run or a list's copy asks before it takes it.
  // One changed under the window all the same is read anew when the window shows again while the
  // table holds no edits; with edits, the window's save asks before it writes over it.
  heldFile_ = std::make_unique<THeldFile>([this] { return TableModified; });
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    TableRecentFiles.Read(ini);
  }
  WordInstalled = IsWordInstalled(WordCapability::ShowDocument);
  ExcelInstalled = IsExcelInstalled();
  // As high as the column of controls needs (it scrolls only on a lower screen).
  const int column = sbLeft->widget()->minimumSizeHint().height() + 4;
  // Room for 73 blanks of CharWidth beside the column of controls: with a CharWidth of 8 that is
  // 584 pixels, plus the width of sbLeft and 16 more. The height is never below 600.
  resize((70 + 3) * CharWidth + sbLeft->width() + 16,
         std::max(600, column + menuBar()->sizeHint().height() + statusBar()->sizeHint().height()));
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  hmOpt2_NewTabClick();
  UpdateTableMruMenu();
  // The program's end asks this window's question about a changed table (the window in front),
  // or keeps the table.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [this] { return HoldsUnsavedTable(); },
      [this] {
        ShowInFront(this);
        return AskToKeepTable();
      },
      [this] { KeepTable(); }});
}

TFormUTable::~TFormUTable() {
  // A cell still being typed gives the table its text while the window is whole; the grid, which
  // outlives this part of the window, tells it nothing more.
  TypingRulesOf(sgTab)->CloseCurrentEditor();
  // Comes after the editor is closed, since its last text reaches the model through cellChanged.
  // The headers are named separately because they have connections of their own for sizes and row
  // moves.
  for (QObject* grid : {static_cast<QObject*>(sgTab), static_cast<QObject*>(sgTab->horizontalHeader()),
                        static_cast<QObject*>(sgTab->verticalHeader())})
    disconnect(grid, nullptr, this, nullptr);
  Table.OnChange = nullptr;
  if (FormUTable == this) FormUTable = nullptr;
}

// Builds the column of controls, the ruler, title and grid, and the status bar, then makes the
// connections. The handlers that carry user input into the model test showing_ first; a new one
// must do the same, or a refresh by ShowTable would write back into the model. Qt's parent links
// own the widgets.
void TFormUTable::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* left = Named(new QWidget(central), "pnLeft");
  left->setFixedWidth(300);
  auto* leftLay = new QVBoxLayout(left);
  leftLay->setContentsMargins(4, 4, 4, 4);

  auto* sizes = new QGridLayout;
  // At least one column and one row remain, and SpreadColumns, which divides by the column count,
  // depends on it. The limits of the two fixed-zone boxes below are narrowed further by ShowTable.
  seCols = Spin(left, "seCols", 1, TTableModel::MaxCount);
  seRows = Spin(left, "seRows", 1, TTableModel::MaxCount);
  seFixCols = Spin(left, "seFixCols", 0, TTableModel::MaxFixed);
  seFixRows = Spin(left, "seFixRows", 0, TTableModel::MaxFixed);
  int row = 0;
  for (auto [spin, name, text] : {std::tuple{seCols, "lbCols", "Число столбцов"}, std::tuple{seRows, "lbRows", "Число строк"},
                                  std::tuple{seFixCols, "lbFixCols", "Число столбцов фиксир.зоны"},
                                  std::tuple{seFixRows, "lbFixRows", "Число строк фиксир.зоны"}}) {
    sizes->addWidget(NamedLabel(left, name, text), row, 0);
    // The label above used the same row; the increment moves on only after both are placed.
    sizes->addWidget(spin, row++, 1);
  }
  leftLay->addLayout(sizes);

  auto* styles = Named(new QGroupBox(ToQt("---------- Стили элементов таблицы ----------"), left), "gbTitl");
  auto* styleLay = new QVBoxLayout(styles);
  styleLay->setSpacing(0);
  for (int i = 0; i < TableFlagCount; ++i) {
    // The position in cbFlag is the flag's own number, used both by the toggled handler and by
    // ShowTable.
    cbFlag[static_cast<size_t>(i)] = Named(new QCheckBox(ToQt(kFlagCaptions[i]), styles), kFlagNames[i]);
    styleLay->addWidget(cbFlag[static_cast<size_t>(i)]);
  }
  leftLay->addWidget(styles);

  auto* margins = Named(new QGroupBox(ToQt("Ограничительные поля"), left), "gbMargins");
  auto* marginLay = new QGridLayout(margins);
  seLeft = Spin(margins, "seLeft", 0, TTableModel::MaxMargin);
  seTop = Spin(margins, "seTop", 0, TTableModel::MaxMargin);
  seRight = Spin(margins, "seRight", 0, TTableModel::MaxMargin);
  seDown = Spin(margins, "seDown", 0, TTableModel::MaxMargin);
  marginLay->addWidget(NamedLabel(margins, "lbLeft", "левое"), 0, 0);
  marginLay->addWidget(seLeft, 0, 1);
  marginLay->addWidget(NamedLabel(margins, "lbTop", "верхнее"), 0, 2);
  marginLay->addWidget(seTop, 0, 3);
  marginLay->addWidget(NamedLabel(margins, "lbRight", "правое"), 1, 0);
  marginLay->addWidget(seRight, 1, 1);
  marginLay->addWidget(NamedLabel(margins, "lbDown", "нижнее"), 1, 2);
  marginLay->addWidget(seDown, 1, 3);
  leftLay->addWidget(margins);

  auto* fileRow = new QHBoxLayout;
  lbFileTab = Named(new QLabel(left), "lbFileTab");
  shMark = Named(new QPushButton(left), "shMark");
  shMark->setFixedSize(12, 12);
  shMark->setFlat(true);
  shMark->setStyleSheet(QStringLiteral("QPushButton{background:#ffff00;border:1px solid #a0a000;border-radius:6px;}"));
  shMark->setToolTip(ToQt(TranslateStr("Индикатор измененой таблицы; снятие признака изменения - Click")));
  fileRow->addWidget(lbFileTab, 1);
  fileRow->addWidget(shMark);
  leftLay->addLayout(fileRow);

  leftLay->addWidget(NamedLabel(left, "lbStrs", "Шаблон-строка:"));
  mmStrs = Named(new QPlainTextEdit(left), "mmStrs");
  SetHint(mmStrs, "|Многострочный редактор содержимого ячейки таблицы");
  leftLay->addWidget(mmStrs, 1);
  auto* buttons = new QHBoxLayout;
  bbLoad = Named(new QPushButton(ToQt(TranslateStr("Загрузить")), left), "bbLoad");
  bbLoad->setToolTip(ToQt(TranslateStr("Загрузка шаблона значением из выделенной ячейки")));
  bbClear = Named(new QPushButton(ToQt(TranslateStr("Очистить")), left), "bbClear");
  bbClear->setToolTip(ToQt(TranslateStr("Очистка шаблона")));
  bbScale = Named(new QPushButton(ToQt(TranslateStr("Расширение поля набора")), left), "bbScale");
  for (QPushButton* b : {bbLoad, bbClear}) buttons->addWidget(b);
  leftLay->addLayout(buttons);
  leftLay->addWidget(bbScale);

  auto* right = Named(new QWidget(central), "pnRight");
  auto* rightLay = new QVBoxLayout(right);
  rightLay->setContentsMargins(0, 0, 0, 0);
  pbScale = Named(new QWidget(right), "pbScale");
  pbScale->setFixedHeight(28);
  // pbScale is a plain widget; the window's eventFilter catches its paint event and draws the
  // ruler.
  pbScale->installEventFilter(this);
  rightLay->addWidget(pbScale);
  Splitter2 = Named(new QSplitter(Qt::Vertical, right), "Splitter2");
  mmTitlTab = Named(new QPlainTextEdit(Splitter2), "mmTitlTab");
  mmTitlTab->setPlaceholderText(ToQt(TranslateStr("Заголовок таблицы")));
  auto* gridBox = new QWidget(Splitter2);
  auto* gridLay = new QVBoxLayout(gridBox);
  gridLay->setContentsMargins(0, 0, 0, 0);
  gridLay->setSpacing(0);
  // Typed into as a spreadsheet: Tab goes from cell to cell in the order the rows show (never back
  // to the first row), Enter to the cell below in the column the row's Tabs began from, and past
  // the last row either opens a new row; a cell takes pasted lines whole.
  auto* typing = new TTypingGrid<QTableWidget>(gridBox);
  typing->EnterGoesDown = true;
  typing->TakesLineBreaks = true;
  // Returns the index of the row just added. entriesFrom_ keeps the row count from before the
  // first row opened this way: opening two rows in a table of 5 leaves it at 5 while the table
  // grows to 7. openingEntryRow_ is set during the Edit because ModelChanged would otherwise take
  // the new count for an ordinary resize and forget that number.
  typing->RowForEntries = [this] {
    // The row opened is empty, whatever a larger row count once held there. While nothing is
    // typed into it, it is no row of the table written (TableToWrite).
    if (entriesFrom_ < 0) entriesFrom_ = Table.RowCount();
    openingEntryRow_ = true;
    Edit([this] {
      Table.SetRowCount(Table.RowCount() + 1);
      for (int c = 0; c < Table.ColCount(); ++c) Table.SetCell(c, Table.RowCount() - 1, std::string());
    });
    openingEntryRow_ = false;
    return Table.RowCount() - 1;
  };
  // Alt+Ins and Alt+Del insert and delete the row with the cursor, as the menu's commands do.
  typing->InsertRowKey = [this](int) {
    // The row handed in is not used: the command takes the grid's current row itself. Going
    // through the action also gives the key the same message at the row limit as the menu.
    hmOpt2_InsRow->trigger();
    return true;
  };
  typing->DeleteRowKey = [this](int) {
    Edit([this] { DeleteTableRow(Table, MarkedRow()); });
    return true;
  };
  // Ctrl+Z in a cell opened with nothing typed into it takes back the table's last step.
  typing->TableUndo = [this] { hmOpt2_Redo->trigger(); };
  sgTab = Named(typing, "sgTab");
  sgTab->setItemDelegate(new TableCellDelegate(Table, sgTab));
  // The grid's own lines are off because the delegate draws them by zone and direction.
  sgTab->setShowGrid(false);
  // No editing on a click on the chosen cell: that editor opened only after the double-click
  // time and took the cell's old text over what was typed meanwhile. Typing (or F2) edits the
  // cell clicked at once; a double click opens it too.
  sgTab->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  sgTab->setSelectionMode(QAbstractItemView::SingleSelection);
  sgTab->setTabKeyNavigation(true);
  // Qt's default minimum is larger and would widen narrow columns against the model. Four pixels
  // is also the least width SpreadColumns gives.
  sgTab->horizontalHeader()->setMinimumSectionSize(4);
  sgTab->verticalHeader()->setMinimumSectionSize(4);
  // Lets rows be dragged by their headers; RowMoved turns the drag into a change of the data.
  sgTab->verticalHeader()->setSectionsMovable(true);
  edTab = Named(new QLineEdit(gridBox), "edTab");
  // Nothing is typed here: the field is a strip to click on, and eventFilter turns the click's
  // position into a ruler marker.
  edTab->setReadOnly(true);
  edTab->setToolTip(ToQt(TranslateStr("Установочные маркеры: Click")));
  edTab->installEventFilter(this);
  gridLay->addWidget(sgTab, 1);
  gridLay->addWidget(edTab);
  Splitter2->addWidget(mmTitlTab);
  Splitter2->addWidget(gridBox);
  Splitter2->setStretchFactor(0, 0);
  // Extra height goes to the grid; the title keeps its size unless the splitter is moved.
  Splitter2->setStretchFactor(1, 1);
  Splitter2->setSizes({60, 400});
  rightLay->addWidget(Splitter2, 1);

  // The column of controls scrolls where the screen is lower than it (some 790 pixels with the
  // window's frame), so the window can be shrunk to the screen without cutting controls off.
  sbLeft = Named(new QScrollArea(central), "sbLeft");
  sbLeft->setFrameShape(QFrame::NoFrame);
  sbLeft->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sbLeft->setWidgetResizable(true);
  sbLeft->setWidget(left);
  // The scroll bar's width is added to the column's own, so the bar does not cover the controls
  // when it appears.
  sbLeft->setFixedWidth(left->width() + sbLeft->verticalScrollBar()->sizeHint().width());
  auto* lay = new QHBoxLayout(central);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->addWidget(sbLeft);
  lay->addWidget(right, 1);

  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbPanel0 = Named(new QLabel(sbMesg), "sbPanel0");
  sbPanel0->setMinimumWidth(450);
  // The file messages take two lines ("Таблица сохранена как" and the file): the bar has room
  // for them from the start, so that a message takes no height from the column of controls.
  sbPanel0->setMinimumHeight(2 * sbPanel0->fontMetrics().lineSpacing());
  sbPanel1 = Named(new QLabel(sbMesg), "sbPanel1");
  sbMesg->addWidget(sbPanel0);
  sbMesg->addWidget(sbPanel1, 1);
  setStatusBar(sbMesg);

  // The controls tell the model; the model tells the window (ModelChanged).
  const auto size = [this](QSpinBox* spin, void (TTableModel::*set)(int)) {
    // One connection pattern for all eight boxes, with the model's setter passed as a member
    // pointer. valueChanged also fires when ShowTable sets a box, and showing_ keeps that from
    // becoming an edit.
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, set](int v) {
      if (!showing_) Edit([&] { (Table.*set)(v); });
    });
  };
  size(seCols, &TTableModel::SetColCount);
  size(seRows, &TTableModel::SetRowCount);
  size(seFixCols, &TTableModel::SetFixedCols);
  size(seFixRows, &TTableModel::SetFixedRows);
  size(seLeft, &TTableModel::SetOffsLeft);
  size(seRight, &TTableModel::SetOffsRight);
  size(seTop, &TTableModel::SetOffsTop);
  size(seDown, &TTableModel::SetOffsDown);
  for (int i = 0; i < TableFlagCount; ++i)
    connect(cbFlag[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this, i](bool on) {
      if (!showing_) Edit([&] { Table.SetFlag(static_cast<TableFlag>(i), on); });
    });
  connect(mmTitlTab, &QPlainTextEdit::textChanged, this, [this] {
    if (!showing_) {
      // The title typed letter by letter is one step of the history.
      TTableStepScope step(Table, true);
      // Written without Edit, so a typed letter does not refill the whole grid.
      Table.SetTitleText(TableTextFromQt(mmTitlTab->toPlainText()));
      MarkChanged();
    }
  });
  connect(shMark, &QPushButton::clicked, this, [this] { ClearChanged(); });
  connect(bbLoad, &QPushButton::clicked, this, [this] { bbLoadClick(); });
  connect(bbClear, &QPushButton::clicked, this, [this] { bbClearClick(); });
  connect(bbScale, &QPushButton::clicked, this, [this] {
    if (TableZoomEditor) TableZoomEditor("FormUtable_Patt", mmStrs);
  });
  connect(sgTab, &QTableWidget::cellChanged, this, [this](int r, int c) { CellEdited(r, c); });
  connect(sgTab, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
    // An empty template leaves the double click to ordinary cell editing; otherwise the template
    // replaces the cell's text. The item exists, because ShowTable creates one for each cell.
    if (mmStrs->toPlainText().isEmpty()) {
      sgTab->editItem(sgTab->item(r, c));
      return;
    }
    sgTabDblClick();
  });
  connect(sgTab->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int w) {
    // ShowTable sets the widths from the model and raises this same signal; only a drag by the
    // user should go back into the model.
    if (showing_) return;
    // A drag of one edge is one step of the history.
    TTableStepScope step(Table, true);
    Table.SetColWidth(c, w);
    MarkChanged();
  });
  connect(sgTab->verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int h) {
    if (showing_) return;
    TTableStepScope step(Table, true);
    Table.SetRowHeight(r, h);
    MarkChanged();
  });
  connect(sgTab->verticalHeader(), &QHeaderView::sectionMoved, this,
          [this](int, int from, int to) { RowMoved(from, to); });

  mmStrs->setContextMenuPolicy(Qt::CustomContextMenu);
  mmTitlTab->setContextMenuPolicy(Qt::CustomContextMenu);
  // A text editor receives its mouse events through its viewport, so a filter on the editor itself
  // would not see the double click.
  mmStrs->viewport()->installEventFilter(this);
  mmTitlTab->viewport()->installEventFilter(this);
}

void TFormUTable::BuildMenus() {
  // Makes one menu item: translated caption, object name, optional shortcut and a handler without
  // arguments. The item is returned so that the caller can store it for enabling, checking or
  // triggering later.
  const auto act = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> handler,
                          QKeySequence key = {}) {
    QAction* a = menu->addAction(ToQt(TranslateStr(caption)));
    a->setObjectName(QLatin1StringView(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [handler] { handler(); });
    return a;
  };
  QMenu* m1 = menuBar()->addMenu(ToQt(TranslateStr("&Файл-Таблица")));
  m1->setObjectName(QStringLiteral("hmOpt1"));
  hmOpt1_Load = act(m1, "hmOpt1_Load", "Открыть Tbl-файл ...", [this] { hmOpt1_LoadClick(); }, QKeySequence(Qt::Key_F4));
  hmOpt1_Save = act(m1, "hmOpt1_Save", "Сохранить", [this] { hmOpt1_SaveClick(); }, QKeySequence(Qt::Key_F2));
  hmOpt1_SaveASrtf = act(m1, "hmOpt1_SaveASrtf", "Сохранить как Rtf ...", [this] { hmOpt1_SaveASrtfClick(); });
  hmOpt1_SaveAsHtm = act(m1, "hmOpt1_SaveAsHtm", "Сохранить как Htm ...", [this] { hmOpt1_SaveAsHtmClick(); });
  hmOpt1_SaveAStbl = act(m1, "hmOpt1_SaveAStbl", "Сохранить как Tbl ...", [this] { hmOpt1_SaveAStblClick(); });
  QMenu* cells = m1->addMenu(ToQt(TranslateStr("Сохранить ячейки Таблицы")));
  cells->setObjectName(QStringLiteral("hmSaveCells"));
  hmByCols = act(cells, "hmByCols", "По столбцам ...", [this] { hmSaveCellsClick(0); });
  hmByRows = act(cells, "hmByRows", "По строкам ...", [this] { hmSaveCellsClick(1); });
  m1->addSeparator();
  hmOpt1_FromFile = act(m1, "hmOpt1_FromFile", "Записать в Таблицу данные из TXT-файла ...", [this] { hmOpt1_FromFileClick(); });
  hmOpt1_FromFile->setToolTip(ToQt(TranslateStr("Текстовый файл произвольного типа")));
  hmOpt1_FromWEBFile = act(m1, "hmOpt1_FromWEBFile", "Записать в Таблицу данные из WEB-файла ...", [this] { hmOpt1_FromWEBFileClick(); });
  hmOPT1_FromDOCFile = act(m1, "hmOPT1_FromDOCFile", "Записать в Таблицу данные из DOC-файла ...", [this] { hmOPT1_FromDOCFileClick(); });
  m1->addSeparator();
  DataTabGroup = new QActionGroup(this);
  DataTabGroup->setExclusive(true);
  // The two items need no handlers: as checkable members of an exclusive group they hold the
  // choice themselves, and checking one unchecks the other.
  hmOpt1_DataTab0 = act(m1, "hmOpt1_DataTab0", "Таблица с числовыми данными (для exl-файлов)", [] {});
  hmOpt1_DataTab1 = act(m1, "hmOpt1_DataTab1", "Таблица с текстовыми данными (для exl-файлов)", [] {});
  for (QAction* a : {hmOpt1_DataTab0, hmOpt1_DataTab1}) {
    a->setCheckable(true);
    DataTabGroup->addAction(a);
  }
  hmOpt1_DataTab0->setChecked(true);
  hmOpt1_ToEXL = act(m1, "hmOpt1_ToEXL", "Записать Таблицу в Excel с фиксир.зоной",
                     [this] { ExportTableToExcel(true, NumericData()); });
  hmOpt1_ToEXL0 = act(m1, "hmOpt1_ToEXL0", "Записать Таблицу в Excel без фиксир.зоны",
                      [this] { ExportTableToExcel(false, NumericData()); });
  hmOpt1_FromEXL = act(m1, "hmOpt1_FromEXL", "Записать Excel в Таблицу с фиксир.зоной", [this] { ImportTableFromExcel(true); });
  hmOpt1_FromEXL0 =
      act(m1, "hmOpt1_FromEXL0", "Записать Excel в Таблицу без фиксир.зоны", [this] { ImportTableFromExcel(false); });
  hmOpt1_CrtDgrEXL =
      act(m1, "hmOpt1_CrtDgrEXL", "Построить диаграмму в Excel по данным Таблицы ...", [this] { hmOpt1_CrtDgrEXLClick(); });
  m1->addSeparator();
  // The slots are created once, without captions, and each handler keeps its own index. Object
  // names count from one, so slot 0 is "Opf1".
  for (int i = 0; i < TTableRecentFiles::Count; ++i) {
    const std::string name = "Opf" + std::to_string(i + 1);
    Opf[static_cast<size_t>(i)] = act(m1, name.c_str(), "", [this, i] { OpfClick(i); });
  }
  hmOpt1_ClearSep = m1->addSeparator();
  hmOpt1_Clear = act(m1, "hmOpt1_Clear", "Очистить список файлов", [this] { hmOpt1_ClearClick(); });

  QMenu* m2 = menuBar()->addMenu(ToQt(TranslateStr("П&равка")));
  m2->setObjectName(QStringLiteral("hmOpt2"));
  hmOpt2_Redo = act(m2, "hmOpt2_Redo", "Отменить редакцию", [this] { hmOpt2_RedoClick(); },
                    QKeySequence(Qt::CTRL | Qt::Key_Z));
  hmOpt2_Return = act(m2, "hmOpt2_Return", "Вернуть редакцию", [this] { hmOpt2_ReturnClick(); });
  // Two shortcuts are set here because the helper takes a single key.
  hmOpt2_Return->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  hmOpt2_NewTab = act(m2, "hmOpt2_NewTab", "Новая таблица", [this] { hmOpt2_NewTabClick(); });
  m2->addSeparator();
  // Wraps the commands that add a row or column. Such a command returns false when the limit is
  // reached; the result is carried out of Edit and the message shown after the view is refreshed.
  // The rows argument picks the wording, and the marked position is read when the command runs,
  // not when the menu is built.
  const auto grow = [this](bool rows, const std::function<bool()>& command) {
    bool done = true;
    Edit([&] { done = command(); });
    if (!done) ShowMsg(TableLimitText(rows), 4);
  };
  hmOpt2_InsRow = act(m2, "hmOpt2_InsRow", "Вставить строку перед отмеченной",
                      [this, grow] { grow(true, [this] { return InsertTableRow(Table, MarkedRow()); }); });
  hmOpt2_InsCol = act(m2, "hmOpt2_InsCol", "Вставить столбец перед отмеченным",
                      [this, grow] { grow(false, [this] { return InsertTableCol(Table, MarkedCol()); }); });
  hmOpt2_DelRow = act(m2, "hmOpt2_DelRow", "Удалить отмеченную строку", [this] {
    Edit([this] { DeleteTableRow(Table, MarkedRow()); });
    // What is typed next goes after the text of the row moved up, never over it.
    TypingRulesOf(sgTab)->RowMovedUp();
  });
  hmOpt2_DelCol = act(m2, "hmOpt2_DelCol", "Удалить отмеченный столбец",
                      [this] { Edit([this] { DeleteTableCol(Table, MarkedCol()); }); });
  hmOpt2_InsFixRow = act(m2, "hmOpt2_InsFixRow", "Вставить строку фикс.зоны перед верхней строкой",
                         [this, grow] { grow(true, [this] { return InsertFixedRow(Table); }); });
  hmOpt2_InsFixCol = act(m2, "hmOpt2_InsFixCol", "Вставить столбец фикс.зоны перед левым столбцом",
                         [this, grow] { grow(false, [this] { return InsertFixedCol(Table); }); });
  hmOpt2_DelFixRow = act(m2, "hmOpt2_DelFixRow", "Удалить верхнюю строку фиксированной зоны",
                         [this] { Edit([this] { DeleteFixedRow(Table); }); });
  hmOpt2_DelFixCol = act(m2, "hmOpt2_DelFixCol", "Удалить левый столбец фиксированной зоны",
                         [this] { Edit([this] { DeleteFixedCol(Table); }); });
  m2->addSeparator();
  // Passes both the marked column and the marked row; what decides which cells are emptied. It
  // runs as an ordinary edit, so one undo step brings the cells back.
  const auto clear = [this](TableClear what) { Edit([this, what] { ClearTableCells(Table, what, MarkedCol(), MarkedRow()); }); };
  hmOpt2_ClrTab = act(m2, "hmOpt2_ClrTab", "Очистить таблицу", [this, clear] {
    clear(TableClear::All);
    // Must follow the clearing, because Edit has just raised the change mark. A table cleared
    // whole counts as unchanged, so the next showEvent may load the named file or start a new
    // table in its place.
    ClearChanged();
  });
  hmOpt2_ClrInfTab = act(m2, "hmOpt2_ClrInfTab", "Очистить информзону таблицы", [clear] { clear(TableClear::Info); });
  hmOpt2_ClrRow = act(m2, "hmOpt2_ClrRow", "Очистить отмеченную строку", [clear] { clear(TableClear::Row); });
  hmOpt2_ClrInfRow =
      act(m2, "hmOpt2_ClrInfRow", "Очистить информзону отмеченной строки", [clear] { clear(TableClear::InfoRow); });
  hmOpt2_ClrCol = act(m2, "hmOpt2_ClrCol", "Очистить отмеченный столбец", [clear] { clear(TableClear::Col); });
  hmOpt2_ClrFixCol =
      act(m2, "hmOpt2_ClrFixCol", "Очистить информзону отмеченного столбца", [clear] { clear(TableClear::InfoCol); });
  m2->addSeparator();
  QMenu* sortCol = m2->addMenu(ToQt(TranslateStr("Сортировать строки информзоны по отмеченному столбцу")));
  sortCol->setObjectName(QStringLiteral("hmSortCol"));
  sortCol->setToolTip(ToQt(TranslateStr("Для чисел столбца ") +
                           TranslateStr("десятичное целое, содержащее меньше цифр, должно быть дополнено слева нулями")));
  // In the four sort commands the last argument is false for ascending and true for descending
  // order.
  hmSortUpCol = act(sortCol, "hmSortUpCol", "По возрастанию",
                    [this] { Edit([this] { SortTableRows(Table, MarkedCol(), false); }); });
  hmSortDnCol = act(sortCol, "hmSortDnCol", "По убыванию",
                    [this] { Edit([this] { SortTableRows(Table, MarkedCol(), true); }); });
  QMenu* sortRow = m2->addMenu(ToQt(TranslateStr("Сортировать столбцы информзоны по отмеченной строке")));
  sortRow->setObjectName(QStringLiteral("hmSortRow"));
  sortRow->setToolTip(ToQt(TranslateStr("Для чисел строки ") +
                           TranslateStr("десятичное целое, содержащее меньше цифр, должно быть дополнено слева нулями")));
  hmSortUpRow = act(sortRow, "hmSortUpRow", "По возрастанию",
                    [this] { Edit([this] { SortTableCols(Table, MarkedRow(), false); }); });
  hmSortDnRow = act(sortRow, "hmSortDnRow", "По убыванию",
                    [this] { Edit([this] { SortTableCols(Table, MarkedRow(), true); }); });
  // Exchanges the marked line with its neighbour: step -1 means the one above or to the left, 1
  // the one below or to the right. A false result means nothing could be exchanged, and the
  // message names the row or the column accordingly.
  const auto swap = [this](bool rows, int step, bool withFixed) {
    bool done = true;
    Edit([&] {
      done = rows ? SwapTableRows(Table, MarkedRow(), step, withFixed) : SwapTableCols(Table, MarkedCol(), step, withFixed);
    });
    if (!done) ShowMsg(TranslateStr(rows ? "Строка не подлежит перестановке" : "Столбец не подлежит перестановке"), 4);
  };
  // Describes one submenu with its two actions. first and second are addresses of the window's
  // action pointers, which the loop below fills, so four entries give eight items without repeated
  // code.
  struct SwapItem {
    const char* menu;
    const char* menuName;
    bool rows;
    bool withFixed;
    QAction** first;
    const char* firstName;
    QAction** second;
    const char* secondName;
  };
  for (const SwapItem& s :
       {SwapItem{"Переставить отмеченный столбец с фикс.зоной с соседним", "hmReplCol", false, true, &hmColLeft,
                 "hmColLeft", &hmColRight, "hmColRight"},
        SwapItem{"Переставить отмеченный столбец без фикс.зоны с соседним", "hmReplCol2", false, false, &hmColLeft2,
                 "hmColLeft2", &hmColRight2, "hmColRight2"},
        SwapItem{"Переставить отмеченную строку с фикс.зоной с соседней", "hmReplRow", true, true, &hmRowUp, "hmRowUp",
                 &hmRowDown, "hmRowDown"},
        SwapItem{"Переставить отмеченную строку без фикс.зоны с соседней", "hmReplRow2", true, false, &hmRowUp2,
                 "hmRowUp2", &hmRowDown2, "hmRowDown2"}}) {
    QMenu* sub = m2->addMenu(ToQt(TranslateStr(s.menu)));
    sub->setObjectName(QLatin1StringView(s.menuName));
    // Copied into locals because the handlers run long after the list of entries is gone; they
    // capture these values and not the entry.
    const bool rows = s.rows, withFixed = s.withFixed;
    *s.first = act(sub, s.firstName, rows ? "Сверху" : "Слева", [swap, rows, withFixed] { swap(rows, -1, withFixed); });
    *s.second = act(sub, s.secondName, rows ? "Снизу" : "Справа", [swap, rows, withFixed] { swap(rows, 1, withFixed); });
  }
  m2->addSeparator();
  hmOpt2_SetMark = act(m2, "hmOpt2_SetMark", "Разметка установочных маркеров по ширине столбцов", [this] {
    // Markers belong to the ruler and not to the table, so the ruler is repainted and no change is
    // marked.
    RulerMarkers.FromColumns(Table, CharWidth);
    pbScale->update();
  });
  hmOpt2_RazmCol = act(m2, "hmOpt2_RazmCol", "Разметка ширины столбцов по установочным маркерам", [this] {
    // A false result means no widths were set, so view and change mark stay as they are. On
    // success both are handled here, because this command does not run through Edit.
    if (!RulerMarkers.ToColumns(Table)) return;
    ShowTable();
    MarkChanged();
  });
  hmOpt2_MarkClear = act(m2, "hmOpt2_MarkClear", "Снять установочные маркеры", [this] {
    RulerMarkers.Clear();
    pbScale->update();
  });
  hmOpt2_RazmCell = act(m2, "hmOpt2_RazmCell", "Разметка параметров ячеек по пикселям", [this] { hmOpt2_RazmCellClick(); });

  hmOpt3 = menuBar()->addAction(ToQt(TranslateStr("&Справка")));
  hmOpt3->setObjectName(QStringLiteral("hmOpt3"));
  connect(hmOpt3, &QAction::triggered, this, [this] { hmOpt3Click(); });

  // The popup menus of the template and the title.
  auto* pattMenu = Named(new QMenu(this), "ppmPattEdit");
  act(pattMenu, "pmToBuff", "В буфер выделенный текст", [this] { CopyMemo(mmStrs); });
  act(pattMenu, "pmFromBuff", "Из буфера в шаблон-строку", [this] { PasteMemo(mmStrs); });
  pmSpecSet = act(pattMenu, "pmSpecSet", "На форму спецнабора", [] {
    if (TableFormulaEditor) TableFormulaEditor();
  });
  connect(mmStrs, &QWidget::customContextMenuRequested, this, [this, pattMenu](const QPoint& p) {
    // Decided each time the menu opens, since the hook may be set after the window was built.
    pmSpecSet->setEnabled(static_cast<bool>(TableFormulaEditor));
    pattMenu->exec(mmStrs->mapToGlobal(p));
  });
  auto* titlMenu = Named(new QMenu(this), "ppmTitlEdit");
  act(titlMenu, "pmClearTit", "Очистить", [this] { mmTitlTab->clear(); });
  act(titlMenu, "pmSelAllTit", "Выделить все", [this] {
    mmTitlTab->selectAll();
    mmTitlTab->setFocus();
  });
  act(titlMenu, "pmFromBufTit", "Копировать", [this] { CopyMemo(mmTitlTab); });
  act(titlMenu, "pmToBufTit", "Вставить", [this] { PasteMemo(mmTitlTab); });
  connect(mmTitlTab, &QWidget::customContextMenuRequested, this,
          [this, titlMenu](const QPoint& p) { titlMenu->exec(mmTitlTab->mapToGlobal(p)); });
}

// ---- The model and the view ----

void TFormUTable::ModelChanged(TableItem item) {
  // Rows counted otherwise, or a table read or made anew: no row is one typing opened.
  if (quiet_ || (item == TableItem::RowCount && !openingEntryRow_)) entriesFrom_ = -1;
  // A read table is no change by the user: it raises no mark, and its columns keep the widths from
  // the file. The entry boundary above is dropped even so.
  if (quiet_) return;
  // The widths set by SpreadColumns are reported here too, but they are not column counts, so the
  // spreading does not repeat itself.
  if (item == TableItem::ColCount) SpreadColumns();
  TableModified = true;
}

void TFormUTable::SpreadColumns() {
  // Before the window is shown the viewport has no useful width yet, so it is estimated from the
  // grid's width less the row header and 4 pixels.
  int width = sgTab->viewport()->width();
  if (!sgTab->isVisible() || width <= 0) width = sgTab->width() - sgTab->verticalHeader()->width() - 4;
  // Whole-number division: 600 pixels over 7 columns give 85 each, with 5 left over at the right.
  // Over 200 columns the result would be 3, and the minimum of 4 is used.
  const int w = std::max(4, width / Table.ColCount());
  for (int c = 0; c < Table.ColCount(); ++c) Table.SetColWidth(c, w);
}

// Runs a command on the model and finds out whether it changed anything. TableModified serves as
// the detector: it is lowered first, and ModelChanged raises it if the model reports a change. The
// earlier value is then put back, so a command without effect neither marks a clean table nor
// clears the mark of a changed one.
void TFormUTable::Edit(const std::function<void()>& command) {
  const bool was = TableModified;
  TableModified = false;
  {
    // What the command changes, with the window's own reactions (the columns spread over the
    // width after a new column count), is one step of the history.
    TTableStepScope step(Table);
    command();
  }
  const bool changed = TableModified;
  TableModified = was;
  // The step scope has ended by now, so the refresh, which also sets the undo and redo items, sees
  // the history with the step in it. The refresh runs even if nothing changed, which puts back a
  // control whose value the model did not accept.
  ShowTable();
  if (changed) MarkChanged();
}

// Copies the whole model into the controls. showing_ is set from the first line to the last, so
// the signals raised on the way are ignored; a return in between would leave it set, and the
// user's later input would be ignored as well.
void TFormUTable::ShowTable() {
  showing_ = true;
  seCols->setValue(Table.ColCount());
  seRows->setValue(Table.RowCount());
  // At least one column stays outside the fixed zone: a table of 3 columns allows no more than 2
  // fixed ones. The maximum is set before the value, as a spin box cuts a value that exceeds its
  // current maximum.
  seFixCols->setMaximum(std::min(TTableModel::MaxFixed, Table.ColCount() - 1));
  seFixRows->setMaximum(std::min(TTableModel::MaxFixed, Table.RowCount() - 1));
  seFixCols->setValue(Table.FixedCols());
  seFixRows->setValue(Table.FixedRows());
  seLeft->setValue(Table.OffsLeft());
  seRight->setValue(Table.OffsRight());
  seTop->setValue(Table.OffsTop());
  seDown->setValue(Table.OffsDown());
  for (int i = 0; i < TableFlagCount; ++i) cbFlag[static_cast<size_t>(i)]->setChecked(Table.Flag(static_cast<TableFlag>(i)));
  const QString title = TableTextToQt(Table.TitleText());
  // Replaced only when different, because setPlainText moves the caret to the start and drops the
  // editor's own undo history.
  if (mmTitlTab->toPlainText() != title) mmTitlTab->setPlainText(title);

  // Remembered before the counts change, because the current cell may disappear with its row or
  // column. It is brought back within the table below: with row 9 marked and the table cut to 6
  // rows, the mark goes to row 5.
  const int col = MarkedCol(), row = MarkedRow();
  sgTab->setColumnCount(Table.ColCount());
  sgTab->setRowCount(Table.RowCount());
  for (int c = 0; c < Table.ColCount(); ++c) sgTab->setColumnWidth(c, Table.ColWidth(c));
  for (int r = 0; r < Table.RowCount(); ++r) sgTab->setRowHeight(r, Table.RowHeight(r));
  for (int c = 0; c < Table.ColCount(); ++c)
    for (int r = 0; r < Table.RowCount(); ++r) {
      const QString text = TableTextToQt(Table.Cell(c, r));
      QTableWidgetItem* item = sgTab->item(r, c);
      // Cells that are new to the grid have no item yet. Existing items are touched only if their
      // text differs, so a small edit in a large table does not rewrite every cell.
      if (!item)
        sgTab->setItem(r, c, new QTableWidgetItem(text));
      else if (item->text() != text)
        item->setText(text);
    }
  SetMarked(std::min(col, Table.ColCount() - 1), std::min(row, Table.RowCount() - 1));
  ApplyFonts();
  sbPanel1->setText(ToQt(MarginsText()));
  sgTab->viewport()->update();
  pbScale->update();
  UpdateActions();
  showing_ = false;
}

void TFormUTable::ApplyFonts() {
  // The grid's size follows the blank's width (7: 8 pt, 8: 10 pt, 10: 12 pt), one point less
  // with the reduced font and one more with the enlarged.
  int points = CharWidth <= 7 ? 8 : CharWidth >= 10 ? 12 : 10;
  // The two flags are independent: a CharWidth of 8 gives 10 points, 9 with the reduced font, 11
  // with the enlarged, and 10 again with both.
  if (Table.Flag(TableFlag::TitlSize)) --points;
  if (Table.Flag(TableFlag::TitlSize1)) ++points;
  // "Courier New" where the desktop has it, else its fixed-pitch font.
  QFont grid = QFontDatabase::hasFamily(QStringLiteral("Courier New")) ? QFont(QStringLiteral("Courier New"))
                                                                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  grid.setPointSize(points);
  sgTab->setFont(grid);
  // The title keeps its own font family and takes only the size and the three style flags.
  QFont title = mmTitlTab->font();
  title.setPointSize(points);
  title.setBold(Table.Flag(TableFlag::TitlBold));
  title.setItalic(Table.Flag(TableFlag::TitlItalic));
  title.setUnderline(Table.Flag(TableFlag::TitlUnderline));
  mmTitlTab->setFont(title);
}

std::string TFormUTable::MarginsText() const {
  const int l = Table.OffsLeft(), r = Table.OffsRight();
  // The order of the tests matters: two zero margins mean centring and must be caught before the
  // equal margins at the end. A smaller margin names the side the table moves to, so left 0 and
  // right 20 shift it to the left.
  if (l == 0 && r == 0) return " ==> " + TranslateStr("таблица центрируется") + " <== ";
  if (l < r) return " <== " + TranslateStr("таблица сдвигается к левому краю");
  if (r < l) return TranslateStr("таблица сдвигается к правому краю") + " ==> ";
  return " <== " + TranslateStr("таблица с равными ограничительными полями") + " ==> ";
}

// Gives a copy of the table without the trailing empty rows that typing opened. The window's own
// table is untouched, so the cursor may stay in such a row while the table is saved.
TTableModel TFormUTable::TableToWrite() const {
  TTableModel table = Table;
  // The copied handler still points to this window. Left in place, shortening the copy would mark
  // the window's table as changed and reset entriesFrom_.
  table.OnChange = nullptr;
  table.ClearUndo();
  const auto empty = [&table](int row) {
    for (int c = 0; c < table.ColCount(); ++c)
      if (!table.Cell(c, row).empty()) return false;
    return true;
  };
  // Counts down from the end and stops at the first row with text or at entriesFrom_. With
  // entriesFrom_ at 5, 7 rows and text only in the sixth, the seventh is dropped and 6 remain. At
  // -1 nothing is dropped, so empty rows the user asked for by count are kept.
  int rows = table.RowCount();
  while (entriesFrom_ >= 1 && rows > entriesFrom_ && empty(rows - 1)) --rows;
  if (rows < table.RowCount()) table.SetRowCount(rows);
  return table;
}

void TFormUTable::MarkChanged() {
  TableModified = true;
  shMark->setVisible(true);
}

// Besides the click on the indicator, this runs after showEvent has read the file and after the
// whole table was cleared; from these points changes are counted anew.
void TFormUTable::ClearChanged() {
  TableModified = false;
  letGo_.clear();
  letGoEnd_ = 0;
  shMark->setVisible(false);
}

void TFormUTable::UpdateActions() {
  hmOpt2_Redo->setEnabled(Table.CanUndo());
  hmOpt2_Return->setEnabled(Table.CanRedo());
}

// With no current cell Qt answers -1, which becomes 0 here, so commands then act on the first
// column or row.
int TFormUTable::MarkedCol() const { return std::max(0, sgTab->currentColumn()); }
int TFormUTable::MarkedRow() const { return std::max(0, sgTab->currentRow()); }
// The arguments change places: the model's calls take the column first, Qt's the row first.
void TFormUTable::SetMarked(int col, int row) { sgTab->setCurrentCell(std::max(0, row), std::max(0, col)); }

// Carries a cell's typed text into the model. Edit is not used, since the grid already shows the
// text; only the change mark and the undo items need refreshing.
void TFormUTable::CellEdited(int row, int col) {
  if (showing_) return;
  const QTableWidgetItem* item = sgTab->item(row, col);
  const std::string text = item ? TableTextFromQt(item->text()) : std::string();
  // Closing an editor without a change must not create a history step or mark the table.
  if (text == Table.Cell(col, row)) return;
  {
    TTableStepScope step(Table);
    Table.SetCell(col, row, text);
  }
  MarkChanged();
  UpdateActions();
}

void TFormUTable::RowMoved(int from, int to) {
  if (showing_) return;
  // The header only shows the move: the rows are moved in the model and the header put back.
  QHeaderView* header = sgTab->verticalHeader();
  header->blockSignals(true);
  // Moves the header section back, so a section's position always equals its row number in the
  // model. moveSection raises sectionMoved again, and the blocked signals keep this method from
  // being called for its own correction.
  header->moveSection(to, from);
  header->blockSignals(false);
  Edit([&] {
    // All texts are copied out, the dragged row is taken out and put in at its new place, and
    // everything is written back as one step. Rows A B C D with from 0 and to 2 become B C A D.
    // Since to is the final position, it needs no correction after the erase.
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < Table.RowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < Table.ColCount(); ++c) rows.back().push_back(Table.Cell(c, r));
    }
    auto moved = rows[static_cast<size_t>(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
    for (int r = 0; r < Table.RowCount(); ++r)
      for (int c = 0; c < Table.ColCount(); ++c) Table.SetCell(c, r, rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
  });
}

// ---- Editing ----

void TFormUTable::bbLoadClick() { mmStrs->setPlainText(TableTextToQt(Table.Cell(MarkedCol(), MarkedRow()))); }
void TFormUTable::bbClearClick() { mmStrs->clear(); }

// Puts the template, line breaks included, into the current cell in place of its old text. An
// empty template does nothing, so it cannot wipe a cell.
void TFormUTable::sgTabDblClick() {
  const QString text = mmStrs->toPlainText();
  if (text.isEmpty()) return;
  const int col = MarkedCol(), row = MarkedRow();
  Edit([&] { Table.SetCell(col, row, TableTextFromQt(text)); });
}

void TFormUTable::hmOpt2_RazmCellClick() {
  TFormTabCellSize* dialog = GetFormTabCellSize();
  // The dialog is shared and stays alive between uses, so the table and the handler are set anew
  // at each opening, before exec shows it and showEvent reads the sizes.
  dialog->Table = &Table;
  // The dialog writes to the model directly and not through Edit, so the refresh and the change
  // mark are done here.
  dialog->OnApplied = [this] {
    ShowTable();
    MarkChanged();
  };
  dialog->exec();
}

void TFormUTable::edTabMouseDown(int x) {
  // x is in pixels from the left edge of the strip; CharWidth lets the marker be kept as a
  // character position, which is how PaintRuler reads it.
  RulerMarkers.Toggle(x, CharWidth);
  pbScale->update();
}

void TFormUTable::PaintRuler() {
  QPainter p(pbScale);
  p.fillRect(pbScale->rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(QPen(QColor(192, 192, 192), 2));
  p.drawLine(0, 6, pbScale->width(), 6);
  QFont f = p.font();
  f.setPixelSize(9);
  p.setFont(f);
  // k counts blanks, x is the same place in pixels. Every fifth blank gets a longer tick and its
  // number, the others a short tick.
  for (int k = 0; k * CharWidth < pbScale->width(); ++k) {
    const int x = k * CharWidth;
    p.setPen(QPen(QColor(192, 192, 192), 1));
    if (k % 5 == 0) {
      p.drawLine(x, 7, x, 11);
      p.setPen(Qt::black);
      // Shifts the number left to centre it under its tick: half a blank for one digit, a whole
      // one for two. With a CharWidth of 8, the 5 starts at pixel 36 and the 10 at 72.
      p.drawText(x - (k > 9 ? CharWidth : CharWidth / 2), 14 + 9, QString::number(k));
    } else {
      p.drawLine(x, 7, x, 9);
    }
    // The dotted line shows where a text line ends; showEvent sets the length.
    if (k == RulerLineLength) {
      p.setPen(QPen(Qt::red, 1, Qt::DotLine));
      p.drawLine(x, 7, x, pbScale->height());
    }
    // The binary search finds a marker only if Markers is kept in ascending order.
    if (std::binary_search(RulerMarkers.Markers.begin(), RulerMarkers.Markers.end(), k)) {
      p.setPen(QPen(Qt::red, 2));
      p.drawLine(x - 4, 4, x + 3, 4);
      p.drawLine(x, 4, x, 11);
    }
  }
}

// ---- Window events ----

bool TFormUTable::eventFilter(QObject* watched, QEvent* event) {
  // True ends the handling of the event, so the widget's own painting does not follow and cover
  // the ruler.
  if (watched == pbScale && event->type() == QEvent::Paint) {
    PaintRuler();
    return true;
  }
  if (watched == edTab && event->type() == QEvent::MouseButtonPress) {
    edTabMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    // The press is used up here, so the read-only field does not also place a caret or begin a
    // selection.
    return true;
  }
  if (watched == mmTitlTab->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (TableZoomEditor) TableZoomEditor("FormUtable_Titl", mmTitlTab);
    // Without the hook the answer is false, and the double click selects a word as usual.
    return static_cast<bool>(TableZoomEditor);
  }
  if (watched == mmStrs->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // A double click in a formula span opens the formula; anywhere else selects the template.
    const QTextCursor at = mmStrs->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The position counts Qt characters while the line is a byte string, so the two agree only as
    // long as FromQt gives one byte for each character.
    const std::string line = FromQt(at.block().text());
    if (!(OpenTableFormulaAt && OpenTableFormulaAt(line, at.positionInBlock()))) mmStrs->selectAll();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormUTable::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous show comes from the window system, for example after the window was minimised;
  // the table is not read again for that.
  if (event->spontaneous()) return;
  RulerLineLength = TableRulerLineLength ? TableRulerLineLength() : 70;
  bbScale->setEnabled(static_cast<bool>(TableZoomEditor));
  UpdateTableMruMenu();
  // Unsaved changes stay: the table is read anew (or made new) only when it is unchanged.
  if (!TableModified) {
    if (!TableFileName.empty() && FileExists(TableFileName)) {
      const std::string file = TableFileName;
      // Without this the reading would count as a change, and a new column count would spread the
      // columns over the width in place of the sizes read. It is lowered before ShowTable, and
      // ClearChanged then starts from an unchanged table.
      quiet_ = true;
      ReadFileTable(Table, file);
      quiet_ = false;
      ShowTable();
      ClearChanged();
    } else {
      hmOpt2_NewTabClick();
    }
  }
  // Brings the indicator in line with the flag on both paths, also when unsaved changes kept the
  // table from being read again.
  shMark->setVisible(TableModified);
}

void TFormUTable::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // ActivationChange comes on losing activation too; only the window becoming active leads to a
  // translation.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormUTable::closeEvent(QCloseEvent* event) {
  // A plain close only hides the window; the table stays for the next show.
  event->accept();
}

// Creates the window at the first request. The destructor clears the pointer, so a request after
// the window was destroyed builds a new one.
TFormUTable* GetFormUTable() {
  if (!FormUTable) FormUTable = new TFormUTable;
  return FormUTable;
}

// True if there was no window to close, and none is created for the purpose; otherwise the
// window's CloseForGood decides.
bool CloseFormUTable() { return !FormUTable || FormUTable->CloseForGood(); }
