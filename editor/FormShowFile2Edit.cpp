// The editor window's editing: the editing keys of the interpreter drawn after the engine ran
// them (EditKeys.h), the Edit menu, undo and redo, select all, and the jump-marker list with its
// brackets in the text. Every clipboard command reaches the text as a key, as a menu or another
// window sends it.
#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QScrollBar>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "editor/TabRuler.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

// The list's items as markers, and back.
std::vector<TJumpMarker> MarkersOf(const QListWidget* list) {
  // The text of the list's items is the one store of the markers; Line and Column are parsed from
  // it again at each call. A row that ParseJumpMarkerItem rejects is left out, so it also
  // disappears from the list when the result goes back through ShowMarkers.
  std::vector<TJumpMarker> out;
  for (int i = 0; i < list->count(); ++i) {
    TJumpMarker m;
    m.Item = FromQt(list->item(i)->text());
    if (ParseJumpMarkerItem(m.Item, m.Line, m.Column)) out.push_back(std::move(m));
  }
  return out;
}

// Rebuilds the list from the Item texts alone. The height is 18 pixels an item, with one item as
// the least: three markers give 54, none gives 18. An empty list is hidden, but a filled one is
// not shown here, since opening it belongs to tbMarkClick.
void ShowMarkers(QListWidget* list, const std::vector<TJumpMarker>& markers) {
  list->clear();
  for (const auto& m : markers) list->addItem(ToQt(m.Item));
  list->setFixedHeight(std::max<int>(18, 18 * static_cast<int>(markers.size())));
  if (markers.empty()) list->hide();
}

// Hands one event kind of a control to a handler of the window.
class TEventHook : public QObject {
 public:
  // The handler's result is the filter's result: true ends the event here, false lets the control
  // handle it as usual. Events of another kind pass without the handler being called.
  TEventHook(QObject* parent, QEvent::Type type, std::function<bool(QEvent*)> handler)
      : QObject(parent), type_(type), handler_(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    return event->type() == type_ && handler_(event);
  }

 private:
  QEvent::Type type_;
  std::function<bool(QEvent*)> handler_;
};

// The hook is a child of the control it watches, so it goes when the control goes and needs no
// other owner.
void Hook(QWidget* w, QEvent::Type type, std::function<bool(QEvent*)> handler) {
  w->installEventFilter(new TEventHook(w, type, std::move(handler)));
}

}  // namespace

