// The controls' key helpers on real widgets, driven with key events.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/ControlKeys.h"
#include "foundation/SharedState.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Items = std::vector<std::string>;

Items BoxItems(const QComboBox* box) { return ReadHistoryBox(box).Items; }

// The argument 1 keeps the first entry, F, in front: new texts go in behind it.
TEST(ControlKeys, HistoryBoxStoresOnEnterAndRemovesOnAltDel) {
  // Seven remembered texts and the fixed F make the eight entries below; unused places are held by
  // empty strings.
  HistorySize = 7;
  QComboBox box;
  box.setEditable(true);
  FillHistoryBox(&box, {{"F", "A", "B", "C", "", "", "", ""}, 0, "F"});
  InstallKeyFilter(&box, [&box](QKeyEvent* e) {
    // Returning false lets the box handle keys that do not concern the history; true swallows the
    // key, so that the box does not act on Enter a second time.
    if (HistoryKeyOf(e->key(), e->modifiers()) == HistoryKey::Other) return false;
    HandleHistoryComboKey(&box, e->key(), e->modifiers(), 1);
    return true;
  });
  box.setEditText(QStringLiteral("D"));
  // The key goes to the inner line edit, where typing in an editable box arrives, so the filter
  // installed on the box has to cover its editor too.
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  // D pushes the others down by one place and an empty string drops off the end, which keeps the
  // length at eight.
  EXPECT_EQ(BoxItems(&box), (Items{"F", "D", "A", "B", "C", "", "", ""}));
  EXPECT_EQ(box.currentIndex(), 1);
  box.setCurrentIndex(3);  // B
  QTest::keyClick(box.lineEdit(), Qt::Key_Delete, Qt::AltModifier);
  // B is gone, an empty string fills up the end, and the box falls back to the fixed entry.
  EXPECT_EQ(BoxItems(&box), (Items{"F", "D", "A", "C", "", "", "", ""}));
  EXPECT_EQ(box.currentText(), QStringLiteral("F"));
  // Shift+Enter is not Enter.
  box.setEditText(QStringLiteral("E"));
  QTest::keyClick(box.lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(BoxItems(&box)[1], "D");
}

// The result tells whether an entry was added: "alpha" matches the existing "Alpha" and gives
// false, "Beta" is appended, selected and gives true.
TEST(ControlKeys, AppendBoxIgnoresLetterCase) {
  QComboBox box;
  box.setEditable(true);
  box.addItem(QStringLiteral("Alpha"));
  box.setEditText(QStringLiteral("alpha"));
  EXPECT_FALSE(HandleAppendComboKey(&box, Qt::Key_Return, Qt::NoModifier));
  box.setEditText(QStringLiteral("Beta"));
  EXPECT_TRUE(HandleAppendComboKey(&box, Qt::Key_Return, Qt::NoModifier));
  EXPECT_EQ(box.count(), 2);
  EXPECT_EQ(box.currentIndex(), 1);
}

// A context grid as the windows build it: title row, numbered rows, a trailing empty row.
void FillGrid(QTableWidget& grid, const std::vector<Items>& rows) {
  grid.setColumnCount(4);
  TGridCells g;
  g.Cells.push_back({"N", "Поиск", "Замена", "Имя"});
  for (const Items& r : rows) g.Cells.push_back(r);
  g.Cells.push_back({"", "", "", ""});
  // Row 0 is the title, so the first data row is 1.
  g.Row = 1;
  WriteGridCells(&grid, g);
}

// Skips the title row and reads a cell without an item as empty, so that tests need not know which
// cells have been created.
Items GridColumn(const QTableWidget& grid, int col) {
  Items v;
  for (int r = 1; r < grid.rowCount(); ++r) v.push_back(grid.item(r, col) ? FromQt(grid.item(r, col)->text()) : "");
  return v;
}

TEST(ControlKeys, GridRowKeysOnATable) {
  QTableWidget grid;
  FillGrid(grid, {{"1", "a", "A", "x"}, {"2", "b", "B", ""}, {"3", "c", "C", ""}});
  grid.installEventFilter(new QObject(&grid));
  auto key = [&grid](int k, Qt::KeyboardModifiers m) { return HandleGridRowKey(&grid, k, m, 4); };

  grid.setCurrentCell(2, 1);
  EXPECT_TRUE(key(Qt::Key_Delete, Qt::AltModifier));
  // The numbers are given out anew after the deletion: c moves up and becomes 2, while the
  // trailing empty row stays unnumbered.
  EXPECT_EQ(GridColumn(grid, 0), (Items{"1", "2", ""}));
  EXPECT_EQ(GridColumn(grid, 1), (Items{"a", "c", ""}));

  // Ctrl+C on row 1, Ctrl+V on row 2 through the desktop clipboard.
  grid.setCurrentCell(1, 1);
  EXPECT_TRUE(key(Qt::Key_C, Qt::ControlModifier));
  // One line per cell, with the number cell left blank. That is why the pasted row below keeps its
  // own number 2 instead of taking over the 1.
  EXPECT_EQ(FromQt(QGuiApplication::clipboard()->text()), "\r\na\r\nA\r\nx\r\n");
  grid.setCurrentCell(2, 1);
  EXPECT_TRUE(key(Qt::Key_V, Qt::ControlModifier));
  // Pasting replaces the contents of the current row; it does not insert a new one.
  EXPECT_EQ(GridColumn(grid, 1), (Items{"a", "a", ""}));
  EXPECT_EQ(GridColumn(grid, 3), (Items{"x", "x", ""}));
  EXPECT_EQ(GridColumn(grid, 0), (Items{"1", "2", ""}));

  QGuiApplication::clipboard()->clear();
  // An empty clipboard leaves the key unhandled apart from the message.
  EXPECT_FALSE(key(Qt::Key_V, Qt::ControlModifier));
  EXPECT_EQ(TestUi().Texts("message"), (Items{"Буфер вставки пуст"}));

  // The last row is empty: Enter goes down to it and adds no further empty row.
  EXPECT_TRUE(key(Qt::Key_Return, Qt::NoModifier));
  // Title, two data rows and the empty row: the count of 4 shows that nothing was appended.
  EXPECT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(grid.currentRow(), 3);
  EXPECT_FALSE(key(Qt::Key_A, Qt::NoModifier));

  ClearGridRows(&grid);
  // The title and one empty row remain, so there is always a row to type in.
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(FromQt(grid.item(0, 1)->text()), "Поиск");
  EXPECT_EQ(grid.item(1, 1)->text(), QString());
  // The fixed cells are painted in the hint colour.
  EXPECT_EQ(grid.item(1, 0)->background().color(), grid.item(0, 2)->background().color());
}

TEST(ControlKeys, FieldsRefuseKeysOfTheWrongKind) {
  QLineEdit digits, hex, name;
  InstallKeyFilter(&digits, [&](QKeyEvent* e) { return FilterDigitKey(&digits, e, false, false); });
  InstallKeyFilter(&hex, [&](QKeyEvent* e) { return FilterHexKey(&hex, e, true); });
  InstallKeyFilter(&name, [&](QKeyEvent* e) { return FilterNameKey(&name, e, true, false); });

  QTest::keyClicks(&digits, QStringLiteral("-1a-2"));
  // A minus is accepted only in front: the a and the second minus are refused.
  EXPECT_EQ(digits.text(), QStringLiteral("-12"));
  QTest::keyClicks(&hex, QStringLiteral("$1F$g;0"));
  // The second $ and the g are refused, while the semicolon between numbers passes.
  EXPECT_EQ(hex.text(), QStringLiteral("$1F;0"));
  name.resize(16, 20);
  QTest::keyClicks(&name, QStringLiteral("a-b/c*.txt"));
  EXPECT_EQ(name.text(), QStringLiteral("abc*.txt"));
  // The eight characters ask for at least 8 + 2 - 1 = 9 units of 8 pixels, 72 in all, where the
  // field began with 16.
  EXPECT_GE(name.width() / 8, name.text().size() + 2 - 1);  // widened while typing
  // Two refused keys in each of the three fields, with one beep for each.
  EXPECT_EQ(TestUi().Texts("beep").size(), 6u);
  // Cursor keys and Backspace always pass; Backspace on the whole text selected empties it.
  name.selectAll();
  QTest::keyClick(&name, Qt::Key_Backspace);
  EXPECT_TRUE(name.text().isEmpty());

  QSpinBox spin;
  InstallKeyFilter(&spin, [&](QKeyEvent* e) { return FilterSpinDigitKey(&spin, e); });
  QLineEdit alnum;
  InstallKeyFilter(&alnum, [&](QKeyEvent* e) { return FilterAlnumKey(&alnum, e, false); });
  QTest::keyClicks(&alnum, QStringLiteral("a1*_"));
  EXPECT_EQ(alnum.text(), QStringLiteral("a1"));
}

TEST(ControlKeys, ContextSpecialCharacterWarning) {
  QLineEdit edit;
  QStatusBar bar;
  InstallKeyFilter(&edit, [&](QKeyEvent* e) {
    // The filter runs before the edit takes the character, so the check judges the new key against
    // the text that stands in front of the caret.
    CheckContextSpecialChar(&edit, &bar, e, 0);
    return false;
  });
  QTest::keyClicks(&edit, QStringLiteral("a*"));
  EXPECT_EQ(FromQt(bar.currentMessage()),
            "Внимание! Ввели спецсимвол контекста (текстовый символ определяется предшествующим знаком \"@\")");
  EXPECT_EQ(edit.text(), QStringLiteral("a*"));  // the key is accepted
  // The @ makes the following * an ordinary character, so the warning of the first * must be
  // cleared.
  QTest::keyClicks(&edit, QStringLiteral("@*"));
  EXPECT_TRUE(bar.currentMessage().isEmpty());
  EXPECT_EQ(TestUi().Texts("beep").size(), 2u);  // "*" after "a", and "@" itself after "*"
}

TEST(ControlKeys, EditHelpers) {
  QLineEdit edit;
  edit.setText(QStringLiteral("abcd"));
  QGuiApplication::clipboard()->setText(QStringLiteral("  123456789012 "));
  edit.setCursorPosition(2);
  InsertClipboardAtCaret(&edit);
  // The blanks around the clipboard text are dropped and just nine of the twelve digits arrive at
  // the caret.
  EXPECT_EQ(edit.text(), QStringLiteral("ab123456789cd"));
  edit.setCursorPosition(1);
  DeleteCharAtCaret(&edit);
  EXPECT_EQ(edit.text(), QStringLiteral("a123456789cd"));
  // The b behind the caret is removed and the caret itself does not move, as with the Delete key.
  EXPECT_EQ(edit.cursorPosition(), 1);
  edit.setText(QStringLiteral("  copy me "));
  CopyEditToClipboard(&edit);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copy me"));

  edit.resize(60, 20);  // ten characters at 6 pixels
  edit.setText(QStringLiteral("0123456789"));
  EXPECT_EQ(ShowTruncatedTextHint(&edit), "");
  edit.setText(QStringLiteral("0123456789A"));
  EXPECT_EQ(ShowTruncatedTextHint(&edit), "0123456789A");

  // The special-symbol window puts its choice on the clipboard.
  ShowSpecialSymbolWindow = [](int kind) {
    QGuiApplication::clipboard()->setText(kind == 1 ? QStringLiteral("#") : QStringLiteral("@*"));
    return true;
  };
  edit.setText(QStringLiteral("x"));
  edit.setCursorPosition(1);
  InsertSearchContext(&edit);
  InsertReplaceContext(&edit);
  // The replacement sign follows the search sign, so the first insertion must leave the caret
  // behind its text.
  EXPECT_EQ(edit.text(), QStringLiteral("x@*#"));
  // The hook is shared by the whole program; left in place it would answer calls made by later
  // tests.
  ShowSpecialSymbolWindow = nullptr;
}

TEST(ControlKeys, F12RetypesTheFocusedEdEditOnly) {
  QWidget window;
  TestsOwnWindow(&window);
  auto* layout = new QVBoxLayout(&window);
  auto* edName = new QLineEdit(&window);
  edName->setObjectName(QStringLiteral("edName"));
  auto* other = new QLineEdit(&window);
  other->setObjectName(QStringLiteral("cmbOther"));
  layout->addWidget(edName);
  layout->addWidget(other);
  InstallLayoutKeys(&window);
  window.show();
  window.activateWindow();
  SetKeyboardLayout(1);
  // These are the keys of "hello" typed with the Russian map. The first F12 finds Cyrillic text
  // already and leaves it; the second, back to English, turns it into "hello".
  edName->setText(ToQt("руддщ"));
  edName->setFocus();
  QTest::keyClick(edName, Qt::Key_F12);  // English -> Russian: retyped with the Russian keys
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_EQ(FromQt(edName->text()), "руддщ");
  QTest::keyClick(edName, Qt::Key_F12);
  EXPECT_TRUE(KeyboardLayoutEnglish);
  EXPECT_EQ(edName->text(), QStringLiteral("hello"));
  // A control not named "ed..." keeps its text; typing in it follows the layout all the same.
  other->setText(QStringLiteral("abc"));
  other->setFocus();
  QTest::keyClick(other, Qt::Key_F12);
  EXPECT_EQ(other->text(), QStringLiteral("abc"));
  other->clear();
  // With the Russian map on, the Latin keys, the period among them, give Russian letters: "." is
  // ю.
  QTest::keyClicks(other, QStringLiteral("ltkj."));
  EXPECT_EQ(FromQt(other->text()), "делою");
  SetKeyboardLayout(1);  // the English keys again, as the other tests begin
}

// The title of a narrow window is cut before its end: the state of the Russian key map also
// stands in the window's status bar, and goes with the map.
TEST(ControlKeys, TheRussianKeyMapIsShownInTheStatusBarToo) {
  QWidget window;
  TestsOwnWindow(&window);
  window.setWindowTitle(ToQt("Информационный запрос"));
  auto* layout = new QVBoxLayout(&window);
  auto* edQuery = new QLineEdit(&window);
  edQuery->setObjectName(QStringLiteral("edQuery"));
  auto* bar = new QStatusBar(&window);
  layout->addWidget(edQuery);
  layout->addWidget(bar);
  InstallLayoutKeys(&window);
  SetKeyboardLayout(1);
  window.show();
  window.activateWindow();
  edQuery->setFocus();
  // A label that does not exist and one that is hidden both read as empty, so the test does not
  // depend on which way the mark is taken away.
  const auto shown = [&] {
    auto* mark = bar->findChild<QLabel*>(QStringLiteral("lbLayoutState"));
    return mark && mark->isVisible() ? FromQt(mark->text()) : std::string();
  };
  EXPECT_EQ(shown(), "");
  QTest::keyClick(edQuery, Qt::Key_F12);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_TRUE(window.windowTitle().endsWith(LayoutStateMark()));
  EXPECT_EQ(shown(), "[F12: русская раскладка]");
  // QStatusBar hides its ordinary widgets behind a temporary message; only a permanent one remains
  // visible, which the mark therefore has to be.
  bar->showMessage(ToQt("Ввод  -  ENTER"));  // a message of the window leaves it standing
  EXPECT_EQ(shown(), "[F12: русская раскладка]");
  QTest::keyClick(edQuery, Qt::Key_F12);
  EXPECT_TRUE(KeyboardLayoutEnglish);
  // The mark must be cut off again without a trace, or each switch would lengthen the title.
  EXPECT_EQ(window.windowTitle(), ToQt("Информационный запрос"));
  EXPECT_EQ(shown(), "");
}

// The retyped text is the user's edit: the window hears of it as of typed keys and Ctrl+Z gives
// the old text back. A read-only line keeps what the window showed there; F12 still switches.
TEST(ControlKeys, F12RetypesAsTheUsersEditAndLeavesReadOnlyLines) {
  QWidget window;
  TestsOwnWindow(&window);
  auto* layout = new QVBoxLayout(&window);
  auto* edName = new QLineEdit(&window);
  edName->setObjectName(QStringLiteral("edName"));
  auto* edShown = new QLineEdit(&window);
  edShown->setObjectName(QStringLiteral("edShown"));
  edShown->setReadOnly(true);
  layout->addWidget(edName);
  layout->addWidget(edShown);
  std::vector<std::string> edited;
  // textEdited is not sent for setText, so a single entry proves that the retyping went through
  // the editing path and happened in one step.
  QObject::connect(edName, &QLineEdit::textEdited, [&edited](const QString& t) { edited.push_back(FromQt(t)); });
  InstallLayoutKeys(&window);
  window.show();
  window.activateWindow();
  SetKeyboardLayout(1);
  edName->setText(QStringLiteral("ghbdtn"));
  edName->setFocus();
  QTest::keyClick(edName, Qt::Key_F12);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_EQ(FromQt(edName->text()), "привет");
  EXPECT_EQ(edited, Items{"привет"});
  QTest::keyClick(edName, Qt::Key_Z, Qt::ControlModifier);
  // setText would clear the undo history; one Ctrl+Z restoring the old text needs the whole
  // retyping to be a single undo step.
  EXPECT_EQ(edName->text(), QStringLiteral("ghbdtn"));

  edShown->setText(ToQt("привет"));
  edShown->setFocus();
  QTest::keyClick(edShown, Qt::Key_F12);
  EXPECT_TRUE(KeyboardLayoutEnglish);
  // Switching to English would turn this text into "ghbdtn" in an editable line.
  EXPECT_EQ(FromQt(edShown->text()), "привет");
}

TEST(ControlKeys, HourglassCursor) {
  EXPECT_FALSE(IsHourglassCursor());
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  EXPECT_TRUE(IsHourglassCursor());
  // Override cursors form a stack, so each one set here is taken off again; one left behind would
  // stay on for the tests that follow.
  QGuiApplication::restoreOverrideCursor();
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);
  // Any override cursor is not enough; its shape has to be the waiting one.
  EXPECT_FALSE(IsHourglassCursor());
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace
