// The table editor's history driven as a user drives it: the table opened from its file, the
// commands of the "Правка" menu, cells typed and clicked, the sizes' spin boxes, an edge of the
// header dragged, and Ctrl+Z and Ctrl+Y pressed where the keyboard's focus is.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <random>

#include "TableWindowSupport.h"
#include "markup/TableFile.h"

namespace {

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  Flush();
}
void CtrlZ() { PressKey(Qt::Key_Z, Qt::ControlModifier); }
void CtrlY() { PressKey(Qt::Key_Y, Qt::ControlModifier); }

class TableUndoWindow : public TableWindow {
 protected:
  // The window over a table of cols x rows read from its file, whose cells name their place,
  // with a fixed row and column; active, the keyboard's focus in the grid.
  TFormUTable* ShowNamed(int cols, int rows) {
    TTableModel t;
    t.SetColCount(cols);
    t.SetRowCount(rows);
    t.SetFixedCols(1);
    t.SetFixedRows(1);
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r) t.SetCell(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
    t.SetCell(2, 4, "жук");
    t.SetCell(4, 6, "Ель");
    const std::string file = dir.Path("named.tbl");
    EXPECT_TRUE(WriteFileTable(t, file));
    TFormUTable* w = Show();
    TestUi().files.push_back(file);
    w->hmOpt1_Load->trigger();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    w->sgTab->setFocus();
    Flush();
    return w;
  }

  // The grid as the window shows it, in GridDump's form.
  static std::string ShownGrid(TFormUTable* w) {
    std::string out;
    for (int r = 0; r < w->sgTab->rowCount(); ++r) {
      for (int c = 0; c < w->sgTab->columnCount(); ++c) out += (c ? "|" : "") + Shown(w, c, r);
      out += "\n";
    }
    return out;
  }

  static void Mark(TFormUTable* w, int col, int row) {
    w->SetMarked(col, row);
    w->sgTab->setFocus();
  }
};

// The tester's sequence on a 20 x 100 table: a row and a column deleted, a column inserted,
// a cell typed, a cell clicked, then Ctrl+Z six times. Each press takes back one step; the
// click is none; the deleted row and column come back at their places, with every cell.
TEST_F(TableUndoWindow, DeletedAndInsertedLinesComeBackAtTheirPlacesWithCtrlZ) {
  TFormUTable* w = ShowNamed(20, 100);
  std::vector<std::string> states{WholeTableDump(w->Table)};
  const auto step = [&](const std::function<void()>& command) {
    command();
    Flush();
    states.push_back(WholeTableDump(w->Table));
  };
  step([&] {
    Mark(w, 1, 3);
    w->hmOpt2_DelRow->trigger();
  });
  step([&] {
    Mark(w, 5, 1);
    w->hmOpt2_DelCol->trigger();
  });
  step([&] {
    Mark(w, 3, 1);
    w->hmOpt2_InsCol->trigger();
  });
  step([&] { TypeCell(w, 3, 10, "EDITED"); });
  EXPECT_EQ(w->Table.ColCount(), 20);
  EXPECT_EQ(w->Table.RowCount(), 99);
  w->sgTab->scrollToItem(w->sgTab->item(2, 7));
  ClickCell(w, 7, 2);
  EXPECT_EQ(DumpDifference(WholeTableDump(w->Table), states.back()), "");

  for (int k = 4; k > 0; --k) {
    ASSERT_TRUE(w->hmOpt2_Redo->isEnabled());
    CtrlZ();
    ASSERT_EQ(DumpDifference(WholeTableDump(w->Table), states[static_cast<size_t>(k - 1)]), "")
        << "Ctrl+Z back to " << k - 1;
    EXPECT_EQ(ShownGrid(w), GridDump(w->Table));
  }
  EXPECT_FALSE(w->hmOpt2_Redo->isEnabled());
  CtrlZ();
  CtrlZ();
  EXPECT_EQ(DumpDifference(WholeTableDump(w->Table), states.front()), "");
  EXPECT_EQ(Shown(w, 2, 4), "жук");
  EXPECT_EQ(Shown(w, 4, 6), "Ель");
  EXPECT_EQ(Shown(w, 5, 3), "c5r3");
  EXPECT_TRUE(w->TableModified);
}