// Builds "Правка" from two sets: actions that must already exist under their names, which get
// caption, key and handler here, and items created in the menu itself. The marker list, its
// toolbar button and the tab ruler are wired here too, so the list, toolbar and ruler panel have
// to exist before this call.
void TFormShowFile2::CreateEditMenu() {
  // "Правка" stands after "Файл", the first menu of the bar.
  hmEditMenu = new QMenu(ToQt(TranslateStr("&Правка")), this);
  // Index 1 is the menu now standing after "Файл". With a single menu on the bar, value(1) gives
  // null and Qt appends the new one, which is the same place.
  menuBar()->insertMenu(menuBar()->actions().value(1), hmEditMenu);
  hmEditMenu->setObjectName(QStringLiteral("hmEditMenu"));
  struct Item {
    const char* Name;
    const char* Caption;
    QKeySequence Keys;
    void (TFormShowFile2::*Handler)();
  };
  const Item items[] = {
      {"aCut", "Вырезать", QKeySequence(Qt::SHIFT | Qt::Key_Delete), &TFormShowFile2::aCutExecute},
      {"aCopy", "Копировать", QKeySequence(Qt::CTRL | Qt::Key_Insert), &TFormShowFile2::aCopyExecute},
      {"aPaste", "Вставить", QKeySequence(Qt::SHIFT | Qt::Key_Insert), &TFormShowFile2::aPasteExecute},
      {"aDel", "Удалить", QKeySequence(Qt::CTRL | Qt::Key_Delete), &TFormShowFile2::aDelExecute},
      {"aRet1", "Отменить редакцию", QKeySequence(), &TFormShowFile2::aRet1Execute},
      {"aRet2", "Вернуть редакцию", QKeySequence(), &TFormShowFile2::aRet2Execute},
  };
  for (const Item& it : items) {
    QAction* a = Action(it.Name);
    a->setText(ToQt(TranslateStr(it.Caption)));
    // An empty sequence means "leave alone": undo and redo keep whatever shortcut they came with.
    if (!it.Keys.isEmpty()) a->setShortcut(it.Keys);
    hmEditMenu->addAction(a);
    connect(a, &QAction::triggered, this, it.Handler);
  }
  hmEditMenu->addSeparator();
  const Item own[] = {
      {"hmSlAll", "Выделить всё", QKeySequence(Qt::CTRL | Qt::Key_S), &TFormShowFile2::hmSlAllClick},
      {"hmInsMrk", "Вставить маркер (точка перехода)", QKeySequence(Qt::ALT | Qt::Key_Insert),
       &TFormShowFile2::hmInsMrkClick},
      {"hmDelMrk", "Удалить маркер (точка перехода)", QKeySequence(Qt::ALT | Qt::Key_Delete),
       &TFormShowFile2::hmDelMrkClick},
  };
  for (const Item& it : own) {
    QAction* a = hmEditMenu->addAction(ToQt(TranslateStr(it.Caption)));
    a->setObjectName(QLatin1String(it.Name));
    a->setShortcut(it.Keys);
    connect(a, &QAction::triggered, this, it.Handler);
  }
  QAction* tabs = hmEditMenu->addAction(ToQt(TranslateStr("Табуляция (установочная шкала)")));
  tabs->setObjectName(QStringLiteral("hmInsTab"));
  tabs->setShortcut(QKeySequence(Qt::Key_F8));
  connect(tabs, &QAction::triggered, this, &TFormShowFile2::hmInsTabClick);
  CreateTabRuler();
  if (QAction* save = Action("aSave")) save->setShortcut(QKeySequence(Qt::Key_F2));
  connect(lsbMarkPoint, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { lsbMarkPointDblClick(lsbMarkPoint->row(item)); });
  // The list had the double click's press, so its release comes to the list, hidden by then:
  // it is taken at the caret there as on the text, and the next click on the text is the user's.
  Hook(lsbMarkPoint->viewport(), QEvent::MouseButtonRelease, [this](QEvent* event) {
    // The flag is set at the end of lsbMarkPointDblClick. Without it the release is an ordinary
    // one and goes on to the list.
    if (!MarkJumpClickPending) return false;
    const auto* e = static_cast<QMouseEvent*>(event);
    pbInfoMouseUp(e->button(), ShiftStateOfQt(e->modifiers(), e->buttons()), StrucRec.CaretX, StrucRec.CaretY);
    return true;
  });
  lsbMarkPoint->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clear = new QAction(ToQt(TranslateStr("Очистка списка маркеров")), lsbMarkPoint);
  clear->setObjectName(QStringLiteral("pmMrkClear"));
  lsbMarkPoint->addAction(clear);
  connect(clear, &QAction::triggered, this, &TFormShowFile2::pmMrkClearClick);
  // The marker button shows its second picture, and does nothing, while the list is empty.
  // (The window's destructor cuts these connections before its children go.)
  QAction* mark = Action("tbMark");
  const auto markers = [this, mark] { mark->setEnabled(lsbMarkPoint->count() > 0); };
  // Both row signals have the same signature and fit one loop; modelReset has another and is
  // connected apart. It is needed as well, because clear() on the list resets the model instead of
  // removing rows.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(lsbMarkPoint->model(), signal, this, markers);
  connect(lsbMarkPoint->model(), &QAbstractItemModel::modelReset, this, markers);
  // The signals tell of changes only, so the button's first state is set by hand.
  markers();
  connect(mark, &QAction::triggered, this, &TFormShowFile2::tbMarkClick);
  // A toolbar has no widget for an action that is not on it, and then the popup is skipped. The
  // menu reuses the list's own clear action, so both places run pmMrkClearClick.
  if (QWidget* button = tlbShowFile->widgetForAction(mark)) {
    button->setObjectName(QStringLiteral("tbMark"));
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("ppmMark"));
    menu->addAction(clear);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [menu, button](const QPoint& at) { menu->popup(button->mapToGlobal(at)); });
  }
}

