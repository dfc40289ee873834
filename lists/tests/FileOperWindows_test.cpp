// The dialogs of the file operations driven as a user drives them: the operation opens its
// dialog, the dialog shows its settings, keys are filtered, a button starts the work, and the
// dialog is freed so that its next use starts from its settings again.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "FileOperTestSupport.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TypeText.h"
#include "lists/FileOperWindows.h"
#include "lists/ListFileOperations.h"
#include "lists/FormChangeListExtn.h"
#include "lists/FormMergeListLines.h"
#include "lists/FormPartListFiles.h"

namespace {

std::string Text(const QLineEdit* e) { return FromQt(e->text()); }

// Types ASCII characters as key presses (Qt's key codes of printable ASCII are their upper-case
// codes).
void Type(QWidget* w, const char* text) {
  for (const char* c = text; *c; ++c) {
    const QString t(QChar::fromLatin1(*c));
    QKeyEvent press(QEvent::KeyPress, QChar::fromLatin1(*c).toUpper().unicode(), Qt::NoModifier, t);
    QKeyEvent release(QEvent::KeyRelease, QChar::fromLatin1(*c).toUpper().unicode(), Qt::NoModifier, t);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

class FileOperWindows : public FileOperTest {
 protected:
  void SetUp() override {
    FileOperTest::SetUp();
    RegisterFileOperWindows();
  }
  void TearDown() override {
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every use frees its dialog.
    EXPECT_EQ(FormPartListFiles, nullptr);
    EXPECT_EQ(FormChangeListExtn, nullptr);
    EXPECT_EQ(FormMergeListLines, nullptr);
    PartListFilesDialog = nullptr;
    ChangeListExtnDialog = nullptr;
    MergeListLinesDialog = nullptr;
    FileOperTest::TearDown();
  }
  static std::string Ini(const char* section, const char* key) {
    TIniFile ini(ProgramFile("Korvix.ini"));
    return ini.ReadString(section, key, "<none>");
  }
  static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w, key, mods); }
  ModalDriver driver;
};

// The split dialog shows [PartListFiles], filters its fields, splits by the button pressed and
// keeps what was typed for the next time.
TEST_F(FileOperWindows, SplitDialog) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("PartListFiles", "PattOutFile", "part");
    ini.WriteString("PartListFiles", "SizeByte", "999");
    ini.WriteString("PartListFiles", "cbIgnSpLn", "0");
  }
  tree.Write("in/data.bin", std::string(50, 'x'));
  Fill({"data.bin"});
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormPartListFiles*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Text(f->edNamefile), "part");
    EXPECT_EQ(Text(f->edByte), "999");
    EXPECT_FALSE(f->cbLign1->isChecked());
    EXPECT_TRUE(f->cbLign2->isChecked());
    f->edByte->clear();
    f->edByte->setFocus();
    Type(f->edByte, "$1x4");  // "x" is no hexadecimal digit
    f->edAddfile->setFocus();
    Type(f->edAddfile, "p.t");  // "." is no letter
    f->bbRunByte->click();
  });
  TFileOperPage page = Page("in", "out");
  tree.Mkdir("out");
  SplitListFiles(page);
  EXPECT_EQ(tree.List("out"), (Lines{"part1.pt", "part2.pt", "part3.pt"}));
  EXPECT_EQ(Ini("PartListFiles", "SizeByte"), "$14");
  EXPECT_EQ(TestUi().Texts("beep").size(), 2u);
  EXPECT_EQ(page.Status, "Файлы списка разбиты на 3 файлов");

  // "Выйти" (and the close box) split nothing; "Очистить форму" empties the fields.
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormPartListFiles*>(w);
    EXPECT_EQ(Text(f->edByte), "$14");
    f->bbClear->click();
    EXPECT_EQ(Text(f->edByte), "");
    EXPECT_TRUE(f->cbLign1->isChecked());
    f->bbCancel->click();
  });
  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  SplitListFiles(page);
  EXPECT_EQ(tree.List("out"), Lines{});
  EXPECT_EQ(Ini("PartListFiles", "SizeByte"), "");
}

