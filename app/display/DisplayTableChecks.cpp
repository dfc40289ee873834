// Checks of the table editor on a real X server: its window placed wholly on the screen the first
// time it opens, its buttons whole after a save, its steps taken back and made again with the keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>

#include <string>
#include <vector>

#include "app/display/DisplaySupport.h"
#include "editor/FormShowFile2.h"
#include "foundation/TextBoundary.h"
#include "markup/FormUTable.h"

namespace {

// The table editor as the editor's menu bar opens it.
QWidget* TableEditor() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("TFormUTable") && w->isVisible()) return w;
  return nullptr;
}

// A window the user opens for the first time stands wholly on the screen with the window
// manager's frame: the table editor from the editor's menu bar (a window manager left to place
// it put its lower part below the screen's edge).
TEST_F(RealDisplay, AWindowOpenedForTheFirstTimeStandsWhollyOnTheScreen) {
  // The editor in the middle of the screen, as it starts.
  OnGui([] {
    QRect frame = FormShowFile2->frameGeometry();
    frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    FormShowFile2->move(frame.topLeft());
  });
  Pause(500);
  const QPoint item = OnGui([] {
    QMenuBar* bar = FormShowFile2->menuBar();
    return bar->mapToGlobal(bar->actionGeometry(FormShowFile2->findChild<QAction*>(QStringLiteral("hmTabMenu"))).center());
  });
  ASSERT_TRUE(ClickAt(item));
  ASSERT_TRUE(WaitFor([] { return TableEditor() != nullptr; })) << "the table editor did not open";
  Pause(700);  // placed and framed by the window manager
  const std::string place = PlaceOffScreen(TableEditor);
  if (!place.empty()) KeepPicture("tableplace");
  EXPECT_EQ(place, "") << "the table editor is not wholly on the screen";
  OnGui([] { TableEditor()->close(); });
}

// A table typed, saved with "Сохранить как Tbl ..." and another one opened with F4 on the screen:
// the column of controls shows its last button "Расширение поля набора" whole after the save's
// status, and the status of the save is gone once another table is open.
TEST_F(RealDisplay, TheTableEditorsButtonsStayWholeAfterASaveAndItsStatusFollowsTheTable) {
  const fs::path other = g_home / "other.tbl";
  ASSERT_TRUE(WriteBytes(other, "ColCount>3\r\nRowCount>3\r\n0,0>Другая\r\n"));
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmTabMenu"))->trigger(); });
  ASSERT_TRUE(WaitFor([] { return TableEditor() != nullptr; })) << "the table editor did not open";
  Pause(700);
  // Three cells typed at the keyboard.
  const auto cellAt = [](int row, int col) {
    return OnGui([&] {
      auto* grid = TableEditor()->findChild<QTableWidget*>(QStringLiteral("sgTab"));
      return QRect(grid->viewport()->mapToGlobal(grid->visualItemRect(grid->item(row, col)).topLeft()),
                   grid->visualItemRect(grid->item(row, col)).size());
    });
  };
  for (int col = 0; col < 3; ++col) {
    ASSERT_TRUE(ClickAt(cellAt(1, col)));
    ASSERT_TRUE(Xdo("type --delay 40 cell" + std::to_string(col)));
    ASSERT_TRUE(Xdo("key Return"));
  }
  ASSERT_TRUE(WaitFor([] { return FormUTable && FormUTable->Table.Cell(2, 1) == "cell2"; }, 5000)) << "the cells were not typed";
  // The button wholly in view within the column and on the window, once the layouts have
  // taken in what changed.
  const auto buttonWhole = [] {
    return OnGui([] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QPushButton* b = FormUTable->bbScale;
      const QRect inView(b->mapTo(FormUTable->sbLeft->viewport(), QPoint(0, 0)), b->size());
      return FormUTable->sbLeft->viewport()->rect().contains(inView) && b->visibleRegion() == QRegion(b->rect()) &&
             b->fontMetrics().horizontalAdvance(b->text()) < b->width();
    });
  };
  ASSERT_TRUE(buttonWhole()) << "the button is cut off before the save";
  const fs::path saved = g_home / "typed.tbl";
  Later([] { FormUTable->hmOpt1_SaveAStbl->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(saved)) << "no save dialog";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(saved) && !FormUTable->TableModified; })) << "the table was not saved";
  KeepPicture("tablesaved");
  EXPECT_TRUE(buttonWhole()) << "the button is cut off after the save";
  const QString savedStatus = ToQt("сохранена");
  EXPECT_TRUE(OnGui([&] { return FormUTable->sbPanel0->text().contains(savedStatus); }));

  Later([] { FormUTable->hmOpt1_Load->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(other)) << "no open dialog";
  ASSERT_TRUE(WaitFor([] { return FormUTable->Table.Cell(0, 0) == "Другая"; })) << "the other table did not open";
  EXPECT_FALSE(OnGui([&] { return FormUTable->sbPanel0->text().contains(savedStatus); }))
      << "the status of the save stays after another table was opened";
  KeepPicture("tableopened");
  // Freed, as the editor frees it when it closes: the next check meets no table editor.
  OnGui([] { CloseFormUTable(); });
}