void TFormShowFile2::tbMarkClick() {
  if (lsbMarkPoint->count() == 0) return;
  lsbMarkPoint->setVisible(!lsbMarkPoint->isVisible());
  if (!lsbMarkPoint->isVisible()) return;
  // At the text panel's right edge, left of the function-key panel when that is shown.
  const int right = PageScroller2->isVisible() ? PageScroller2->width() + 18 : 48;
  // With a panel 800 wide, a list 200 wide and the function-key panel hidden, the list starts at
  // 800 - 200 - 48 = 552. The lower bound of 0 keeps its left edge in view when the panel is
  // narrower than the list and its margin.
  lsbMarkPoint->move(std::max(0, PanelWidth() - lsbMarkPoint->width() - right), lsbMarkPoint->y());
  lsbMarkPoint->raise();
}

void TFormShowFile2::CompleteShortcutTable() {
  struct Row {
    const char* Keys;
    const char* Name;  // the action, or the menu item that stands for the command
    const char* Caption;
  };
  static const Row kTable[] = {
      {"F2", "aSave", "Сохранить"},
      {"Shift+F2", "hmSaveAs", "Сохранить как ..."},
      {"F3", "hmSrch_3", "Дальше"},
      {"Ctrl+F3", "hmAutoText", "Автотекст ..."},
      {"F4", "aOpen", "Открыть"},
      {"Ctrl+F4", "hmThesaurus", "Поиск синонимов и антонимов слов"},
      {"F5", "hmSelBinFrag", "Выбрать фрагмент двоичного файла ..."},
      {"Ctrl+F5", "hmTranslate", "Перевод текста на другие языки"},
      {"F6", "hmRpHex", "Заменить HEX-константу"},
      {"F7", "aOrfPr", "Проверить орфографию (протокольно)"},
      {"Alt+F7", "aOrf", "Проверить орфографию визуально"},
      {"F8", "hmInsTab", "Табуляция (установочная шкала)"},
      {"Shift+F8", "hmBaseLineGrid", "Флаг: Показ сетки базовых линий"},
      {"Alt+F8", "hmPanelSoftkey", "Флаг: Показ функциональной панели"},
      {"F9", "hmKbReg", "Сменить регистр набора (Ru/In)"},
      {"F10", "hmDnCase", "Сменить регистр набора (Dn)"},
      {"F11", "hmUpCase", "Сменить регистр набора (Up)"},
      {"Ctrl+Ins", "aCopy", "Копировать"},
      {"Shift+Ins", "aPaste", "Вставить"},
      {"Shift+Del", "aCut", "Вырезать"},
      {"Ctrl+Del", "aDel", "Удалить"},
      {"Alt+Ins", "hmInsMrk", "Вставить маркер (точка перехода)"},
      {"Alt+Del", "hmDelMrk", "Удалить маркер (точка перехода)"},
      {"Ctrl+S", "hmSlAll", "Выделить всё"},
      {"Ctrl+F", "aFind", "Найти ..."},
      {"Ctrl+R", "hmSrch_2", "Заменить ..."},
      {"Alt+G", "aGoto", "Перейти к ..."},
      {"Alt+T", "hmSaveAsFmt", "Сохранить как формат-ресурс ..."},
      {"Alt+W", "hmSaveAsRtf", "Сохранить как Rtf ..."},
      {"Alt+B", "hmSaveAsHtm", "Сохранить как Htm ..."},
      {"Ctrl+T", "hmShowFmtKorvix", "Показать формат-ресурс в Korvix"},
      {"Ctrl+W", "hmShowFmtWord", "Показать файл/формат-ресурс в Word"},
      {"Ctrl+B", "hmShowFileWeb", "Показать файл в WebBrowser"},
  };
  for (const Row& row : kTable) {
    QAction* a = Action(row.Name);
    // Items made directly in a menu, such as hmSlAll, are not put in actions_. They are found by
    // object name, and the search goes down through the menus.
    if (!a) a = findChild<QAction*>(QLatin1String(row.Name));
    if (!a) {
      a = new QAction(ToQt(TranslateStr(row.Caption)), this);
      a->setObjectName(QLatin1String(row.Name));
      a->setEnabled(false);
      addAction(a);
      actions_[row.Name] = a;
    }
    // A key given earlier wins over the table: hmRpHex already has its F6 and is left as it is.
    if (a->shortcut().isEmpty()) a->setShortcut(QKeySequence(QLatin1String(row.Keys)));
  }
}

