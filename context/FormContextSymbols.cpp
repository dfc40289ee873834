/*
 * Implements the frame shared by the three symbol windows, the mouse dragging of a window, and the
 * modal call that opens a window by its kind. The constructor turns a table into grid rows with
 * matching edits, and an event filter on those edits turns a double click into a clipboard copy
 * and an OK result. The edits sit outside any layout, so they must be realigned whenever row
 * heights change. A window is normally hidden and reused; an abort result makes it forget its
 * global pointer and delete itself.
 */
#include "context/FormContextSymbols.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "context/FormContextGexp.h"
#include "context/FormContextRepl.h"
#include "context/FormContextSrch.h"
#include "foundation/ControlKeys.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"

namespace {
constexpr int kEditWidth = 64;
constexpr int kRowHeight = 20;
}  // namespace

// ---- Dragging a window with the mouse ----

TWindowDragTimer::TWindowDragTimer(QWidget* window) : QObject(window), window_(window) {
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(50);
  connect(Timer1, &QTimer::timeout, this, [this] { Tick(); });
  window->installEventFilter(this);
}

bool TWindowDragTimer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton) {
      if (event->type() == QEvent::MouseButtonPress)
        Start(e->globalPosition().toPoint());
      else
        Stop();
    }
  }
  return QObject::eventFilter(watched, event);
}

void TWindowDragTimer::Start(const QPoint& globalPos) {
  // The offset is taken from the frame's corner because move() also places the frame, title bar
  // included. A press at (500, 300) on a window at (420, 260) stores (80, 40); with the cursor
  // later at (510, 305) the window goes to (430, 265).
  offset_ = globalPos - window_->frameGeometry().topLeft();
  Timer1->start();
}

void TWindowDragTimer::Stop() { Timer1->stop(); }

void TWindowDragTimer::Tick() {
  // The release may go to another widget and never reach the filter, so each tick checks the real
  // button state and ends the drag itself.
  if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
    Stop();
    return;
  }
  window_->move(QCursor::pos() - offset_);
}

// ---- The window ----

TFormContextSymbols::TFormContextSymbols(const char* caption, const char* gridName, const char* editPrefix,
                                         const std::vector<TContextSymbolRow>& rows, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ToQt(caption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* body = new QWidget(this);
  auto* column = new QWidget(body);
  column->setObjectName(QStringLiteral("pnSymbols"));
  column->setFixedWidth(kEditWidth);
  Grid = new QTableWidget(static_cast<int>(rows.size()), 1, body);
  Grid->setObjectName(QString::fromLatin1(gridName));
  Grid->horizontalHeader()->hide();
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setFrameShape(QFrame::NoFrame);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r);
    Grid->setItem(row, 0, new QTableWidgetItem(ToQt(TranslateStr(rows[r].Description))));
    // The leading space is only for display; Symbol() trims it off again. Unlike the description,
    // the symbol is not translated.
    auto* edit = new QLineEdit(ToQt(std::string(" ") + rows[r].Symbol), column);
    edit->setObjectName(QString::fromLatin1(editPrefix) + QString::number(row));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setCursor(Qt::PointingHandCursor);
    edit->installEventFilter(this);
    SymbolEdits.push_back(edit);
  }
  auto* bodyLayout = new QHBoxLayout(body);
  bodyLayout->setContentsMargins(4, 4, 4, 4);
  bodyLayout->setSpacing(2);
  bodyLayout->addWidget(column);
  bodyLayout->addWidget(Grid, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->showMessage(ToQt(TranslateStr("Выбор спецсимволов из таблицы - DblClick")));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(body, 1);
  layout->addWidget(StatusBar1);
  // Needs the grid and all the edits in place, since it indexes SymbolEdits by grid row.
  AlignEdits();
}

std::string TFormContextSymbols::Symbol(int row) const {
  return Trim(FromQt(SymbolEdits[static_cast<size_t>(row)]->text()));
}

void TFormContextSymbols::AlignEdits() {
  int height = 0;
  for (int r = 0; r < Grid->rowCount(); ++r) height += Grid->rowHeight(r);
  // Fixing the grid to the sum of its rows, such as 280 for 14 rows of 20, keeps every row
  // visible, which matters because both scroll bars are off.
  Grid->setFixedHeight(height);
  if (!SymbolEdits.empty()) SymbolEdits.front()->parentWidget()->setFixedHeight(height);
  int top = 0;
  for (int r = 0; r < Grid->rowCount(); ++r) {
    QWidget* column = SymbolEdits[static_cast<size_t>(r)]->parentWidget();
    SymbolEdits[static_cast<size_t>(r)]->setGeometry(0, top, column->width(), Grid->rowHeight(r));
    top += Grid->rowHeight(r);
  }
}

void TFormContextSymbols::EnlargeGrid() {
  for (int c = 0; c < Grid->columnCount(); ++c) {
    const int w = Grid->columnWidth(c);
    // Adding 2 before the integer division rounds the fifth to the nearest whole pixel: a row of
    // 20 becomes 24 and the edit column of 64 becomes 77. Calling this method again enlarges the
    // already enlarged sizes.
    Grid->setColumnWidth(c, w + (w + 2) / 5);
  }
  // The old height is read once, before the default changes, so that the default and the explicit
  // row heights grow by the same single step.
  const int h = Grid->verticalHeader()->defaultSectionSize();
  Grid->verticalHeader()->setDefaultSectionSize(h + (h + 2) / 5);
  for (int r = 0; r < Grid->rowCount(); ++r) Grid->setRowHeight(r, h + (h + 2) / 5);
  QWidget* column = SymbolEdits.empty() ? nullptr : SymbolEdits.front()->parentWidget();
  if (column) column->setFixedWidth(column->width() + (column->width() + 2) / 5);
  AlignEdits();
}

bool TFormContextSymbols::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (QLineEdit* edit : SymbolEdits) {
      if (edit != watched) continue;
      CopyEditToClipboard(edit);
      done(mrOk);
      // Consuming the event keeps the edit from handling the double click as well, after the
      // window has already closed.
      return true;
    }
  }
  // Realigning can resize the edits and so come back here, but setting an unchanged geometry sends
  // no further resize, and the calls settle.
  if (event->type() == QEvent::Resize) AlignEdits();
  return QDialog::eventFilter(watched, event);
}

void TFormContextSymbols::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange also arrives when the window loses focus, hence the check that it is the
  // active one.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormContextSymbols::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  // Forgetting first lets the accessor make a new window at once, while deleteLater leaves this
  // object alive until control returns to the event loop, as exec() may still be running on it.
  Forget();
  deleteLater();
}

bool ShowContextSymbolWindow(int kind) {
  TFormContextSymbols* form = nullptr;
  switch (kind) {
    case 0:
      form = GetFormContextSrch();
      break;
    case 1:
      form = GetFormContextRepl();
      break;
    case 2:
      form = GetFormContextGexp();
      break;
    default:
      return false;
  }
  return form->exec() == mrOk;
}

// Storing the function in a shared variable lets callers open these windows without including
// their headers.
void RegisterContextReferenceWindows() { ShowSpecialSymbolWindow = ShowContextSymbolWindow; }