// The table editor's history with the real keys: a row deleted and a column inserted from the
// menu, a cell typed, a cell clicked; Ctrl+Z three times gives back the opened table (the click
// is no step), Ctrl+Y three times the edited one.
TEST_F(RealDisplay, CtrlZAndCtrlYInTheTableEditorTakeBackAndRedoEachStep) {
  std::string bytes = "ColCount>5\r\nRowCount>6\r\n";
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 6; ++r) {
      const std::string place = std::to_string(c) + "," + std::to_string(r);
      bytes += place + ">c" + std::to_string(c) + "r" + std::to_string(r) + "\r\n";
    }
  const fs::path file = g_home / "history.tbl";
  ASSERT_TRUE(WriteBytes(file, bytes));
  Later([] { FormShowFile2->findChild<QAction*>(QStringLiteral("hmTabMenu"))->trigger(); });
  ASSERT_TRUE(WaitFor([] { return TableEditor() != nullptr; })) << "the table editor did not open";
  Later([] { FormUTable->hmOpt1_Load->trigger(); });
  ASSERT_TRUE(AnswerFileDialog(file)) << "no open dialog";
  ASSERT_TRUE(WaitFor([] { return FormUTable->Table.Cell(4, 5) == "c4r5"; })) << "the table did not open";
  // The file dialog gave the focus back to the editor: the table editor is brought to the front.
  OnGui([] {
    FormUTable->raise();
    FormUTable->activateWindow();
  });
  ASSERT_TRUE(WaitFor([] { return FormUTable->isActiveWindow(); }, 5000)) << "the table editor is not in front";
  Pause(300);
  // The grid as it shows, read on the program's thread (WaitFor's conditions run there).
  const auto shown = [] {
    std::string text;
    for (int r = 0; r < FormUTable->Table.RowCount(); ++r) {
      for (int c = 0; c < FormUTable->Table.ColCount(); ++c)
        text += FromQt(FormUTable->sgTab->item(r, c)->text()) + "|";
      text += "\n";
    }
    return text;
  };
  const auto grid = [&shown] { return OnGui(shown); };
  const auto cellAt = [](int row, int col) {
    return OnGui([&] {
      QTableWidget* g = FormUTable->sgTab;
      return QRect(g->viewport()->mapToGlobal(g->visualItemRect(g->item(row, col)).topLeft()),
                   g->visualItemRect(g->item(row, col)).size());
    });
  };
  std::vector<std::string> states{grid()};
  ASSERT_TRUE(ClickAt(cellAt(2, 1)));
  OnGui([] { FormUTable->hmOpt2_DelRow->trigger(); });
  states.push_back(grid());
  ASSERT_TRUE(ClickAt(cellAt(1, 3)));
  OnGui([] { FormUTable->hmOpt2_InsCol->trigger(); });
  states.push_back(grid());
  ASSERT_TRUE(ClickAt(cellAt(3, 3)));
  ASSERT_TRUE(Xdo("type --delay 40 EDITED"));
  ASSERT_TRUE(Xdo("key Return"));
  const bool typed = WaitFor([] { return FormUTable->Table.Cell(3, 3) == "EDITED"; }, 5000);
  if (!typed) KeepPicture("tabletyped");
  ASSERT_TRUE(typed) << "the cell was not typed:\n" << grid();
  states.push_back(grid());
  ASSERT_TRUE(ClickAt(cellAt(4, 1)));
  for (int k = 3; k > 0; --k) {
    ASSERT_TRUE(Xdo("key ctrl+z"));
    const bool back = WaitFor([&] { return shown() == states[static_cast<size_t>(k - 1)]; }, 5000);
    if (!back) KeepPicture("tableundo");
    ASSERT_TRUE(back) << "Ctrl+Z did not give back state " << k - 1 << ":\n" << grid();
  }
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(Xdo("key ctrl+y"));
    ASSERT_TRUE(WaitFor([&] { return shown() == states[static_cast<size_t>(k)]; }, 5000))
        << "Ctrl+Y did not give back state " << k << ":\n" << grid();
  }
  OnGui([] {
    FormUTable->ClearChanged();
    CloseFormUTable();
  });
}

}  // namespace