// Menu commands enter through the same handler as a pressed key, so both follow one path.
void TFormShowFile2::SendKey(int key, TShiftState shift) { FormKeyDown(this, key, shift); }

// Runs one editing key on the text and brings the window up to date: markers, undo and redo
// buttons, view. The result says whether the command was an editing one, not whether the text
// changed; it is true even when the view mode forbids the edit or the engine only warns.
bool TFormShowFile2::RunEditCommand(KeyCommand command, int key) {
  if (!IsEditCommand(command)) return false;
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode > 1) return true;  // quiet in the other views
  // An edit finds its line from TopLine: the lines up to the view are counted first.
  ResolveTopStart();
  // The engine works on a copy of the markers and may add, remove or change them. The copy goes
  // back to the list after the key, and the old count tells which of these happened.
  std::vector<TJumpMarker> markers = MarkersOf(lsbMarkPoint);
  const size_t before = markers.size();
  const int history = rec.HistoryIndex;
  const TEditResult r = RunEditKey(rec, command, key, markers, TKeyView{PanelWidth(), topStart_});
  if (!r.Warning.empty()) ShowMsg(r.Warning, 1);
  ShowMarkers(lsbMarkPoint, markers);
  // A marker added makes the list 18 pixels an item; one taken by Alt+Del, a row and a pixel.
  if (markers.size() > before) lsbMarkPoint->setFixedHeight(18 * static_cast<int>(markers.size()));
  else if (command == KeyCommand::AltDel && markers.size() < before && !markers.empty())
    lsbMarkPoint->setFixedHeight((rec.RowHeight + 1) * static_cast<int>(markers.size()));
  // The buttons are refreshed when the position in the history moved, or when entries lie beyond
  // it: with index 2 and four entries, 4 > 3 holds and one entry can still be redone.
  if (rec.HistoryIndex != history || rec.History.size() > static_cast<size_t>(rec.HistoryIndex + 1)) ShowHistoryActions();
  if (r.Applied) ShowAfterKey();
  // The fragment of the fragment search was copied in the file opened for it: the search's
  // dialog takes it.
  if (command == KeyCommand::CtrlIns && rec.OpenRequest == 5 && CompareFragmentChosen) {
    // The request is ended before the callback runs, so the dialog finds the editor back in its
    // normal state and a later Ctrl+Ins is a plain copy again.
    rec.OpenRequest = -1;
    EnableEditCommands();
    CompareFragmentChosen(this);
  }
  return true;
}

// Lets a caller change the markers as a vector. Only the Item text is written back, so a changed
// Line or Column must also be put into Item or it is lost.
void TFormShowFile2::EditJumpMarkers(const std::function<void(std::vector<TJumpMarker>&)>& edit) {
  std::vector<TJumpMarker> markers = MarkersOf(lsbMarkPoint);
  edit(markers);
  ShowMarkers(lsbMarkPoint, markers);
}

// Tells the user and returns true in view mode 2 and from 6 up. Modes 3 to 5 pass without a
// message, though RunEditCommand still does nothing in any mode above 1.
bool TFormShowFile2::EditRefused() {
  if (StrucRec.ViewMode == 2 || StrucRec.ViewMode >= 6) {
    ShowMsg(TranslateStr("В данном режиме операция запрещена!"), 1);
    setFocus();
    return true;
  }
  return false;
}

