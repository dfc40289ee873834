// The editor window's editing: the editing keys of the interpreter drawn after the engine ran
// them (EditKeys.h), the Edit menu, undo and redo, select all, and the jump-marker list with its
// brackets in the text. Every clipboard command reaches the text as a key, as a menu or another
// window sends it.
#include <QAction>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPen>

#include "editor/EditKeys.h"
#include "editor/FormShowFile2.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

// The list's items as markers, and back.
std::vector<TJumpMarker> MarkersOf(const QListWidget* list) {
  std::vector<TJumpMarker> out;
  for (int i = 0; i < list->count(); ++i) {
    TJumpMarker m;
    m.Item = FromQt(list->item(i)->text());
    if (ParseJumpMarkerItem(m.Item, m.Line, m.Column)) out.push_back(std::move(m));
  }
  return out;
}

void ShowMarkers(QListWidget* list, const std::vector<TJumpMarker>& markers) {
  list->clear();
  for (const auto& m : markers) list->addItem(ToQt(m.Item));
  list->setFixedHeight(std::max<int>(18, 18 * static_cast<int>(markers.size())));
  if (markers.empty()) list->hide();
}

}  // namespace

void TFormShowFile2::CreateEditMenu() {
  hmEditMenu = menuBar()->addMenu(ToQt(TranslateStr("&Правка")));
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
  if (QAction* save = Action("aSave")) save->setShortcut(QKeySequence(Qt::Key_F2));
  connect(lsbMarkPoint, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { lsbMarkPointDblClick(lsbMarkPoint->row(item)); });
  lsbMarkPoint->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clear = new QAction(ToQt(TranslateStr("Очистка списка маркеров")), lsbMarkPoint);
  clear->setObjectName(QStringLiteral("pmMrkClear"));
  lsbMarkPoint->addAction(clear);
  connect(clear, &QAction::triggered, this, &TFormShowFile2::pmMrkClearClick);
}

void TFormShowFile2::SendKey(int key, TShiftState shift) { FormKeyDown(this, key, shift); }

bool TFormShowFile2::RunEditCommand(KeyCommand command, int key) {
  if (!IsEditCommand(command)) return false;
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode > 1) return true;  // quiet in the other views
  std::vector<TJumpMarker> markers = MarkersOf(lsbMarkPoint);
  const size_t before = markers.size();
  const int history = rec.HistoryIndex;
  const TEditResult r = RunEditKey(rec, command, key, markers, TKeyView{PanelWidth(), topStart_});
  if (!r.Warning.empty()) ShowMsg(r.Warning, 1);
  ShowMarkers(lsbMarkPoint, markers);
  if (markers.size() > before) lsbMarkPoint->setFixedHeight(18 * static_cast<int>(markers.size()));
  if (rec.HistoryIndex != history || rec.History.size() > static_cast<size_t>(rec.HistoryIndex + 1)) {
    Action("aRet1")->setEnabled(rec.HistoryIndex >= 0);
    Action("aRet2")->setEnabled(rec.HistoryIndex + 1 < static_cast<int>(rec.History.size()) && !rec.HasStyles);
  }
  if (r.Applied) ShowAfterKey();
  return true;
}

bool TFormShowFile2::EditRefused() {
  if (StrucRec.ViewMode == 2 || StrucRec.ViewMode >= 6) {
    ShowMsg(TranslateStr("В данном режиме операция запрещена!"), 1);
    setFocus();
    return true;
  }
  return false;
}

void TFormShowFile2::EditMenuKey(const char* refusal, const char* binaryNotice, int key, TShiftState shift) {
  if (EditRefused()) return;
  // Paste needs a file, the others a selection.
  const bool missing = key == VkInsert && shift == ssShift ? StrucRec.FileName.empty() : StrucRec.SelFirstLine == 0;
  if (missing) {
    ShowMsg(TranslateStr(refusal), 1);
    return;
  }
  if (StrucRec.IsBinary) SetPanelText(4, TranslateStr(binaryNotice));
  SendKey(key, shift);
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

void TFormShowFile2::aRet1Execute() {
  TStrucRec& rec = StrucRec;
  if (!UndoEdit(rec)) return;
  if (rec.HistoryIndex < 0) {
    Action("aRet1")->setEnabled(false);
    Action("aRet2")->setEnabled(false);
  } else {
    Action("aRet2")->setEnabled(!rec.HasStyles);
  }
  ShowAfterKey();
  ShowEditStatus();
}

void TFormShowFile2::aRet2Execute() {
  TStrucRec& rec = StrucRec;
  if (!RedoEdit(rec)) return;
  Action("aRet2")->setEnabled(rec.HistoryIndex + 1 < static_cast<int>(rec.History.size()));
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
  if (rec.SelFirstLine != 0) {
    ResetSelection(rec);
    DrawView();
  }
  const std::string status = SelectAllText(rec);
  PaintSelection(false);
  SetPanelText(4, TranslateStr(status));
  setFocus();
}

void TFormShowFile2::hmInsMrkClick() { SendKey(VkInsert, ssAlt); }
void TFormShowFile2::hmDelMrkClick() { SendKey(VkDelete, ssAlt); }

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
  TPos cell = column - 1;
  if (rec.ViewMode == 1) {
    std::int64_t row = 0;
    TPos rowColumn = 0;
    if (LineColumnToRow(rec, line, rowColumn, row, column)) {
      rec.TopRow = row;
      cell = rowColumn - 1;
    }
  } else {
    rec.TopLine = line;
    rec.TopLinePiece = LineBoundaryPiece(rec, line, false);
    // A column beyond the panel is brought into view by whole characters.
    const int limit = PanelWidth() - 16;
    while (cell * cw + rec.ViewShiftX > limit) rec.ViewShiftX -= std::max(cw, limit / 2 / cw * cw);
  }
  rec.CaretY = 0;
  rec.CaretX = static_cast<int>(std::max<TPos>(0, cell)) * cw + rec.ViewShiftX;
  lsbMarkPoint->hide();
  ShowAfterKey();
  RefreshEditorCaption();
}

void TFormShowFile2::pmMrkClearClick() {
  lsbMarkPoint->clear();
  lsbMarkPoint->hide();
  RefreshEditorCaption();
}

void TFormShowFile2::DrawJumpMarkers(QPainter& p) {
  const TStrucRec& rec = StrucRec;
  if (lsbMarkPoint->count() == 0 || rec.ViewMode > 1 || rec.CaretY == -1) return;
  const int cw = std::max(rec.CharWidth, 1), rh = std::max(rec.RowHeight, 1);
  p.save();
  p.setPen(QPen(ColourOfBgr(rec.ClrDlm), 1));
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