// Random commands of the window, undone with Ctrl+Z back to the opened table and made again
// with Ctrl+Y to the last state.
TEST_F(TableUndoWindow, RandomCommandsAreUndoneAndRedoneWithTheKeys) {
  TFormUTable* w = ShowNamed(8, 12);
  QAction* const commands[] = {
      w->hmOpt2_InsRow,    w->hmOpt2_InsCol,    w->hmOpt2_DelRow, w->hmOpt2_DelCol,   w->hmOpt2_InsFixRow,
      w->hmOpt2_InsFixCol, w->hmOpt2_DelFixRow, w->hmOpt2_DelFixCol, w->hmOpt2_ClrRow, w->hmOpt2_ClrFixCol,
      w->hmSortUpCol,      w->hmSortDnCol,      w->hmSortUpRow,   w->hmSortDnRow,     w->hmColLeft2,
      w->hmColRight,       w->hmRowUp,          w->hmRowDown2,    w->hmOpt2_ClrInfTab,
  };
  const int commandCount = static_cast<int>(std::size(commands));
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    if (seed > 1) {
      w->ClearChanged();
      TestUi().files.push_back(dir.Path("named.tbl"));
      w->hmOpt1_Load->trigger();
      w->sgTab->setFocus();
    }
    std::mt19937 gen(seed);
    const auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(std::max(n, 1))); };
    const std::string start = WholeTableDump(w->Table);
    for (int k = 0; k < 40; ++k) {
      Mark(w, pick(w->Table.ColCount()), pick(w->Table.RowCount()));
      const int what = pick(commandCount + 6);
      if (what < commandCount) {
        commands[what]->trigger();
      } else if (what == commandCount) {
        w->seCols->setValue(w->seCols->value() + pick(3) - 1);
      } else if (what == commandCount + 1) {
        w->seRows->setValue(w->seRows->value() + pick(3) - 1);
      } else if (what == commandCount + 2) {
        w->cbFlag[static_cast<size_t>(pick(TableFlagCount))]->click();
      } else if (what == commandCount + 3) {
        // An edge dragged over several places.
        const int col = w->sgTab->currentColumn();
        for (int width = 40; width <= 70; width += 10) w->sgTab->horizontalHeader()->resizeSection(col, width);
      } else {
        TypeCell(w, w->sgTab->currentColumn(), w->sgTab->currentRow(), "t" + std::to_string(k));
      }
      Flush();
    }
    TestUi().Clear();  // the refusals of swaps next to the fixed zone
    const std::string end = WholeTableDump(w->Table);
    const std::string endGrid = ShownGrid(w);
    w->sgTab->setFocus();
    int undone = 0;
    while (w->hmOpt2_Redo->isEnabled() && undone < 100) {
      CtrlZ();
      ++undone;
    }
    EXPECT_EQ(DumpDifference(WholeTableDump(w->Table), start), "");
    EXPECT_EQ(ShownGrid(w), GridDump(w->Table));
    EXPECT_GT(undone, 10);
    int redone = 0;
    while (w->hmOpt2_Return->isEnabled()) {
      CtrlY();
      ++redone;
    }
    EXPECT_EQ(redone, undone);
    EXPECT_EQ(DumpDifference(WholeTableDump(w->Table), end), "");
    EXPECT_EQ(ShownGrid(w), endGrid);
  }
}

// The title typed is one step, taken back by Ctrl+Z in the grid; a step undone and a new edit
// made leave nothing to redo.
TEST_F(TableUndoWindow, TheTitleTypedIsOneStepAndANewEditEndsTheRedo) {
  TFormUTable* w = ShowNamed(4, 4);
  w->mmTitlTab->setFocus();
  TypeText(w->mmTitlTab, "Итоги");
  EXPECT_EQ(w->Table.TitleText(), "Итоги");
  TypeCell(w, 1, 1, "x");
  w->sgTab->setFocus();
  CtrlZ();
  EXPECT_EQ(w->Table.Cell(1, 1), "c1r1");
  EXPECT_TRUE(w->hmOpt2_Return->isEnabled());
  CtrlZ();
  EXPECT_EQ(w->Table.TitleText(), "");
  EXPECT_EQ(FromQt(w->mmTitlTab->toPlainText()), "");
  CtrlY();
  EXPECT_EQ(FromQt(w->mmTitlTab->toPlainText()), "Итоги");
  Mark(w, 2, 2);
  w->hmOpt2_DelRow->trigger();
  EXPECT_FALSE(w->hmOpt2_Return->isEnabled());
  CtrlY();
  EXPECT_EQ(w->Table.Cell(1, 1), "c1r1");
  EXPECT_EQ(w->Table.RowCount(), 3);
}

}  // namespace