// Common path of cut, copy, paste and delete. The checks run from the general to the particular,
// view mode first and then what the command needs, and the first that fails shows its message and
// sends no key.
void TFormShowFile2::EditMenuKey(const char* refusal, const char* binaryNotice, int key, TShiftState shift) {
  if (EditRefused()) return;
  // Paste needs a file, the others a selection.
  const bool missing = key == VkInsert && shift == ssShift ? StrucRec.FileName.empty() : StrucRec.SelFirstLine == 0;
  if (missing) {
    ShowMsg(TranslateStr(refusal), 1);
    return;
  }
  // The notice is set before the key because the key is handled within the SendKey call;
  // afterwards it would come too late.
  if (StrucRec.IsBinary) SetPanelText(4, TranslateStr(binaryNotice));
  SendKey(key, shift);
  // Copy repaints the text and leaves the status panel as it stands; the other commands clear it.
  if (key == VkInsert && shift == ssCtrl) pbInfo->update();
  else SetPanelText(4, "");
}

void TFormShowFile2::aCutExecute() {
  EditMenuKey("Нет фрагмента вырезки", "Идет процесс вырезки фрагмента из двоичного файла ...", VkDelete, ssShift);
}

void TFormShowFile2::aCopyExecute() {
  EditMenuKey("Нет фрагмента копирования", "Идет процесс копирования из двоичного файла ...", VkInsert, ssCtrl);
}

void TFormShowFile2::aPasteExecute() {
  EditMenuKey("Нет файла для вставки фрагмента", "Идет процесс вставки фрагмента в двоичный файл ...", VkInsert, ssShift);
}

// Deleting a selection also puts it on the clipboard.
void TFormShowFile2::aDelExecute() {
  EditMenuKey("Нет фрагмента удаления", "Идет процесс удаления фрагмента из двоичного файла ...", VkDelete, ssShift);
}

// HistoryIndex is the last entry in force, -1 when none is. With three entries, index 2 allows
// undo only, index 0 allows both and index -1 redo only. A text with styles gets no redo.
void TFormShowFile2::ShowHistoryActions() {
  const TStrucRec& rec = StrucRec;
  Action("aRet1")->setEnabled(rec.HistoryIndex >= 0);
  Action("aRet2")->setEnabled(rec.HistoryIndex + 1 < static_cast<int>(rec.History.size()) && !rec.HasStyles);
}

void TFormShowFile2::aRet1Execute() {
  TStrucRec& rec = StrucRec;
  if (!UndoEdit(rec)) return;
  // The entry just taken back can be made again, the history's first one too: "Вернуть редакцию"
  // is on after every undo of a text without styles.
  Action("aRet1")->setEnabled(rec.HistoryIndex >= 0);
  Action("aRet2")->setEnabled(!rec.HasStyles);
  ShowAfterKey();
  ShowEditStatus();
}

void TFormShowFile2::aRet2Execute() {
  TStrucRec& rec = StrucRec;
  if (!RedoEdit(rec)) return;
  Action("aRet2")->setEnabled(rec.HistoryIndex + 1 < static_cast<int>(rec.History.size()));
  // A redo that succeeded has put an entry in force, so there is something to undo without looking
  // at the index.
  Action("aRet1")->setEnabled(true);
  ShowAfterKey();
  ShowEditStatus();
}

void TFormShowFile2::hmSlAllClick() {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty()) {
    ShowMsg(TranslateStr("Не задан исходный файл"), 1);
    setFocus();
    return;
  }
  // The old selection is dropped and the view drawn without it first, so that its highlight is
  // gone before the new one is painted.
  if (rec.SelFirstLine != 0) {
    ResetSelection(rec);
    DrawView();
  }
  const std::string status = SelectAllText(rec);
  PaintSelection(false);
  SetPanelText(4, TranslateStr(status));
  setFocus();
}