// "Разделить" over parts that stand already, answered "Все": with "Использовать корзину" each
// part it replaces leaves the earlier file whole in the desktop trash; without it they are
// replaced outright.
TEST_F(FileOperWindows, ASplitOverItsPartsKeepsThemInTheTrashWhenAsked) {
  tree.Write("in/data.bin", std::string(30, 'x'));
  for (const bool bin : {true, false}) {
    SCOPED_TRACE(bin ? "with the trash" : "without");
    std::filesystem::remove_all(tree("xdg"));
    tree.Write("out/part1.pt", "EARLIER 1");
    tree.Write("out/part2.pt", "EARLIER 2");
    Fill({"data.bin"});
    driver.Then([](QWidget* w) {
      auto* f = qobject_cast<TFormPartListFiles*>(w);
      ASSERT_NE(f, nullptr);
      f->edNamefile->setText(QStringLiteral("part"));
      f->edByte->setText(QStringLiteral("10"));
      f->edAddfile->setText(QStringLiteral("pt"));
      f->bbRunByte->click();
    });
    TestUi().Clear();
    TestUi().answers = {UiAnswer::All};
    TFileOperPage page = Page("in", "out");
    page.RecycleBin = bin;
    SplitListFiles(page);
    EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
    EXPECT_EQ(tree.List("out"), (Lines{"part1.pt", "part2.pt", "part3.pt"}));
    EXPECT_EQ(tree.Read("out/part2.pt"), std::string(10, 'x'));
    const Lines trashed = std::filesystem::exists(tree("xdg/Trash/files")) ? tree.List("xdg/Trash/files") : Lines{};
    EXPECT_EQ(trashed, bin ? (Lines{"part1.pt", "part2.pt"}) : Lines{});
    if (bin) {
      EXPECT_EQ(tree.Read("xdg/Trash/files/part1.pt"), "EARLIER 1");
      EXPECT_EQ(tree.Read("xdg/Trash/files/part2.pt"), "EARLIER 2");
    }
  }
}

// The extension dialog: the tables' keys and column filters, its settings, and a change by the
// size table.
TEST_F(FileOperWindows, ExtensionDialog) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("ChangeListExtn", "ExtSizeRowCount", "2");
    ini.WriteString("ChangeListExtn", "ExtSizeCol0", "Min БАЙТ#13#10#13#10");
    ini.WriteString("ChangeListExtn", "ExtSizeCol1", "Max БАЙТ#13#10100#13#10");
    ini.WriteString("ChangeListExtn", "ExtSizeCol2", "РАСШИРЕНИЕ#13#10sml#13#10");
  }
  tree.Write("in/a.dat", std::string(10, 'a'));
  tree.Write("in/b.dat", std::string(500, 'b'));
  Fill({"a.dat", "b.dat"});
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormChangeListExtn*>(w);
    ASSERT_NE(f, nullptr);
    QTableWidget* g = f->sgExtSize;
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(FromQt(g->item(0, 2)->text()), "sml");
    EXPECT_EQ(FromQt(g->horizontalHeaderItem(0)->text()), "Min БАЙТ");
    g->setFocus();
    g->setCurrentCell(0, 1);
    Key(g, Qt::Key_Return);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    Key(g, Qt::Key_Insert, Qt::AltModifier);
    EXPECT_EQ(g->rowCount(), 3);
    Key(g, Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(g->rowCount(), 2);
    // A letter in a size column is dropped; a digit starts editing the cell.
    Key(g, Qt::Key_Q);
    EXPECT_EQ(TestUi().Texts("beep").size(), 1u);
    g->setItem(1, 0, new QTableWidgetItem(QStringLiteral("101")));
    g->setItem(1, 2, new QTableWidgetItem(QStringLiteral("big")));
    g->setCurrentCell(0, 0);
    Key(g, Qt::Key_Backspace);
    EXPECT_EQ(FromQt(g->item(0, 0)->text()), "");
    EXPECT_FALSE(TFormChangeListExtn::AcceptsChar(f->sgExtPatt, 0, '~'));
    EXPECT_TRUE(TFormChangeListExtn::AcceptsChar(f->sgExtPatt, 1, '~'));
    EXPECT_FALSE(TFormChangeListExtn::AcceptsChar(g, 2, '1'));
    f->bbRunExtSize->click();
  });
  TFileOperPage page = Page("in", "");
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"a.sml", "b.big"}));
  EXPECT_EQ(Ini("ChangeListExtn", "ExtSizeRowCount"), "3");
  EXPECT_EQ(Ini("ChangeListExtn", "ExtSizeCol0"), "Min БАЙТ#13#10#13#10101");

  // "Очистить форму": prefixes back to "t" and "b", tables to one empty row; "Выйти" changes
  // nothing.
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormChangeListExtn*>(w);
    EXPECT_EQ(f->sgExtSize->rowCount(), 2);
    f->bbClear->click();
    EXPECT_EQ(Text(f->edExtTxt), "t");
    EXPECT_EQ(Text(f->edExtBin), "b");
    EXPECT_EQ(f->sgExtSize->rowCount(), 1);
    f->bbCancel->click();
  });
  Fill({"a.sml"});
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"a.sml", "b.big"}));
  EXPECT_EQ(Ini("ChangeListExtn", "ExtTxt"), "t");
}