// Inserting and deleting markers go as keys too, so the marker list is read, changed and shown
// again in RunEditCommand.
void TFormShowFile2::hmInsMrkClick() { SendKey(VkInsert, ssAlt); }
void TFormShowFile2::hmDelMrkClick() { SendKey(VkDelete, ssAlt); }

// Jumps to a marker by making its line or row the top of the view and putting the caret there. An
// item out of range or with unreadable text changes nothing.
void TFormShowFile2::lsbMarkPointDblClick(int item) {
  TStrucRec& rec = StrucRec;
  if (item < 0 || item >= lsbMarkPoint->count()) return;
  std::int64_t line = 0;
  TPos column = 0;
  if (!ParseJumpMarkerItem(FromQt(lsbMarkPoint->item(item)->text()), line, column)) return;
  EnsureIndexedTo(line);
  line = std::min<std::int64_t>(line, std::max<std::int64_t>(1, rec.LineCount));
  const int cw = std::max(rec.CharWidth, 1);
  rec.ViewShiftX = 0;
  // Marker columns count from 1 and cells from 0, so column 1 is cell 0.
  TPos cell = column - 1;
  if (rec.ViewMode == 1) {
    std::int64_t row = 0;
    TPos rowColumn = 0;
    // In this mode the view scrolls by rows, and a marker's line and column must be turned into a
    // row and a column within it. If that fails, the top row stays and the caret takes the
    // marker's own column.
    if (LineColumnToRow(rec, line, rowColumn, row, column)) {
      rec.TopRow = row;
      cell = rowColumn - 1;
    }
  } else {
    rec.TopLine = line;
    rec.TopLinePiece = LineBoundaryPiece(rec, line, false);
    // A column beyond the panel is brought into view as End brings a line's end: by whole
    // characters until it lies in the panel's left half.
    ShiftViewToCell(rec, std::max<TPos>(0, cell), PanelWidth());
  }
  rec.CaretY = 0;
  // CaretX is in pixels of the panel, so the horizontal shift is added after the cell is scaled.
  // Cell 100 at 8 pixels with a shift of -480 gives 800 - 480 = 320. It must be worked out after
  // ShiftViewToCell, which may change the shift.
  rec.CaretX = static_cast<int>(std::max<TPos>(0, cell)) * cw + rec.ViewShiftX;
  lsbMarkPoint->hide();
  // The release that ends the double click is taken at the caret, not where the pointer is.
  MarkJumpClickPending = true;
  ShowAfterKey();
  RefreshEditorCaption();
}

void TFormShowFile2::pmMrkClearClick() {
  lsbMarkPoint->clear();
  lsbMarkPoint->hide();
  RefreshEditorCaption();
}

// Draws an opening bracket at each marker that falls in the visible rows, in view modes 0 and 1
// only. The painter's state is saved and restored, so the caller's pen is not disturbed.
void TFormShowFile2::DrawJumpMarkers(QPainter& p) {
  const TStrucRec& rec = StrucRec;
  if (lsbMarkPoint->count() == 0 || rec.ViewMode > 1 || rec.CaretY == -1) return;
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  p.save();
  p.setPen(QPen(ColourOfBgr(rec.ClrDlm), 1));
  // With cells of 8 by 16 the upright is 16 pixels high and the two arms end 5 pixels to its
  // right, which keeps the bracket inside its own cell.
  auto bracket = [&](int x, int y) {
    p.drawLine(x, y, x, y + rh - 1);
    p.drawLine(x, y, x + cw - 3, y);
    p.drawLine(x, y + rh - 1, x + cw - 3, y + rh - 1);
  };
  for (const TJumpMarker& m : MarkersOf(lsbMarkPoint)) {
    if (rec.ViewMode == 0) {
      const std::int64_t r = m.Line - rec.TopLine;
      if (r >= 0 && r < rec.ViewRows) bracket(static_cast<int>(cw * (m.Column - 1)) + rec.ViewShiftX + 1, static_cast<int>(r) * rh + 1);
    } else {
      std::int64_t row = 0;
      TPos k = 0;
      if (!LineColumnToRow(rec, m.Line, k, row, m.Column)) continue;
      const std::int64_t r = row - rec.TopRow;
      if (r >= 0 && r < rec.ViewRows) bracket(static_cast<int>((k - 1) * cw) + 1, static_cast<int>(r) * rh + 1);
    }
  }
  p.restore();
}

// ---- The tab ruler ----

void TFormShowFile2::CreateTabRuler() {
  // The scale is a bare widget painted through a hook, and below it stands an edit whose caret
  // picks the column. Both start at the panel's left edge, so that a caret position and a mark on
  // the scale can match.
  auto* column = new QVBoxLayout(PanelTab);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  pbTab = new QWidget(PanelTab);
  pbTab->setObjectName(QStringLiteral("pbTab"));
  pbTab->setFixedHeight(26);
  column->addWidget(pbTab);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  edTab = new QLineEdit(PanelTab);
  edTab->setObjectName(QStringLiteral("edTab"));
  row->addWidget(edTab, 1);
  struct Button {
    const char* Name;
    const char* Caption;
    const char* Hint;
    void (TFormShowFile2::*Handler)();
  };
  for (const Button& b : {Button{"bbTab3", "Ok", "Закрепить табуляторы|", &TFormShowFile2::bbTab3Click},
                          Button{"bbTab2", "@", "Снять табуляторы|", &TFormShowFile2::bbTab2Click},
                          Button{"bbTab1", "X", "Закрыть панель без изменений|", &TFormShowFile2::bbTab1Click}}) {
    auto* button = new QPushButton(QLatin1String(b.Caption), PanelTab);
    button->setObjectName(QLatin1String(b.Name));
    const std::string hint = TranslateStr(b.Hint);
    // Hints carry a "|" after the short text; only the part before it is shown.
    button->setToolTip(ToQt(hint.substr(0, hint.find('|'))));
    button->setFixedWidth(28);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, b.Handler);
  }
  column->addLayout(row);
  PanelTab->setToolTip(ToQt(TranslateStr("Табуляторы")));
  Hook(pbTab, QEvent::Paint, [this](QEvent*) {
    QPainter p(pbTab);
    pbTabPaint(p);
    // The painting is complete here, so the widget's own paint handling is not run after it.
    return true;
  });
  Hook(edTab, QEvent::KeyPress, [this](QEvent* e) {
    auto* k = static_cast<QKeyEvent*>(e);
    return edTabKeyDown(VirtualKeyOfQt(k->key()), ShiftStateOfQt(k->modifiers(), 0));
  });
  // The edit has placed its caret at the press, so the release can already read it. False lets the
  // edit finish the click itself.
  Hook(edTab, QEvent::MouseButtonRelease, [this](QEvent*) {
    edTabClick();
    return false;
  });
}

void TFormShowFile2::hmInsTabClick() {
  TStrucRec& rec = StrucRec;
  SetPanelText(4, TranslateStr("Для установки или снятия табулятора определите позицию курсора и нажмите кнопку Enter"));
  // Enter and "@" change tabStops_ at once; this copy is what the "X" button brings back.
  tabRulerSaved_ = tabStops_;
  // The edit's font follows the view's font size.
  static const int kSizes[][3] = {{12, 19, 10}, {10, 16, 8}, {8, 14, 7}};
  // The clamp keeps the index inside the table. A negative FontItem() uses the first row's cell
  // sizes but a 10 point font.
  const int item = std::clamp(FontItem(), 0, 2);
  QFont font = edTab->font();
  font.setPointSize(FontItem() < 0 ? 10 : kSizes[item][0]);
  edTab->setFont(font);
  // Only a zero width is filled in, so a view that already has its cell size keeps it. The ruler
  // needs a width for the distance between its ticks.
  if (rec.CharWidth == 0) {
    rec.RowHeight = kSizes[item][1];
    rec.CharWidth = kSizes[item][2];
  }
  const int width = std::max(40, PanelWidth() - 18);
  PanelTab->setGeometry(0, 0, width, 26 + edTab->sizeHint().height());
  PanelTab->show();
  PanelTab->raise();
  // The edit is filled with blanks because a caret can only move over existing characters. A panel
  // of 640 pixels gives a width of 622, and with blanks 8 pixels wide that makes 77 of them.
  edTab->setText(QString(width / std::max(1, QFontMetrics(font).horizontalAdvance(QLatin1Char(' '))), QLatin1Char(' ')));
  edTab->setCursorPosition(0);
  edTab->setFocus();
  edTabClick();  // the ruler points where the edit's caret stands
  pbTab->update();
}