// A table of the extension dialog after the keys people press, each followed by a pattern typed:
// Enter on the first row makes the row it adds current (the rows below keep their patterns), Ins
// inserts a row as Alt+Ins does, and after Alt+Del the row moved up into the deleted one's place
// is shown current (not the row above it; after the last row the one above) and the pattern goes
// after its text, never over it.
TEST_F(FileOperWindows, ExtensionTablesTakeThePatternTypedInTheRowTheKeysChose) {
  const struct {
    const char* What;
    int Row, Col;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    Lines Rows;
  } cases[] = {
      {"Enter on the first row", 0, 0, Qt::Key_Return, Qt::NoModifier, {"txt|bak", "doc|old", "htm|web", "zip|"}},
      {"Ins on the second row", 1, 0, Qt::Key_Insert, Qt::NoModifier, {"txt|bak", "zip|", "doc|old", "htm|web"}},
      {"Alt+Del on the second row", 1, 0, Qt::Key_Delete, Qt::AltModifier, {"txt|bak", "htmzip|web"}},
      {"Alt+Del in the second column", 0, 1, Qt::Key_Delete, Qt::AltModifier, {"doc|oldzip", "htm|web"}},
      {"Alt+Del on the last row", 2, 0, Qt::Key_Delete, Qt::AltModifier, {"txt|bak", "doczip|old"}},
  };
  Fill({"a.dat"});
  TFileOperPage page = Page("in", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Lines rows;
    driver.Then([&](QWidget* w) {
      auto* f = qobject_cast<TFormChangeListExtn*>(w);
      ASSERT_NE(f, nullptr);
      QTableWidget* g = f->sgExtPatt;
      const char* const cells[3][2] = {{"txt", "bak"}, {"doc", "old"}, {"htm", "web"}};
      g->setRowCount(3);
      for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 2; ++col) g->setItem(r, col, new QTableWidgetItem(QString::fromLatin1(cells[r][col])));
      g->setFocus();
      g->setCurrentCell(c.Row, c.Col);
      Key(g, c.Key, c.Mods);
      // The cell shown as chosen is the current one: no cell of another row is.
      for (const QModelIndex& chosen : g->selectionModel()->selectedIndexes())
        EXPECT_EQ(chosen.row(), g->currentRow()) << "row " << chosen.row() << " shown as chosen";
      TypeAtFocus("zip");
      // The cell being edited shows the editor's text.
      for (int r = 0; r < g->rowCount(); ++r) {
        std::string row;
        for (int col = 0; col < 2; ++col) {
          auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->model()->index(r, col)));
          row += (col ? "|" : "") + (editor ? Text(editor) : FromQt(g->item(r, col) ? g->item(r, col)->text() : QString()));
        }
        rows.push_back(row);
      }
      f->bbCancel->click();
    });
    ChangeListExtensions(page);
    EXPECT_EQ(rows, c.Rows);
  }
}