void TFormShowFile2::pbTabPaint(QPainter& p) {
  const TStrucRec& rec = StrucRec;
  const int cw = std::max(rec.CharWidth, 1);
  p.fillRect(pbTab->rect(), pbTab->palette().color(QPalette::ToolTipBase));
  p.setPen(QPen(QColor(Qt::lightGray), 2));
  p.drawLine(0, 6, pbTab->width(), 6);
  int n = sbHor->value();
  // Column n is drawn at x, starting from the horizontal scroll position, so the scale moves with
  // the text. At scroll 20 the left edge is column 20 and the tick three cells on is 23.
  for (int x = 0; x <= pbTab->width() - 1; x += cw, ++n) {
    // The pen is set anew for each tick, as the marks below may have left it red.
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    p.drawLine(x, 7, x, n % 5 == 0 ? 11 : 9);
    // Labels are moved left to sit over their tick: by half a cell for one digit, by a whole cell
    // from 10 up. With cells of 8 pixels, 5 starts at x - 4 and 10 at x - 8.
    if (n % 5 == 0) p.drawText(n > 9 ? x - cw : x - cw / 2, 14 + p.fontMetrics().ascent(), QString::number(n));
    if (n == DefaultMaxLineSize) {
      p.setPen(QPen(QColor(Qt::red), 1, Qt::DotLine));
      p.drawLine(x, 7, x, pbTab->height());
    }
    if (IsTabStop(tabStops_, n)) {
      p.setPen(QPen(QColor(Qt::red), 2));
      p.drawLine(x - 4, 4, x + 3, 4);
      p.drawLine(x, 4, x, 11);
    }
  }
}

// Uses the same count as pbTabPaint: caret position 3 at scroll 20 is column 23.
void TFormShowFile2::edTabClick() { TabRulerColumn = edTab->cursorPosition() + sbHor->value(); }

// Handles the plain keys of the ruler's edit; with Shift, Ctrl or Alt held the key goes to the
// edit untouched. True keeps the key from the edit.
bool TFormShowFile2::edTabKeyDown(int key, TShiftState shift) {
  if (shift != 0) return false;
  const int cw = std::max(StrucRec.CharWidth, 1);
  if (key == VkReturn) {
    // Enter works as a switch: a second press at the same column takes the tab stop away again.
    ToggleTabStop(tabStops_, TabRulerColumn);
    pbTab->update();
    return true;
  }
  if (key == VkRight || key == VkLeft) {
    // The edit moves its caret only after this handler returns, so its position cannot be read yet
    // and the new column is computed instead. The last argument is the number of whole cells that
    // fit in the edit.
    TabRulerColumn = TabRulerArrow(TabRulerColumn, key == VkRight, edTab->width() / cw);
    return false;  // the edit moves its caret too
  }
  return false;
}

// Nothing is stored here, because tabStops_ already holds the stops set with Enter; closing the
// panel is enough to keep them.
void TFormShowFile2::bbTab3Click() {
  PanelTab->hide();
  SetPanelText(4, "");
}

// Removes all stops but leaves the panel open, so the user can set new ones or take the removal
// back with "X".
void TFormShowFile2::bbTab2Click() {
  tabStops_.clear();
  pbTab->update();
  edTab->setCursorPosition(0);
}

// Returns to the stops as they were when the panel was opened, undoing both Enter and "@".
void TFormShowFile2::bbTab1Click() {
  tabStops_ = tabRulerSaved_;
  PanelTab->hide();
  SetPanelText(4, "");
}