// Patterns typed row by row into the extension dialog's table, as people type: Enter on a row
// goes into the empty row at the end (no second empty row after it), Tab past the last cell
// into a new row, so no pattern is typed over another.
TEST_F(FileOperWindows, PatternsTypedRowByRowTakeARowEach) {
  Fill({"a.dat"});
  TFileOperPage page = Page("in", "");
  Lines rows;
  driver.Then([&](QWidget* w) {
    auto* f = qobject_cast<TFormChangeListExtn*>(w);
    ASSERT_NE(f, nullptr);
    QTableWidget* g = f->sgExtPatt;
    g->setRowCount(2);
    g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("txt")));
    g->setItem(0, 1, new QTableWidgetItem(QStringLiteral("bak")));
    for (int col = 0; col < 2; ++col) g->setItem(1, col, new QTableWidgetItem);
    g->setFocus();
    g->setCurrentCell(0, 1);
    TypeTableAtFocus("\nrtf\thtm\tdoc\told\n");
    for (int r = 0; r < g->rowCount(); ++r)
      rows.push_back(FromQt(g->item(r, 0) ? g->item(r, 0)->text() : QString()) + "|" +
                     FromQt(g->item(r, 1) ? g->item(r, 1)->text() : QString()));
    f->bbCancel->click();
  });
  ChangeListExtensions(page);
  EXPECT_EQ(rows, (Lines{"txt|bak", "rtf|htm", "doc|old", "|"}));
}

// The merge dialog starts from its defaults every time; "другое:" shows its text field.
TEST_F(FileOperWindows, MergeDialog) {
  tree.Mkdir("out");
  Fill({"a", "b", "c"}, {"1", "2", "3"});
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormMergeListLines*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TFormMergeListLines::ItemIndex(f->rgDelim), 0);
    EXPECT_FALSE(f->edDelim->isVisible());
    TFormMergeListLines::Item(f->rgDelim, 4)->click();
    EXPECT_TRUE(f->edDelim->isVisible());
    f->edDelim->setText(QStringLiteral("=>"));
    TFormMergeListLines::Item(f->rgSelect, 2)->click();
    f->bbMerge->click();
  });
  TestUi().inputs = {"m.txt"};
  TFileOperPage page = Page("", "out");
  page.WorkType = WorkTwoLists;
  MergeListLines(page);
  EXPECT_EQ(tree.Read("out/m.txt"), "a=>1\r\nc=>3\r\n");

  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormMergeListLines*>(w);
    EXPECT_EQ(TFormMergeListLines::ItemIndex(f->rgDelim), 0);
    EXPECT_EQ(TFormMergeListLines::ItemIndex(f->rgSelect), 0);
    f->bbCancel->click();
  });
  TestUi().inputs = {"n.txt"};
  MergeListLines(page);
  EXPECT_FALSE(tree.Exists("out/n.txt"));
}

}  // namespace

namespace {

// In English the dialogs translate themselves through the program's glossary when activated, and
// the operations' messages and statuses come from it too.
TEST_F(FileOperWindows, EnglishInterface) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  InterfaceLang = "EN";
  tree.Mkdir("out");
  Fill({"a"}, {"1"});
  driver.Then([](QWidget* w) {
    auto* f = qobject_cast<TFormMergeListLines*>(w);
    QApplication::setActiveWindow(f);
    QTest::qWait(50);
    EXPECT_EQ(FromQt(f->windowTitle()), "Merging the lists by lines");
    EXPECT_EQ(FromQt(f->rgSelect->title()), "Lines of the lists to merge:");
    EXPECT_EQ(FromQt(TFormMergeListLines::Item(f->rgDelim, 3)->text()), "semicolon");
    EXPECT_EQ(FromQt(f->bbMerge->text()), "Merge by lines");
    f->bbMerge->click();
  });
  TestUi().inputs = {"m.txt"};
  TFileOperPage page = Page("", "out");
  page.WorkType = WorkTwoLists;
  MergeListLines(page);
  EXPECT_EQ(page.Status, "The lists merged by lines");
  Fill({"gone.txt"});
  TFileOperPage copy = Page("", "out");
  CopyMoveByList(copy, false);
  EXPECT_EQ(Messages(), Lines{"The list holds names without a full\r\npath and needs a base"});
  InterfaceLang = "RU";
  InterfaceGlossary.Clear();
}

}  // namespace
