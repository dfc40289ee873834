// The editor window's keys offscreen: real key presses reach the interpreter before the control
// with the focus and move the caret, the view and the scroll bar in TEX, WTX and HEX on
// Windows-1251, KOI8-R and binary files; the selection keys show the selection's size; raw
// typing, the tab ruler and wrong modifier sets stop the commands; Alt+Left and Alt+Right switch
// between open files; Esc stops what runs and hands the comparison's keys to its subsystem.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "editor/EditorRunText.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/FileUtils.h"
#include "foundation/HelpViewer.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "pageblock/LineIO.h"
#include "support/EditorWindowTesting.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}

std::string RussianLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "Строка номер " + std::to_string(i) + "\r\n";
  return text;
}

class EditorKeys : public EditorWindowTest {
 protected:
  void Open(const std::string& path) { ASSERT_TRUE(w->ShowFile(path)); }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* target = nullptr) {
    QTest::keyClick(target ? target : w->pbInfo, key, mods);
  }
  int Cell() const { return StrucRec.CaretX / StrucRec.CharWidth; }
  int Row() const { return StrucRec.CaretY / StrucRec.RowHeight; }
};

TEST_F(EditorKeys, MovementThroughAFileLongerThanTheWindow) {
  Open(WriteFile("long.txt", RussianLines(100)));
  const int rows = StrucRec.ViewRows, half = rows / 2;
  ASSERT_GT(rows, 10);
  for (int i = 0; i < rows; ++i) Press(Qt::Key_Down);
  EXPECT_EQ(StrucRec.TopLine, 2);
  EXPECT_EQ(Row(), rows - 1);
  EXPECT_EQ(w->sbVer->value(), 2);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.TopLine, 100 - half);
  EXPECT_EQ(Row(), half);
  EXPECT_EQ(Cell(), 0);
  EXPECT_EQ(w->sbVer->value(), 100 - half);
  EXPECT_EQ(w->PanelText(1), "  000100 : 000100 : 0");
  // Down to the last line, then PgDn on the last page changes nothing.
  Press(Qt::Key_End);
  EXPECT_EQ(Cell(), 16);  // "Строка номер 100"
  Press(Qt::Key_PageDown);
  EXPECT_EQ(StrucRec.TopLine, 100 - half);
  EXPECT_EQ(Cell(), 16);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(StrucRec.TopLine, 100 - half - rows);
  EXPECT_EQ(Row(), half);
  Press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.TopLine, 1);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(w->PanelText(1), "  000100 : 000001 : 0");
  EXPECT_EQ(w->PanelText(0), "  WIN: 209($D1)");  // "С"
  // Up on row 0 of line 1 and Left at column 1 change nothing.
  Press(Qt::Key_Up);
  Press(Qt::Key_Left);
  EXPECT_EQ(StrucRec.TopLine, 1);
  EXPECT_EQ(Cell(), 0);
  EXPECT_EQ(Row(), 0);
}

TEST_F(EditorKeys, CtrlEndOnAFileStillBeingCountedShowsTheLineNumberLater) {
  const int lines = 1500000;  // about 20 MiB: more than the pass counts at once
  {
    std::ofstream out(ToFsPath(ProgramFile("big.txt")), std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << "line " << i << "\r\n";
  }
  Open(ProgramFile("big.txt"));
  ASSERT_FALSE(StrucRec.Pieces.Indexed());
  const int half = StrucRec.ViewRows / 2;
  Press(Qt::Key_End, Qt::ControlModifier);
  Press(Qt::Key_PageUp);
  Press(Qt::Key_PageDown);
  EXPECT_EQ(Row(), half);
  EXPECT_EQ(w->PanelText(1), "");  // the caret's line is not counted yet
  while (!StrucRec.Pieces.Indexed()) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(StrucRec.TopLine, lines - half);
  EXPECT_EQ(w->PanelText(1), "  1500000 : 1500000 : 0");
  std::filesystem::remove(ToFsPath(ProgramFile("big.txt")));
}

TEST_F(EditorKeys, WrongModifierSetsRawTypingAndTheTabRulerStopTheKeys) {
  Open(WriteFile("five.txt", RussianLines(5)));
  Press(Qt::Key_Down);
  Press(Qt::Key_Right);
  const int x = StrucRec.CaretX, y = StrucRec.CaretY;
  Press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  Press(Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
  Press(Qt::Key_Down, Qt::MetaModifier);
  EXPECT_EQ(StrucRec.CaretX, x);
  EXPECT_EQ(StrucRec.CaretY, y);
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  // NumLock inside the editor switches raw typing on: the arrows are no commands then.
  ASSERT_FALSE(IsNumLockOn());
  Press(Qt::Key_NumLock);
  EXPECT_TRUE(IsNumLockOn());
  Press(Qt::Key_Down);
  EXPECT_EQ(StrucRec.CaretY, y);
  Press(Qt::Key_NumLock);
  EXPECT_FALSE(IsNumLockOn());
  Press(Qt::Key_Down);
  EXPECT_EQ(StrucRec.CaretY, y + StrucRec.RowHeight);
  // The tab ruler's edit has the keys while it is shown.
  w->PanelTab->show();
  Press(Qt::Key_Down);
  EXPECT_EQ(StrucRec.CaretY, y + StrucRec.RowHeight);
  w->PanelTab->hide();
}

TEST_F(EditorKeys, KeysReachTheInterpreterBeforeTheFocusedControl) {
  Open(WriteFile("focus.txt", RussianLines(100)));
  // The scroll bar has the focus; the arrow moves the caret, not the bar.
  w->sbVer->setFocus();
  const int bar = w->sbVer->value();
  Press(Qt::Key_Down, Qt::NoModifier, w->sbVer);
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(w->sbVer->value(), bar);
  // A synthetic key is a direct call with a key code and a modifier set; the interpreter clears
  // the key it took, and leaves a key it has no command for to the control.
  int key = VkEnd;
  w->FormKeyDown(nullptr, key, ssCtrl);
  EXPECT_EQ(StrucRec.TopLine, 100 - StrucRec.ViewRows / 2);
  EXPECT_EQ(key, 0);
  for (int other : {int{VkF9}, int{VkY}, int{'A'}}) {
    key = other;
    w->FormKeyDown(nullptr, key, 0);
    EXPECT_EQ(key, other);
  }
  // The key the focused scroll bar does not take reaches the interpreter once.
  const std::int64_t top = StrucRec.TopLine;
  const int y = StrucRec.CaretY;
  w->sbVer->setFocus();
  Press(Qt::Key_Down, Qt::NoModifier, w->sbVer);
  EXPECT_EQ(StrucRec.CaretY, y + StrucRec.RowHeight);
  EXPECT_EQ(StrucRec.TopLine, top);
}

TEST_F(EditorKeys, SelectionKeysShowTheSizeAndTheInvertedCells) {
  Open(WriteFile("sel.txt", "abcdef\r\nghij\r\nklmn\r\n"));
  const QRgb bg = w->ViewImage().pixel(StrucRec.CharWidth * 5 + 1, 1) & 0xFFFFFF;
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(StrucRec.SelFirstLine, 1);
  EXPECT_EQ(StrucRec.SelLastLine, 2);
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(w->PanelText(4), " Выделено: 10 байт из 2 строк");
  EXPECT_NE(w->ViewImage().pixel(StrucRec.CharWidth * 5 + 1, 1) & 0xFFFFFF, bg);
  // A movement key clears it and the panel.
  Press(Qt::Key_Up);
  EXPECT_EQ(StrucRec.SelFirstLine, 0);
  EXPECT_EQ(w->PanelText(4), "");
  EXPECT_EQ(w->ViewImage().pixel(StrucRec.CharWidth * 5 + 1, 1) & 0xFFFFFF, bg);
  // Shift+Right three times from column 2: one line, three bytes.
  Press(Qt::Key_Up);
  Press(Qt::Key_Right);
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(StrucRec.SelKind, 2);
  EXPECT_EQ(w->PanelText(4), " Выделено: 3 байт");
  // Ctrl+Right to the line ends on two lines.
  Press(Qt::Key_Home);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right, Qt::ControlModifier);
  Press(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.SelLastCol, -1);
  EXPECT_EQ(w->PanelText(4), " Выделено: 8 байт из 2 строк");
}

TEST_F(EditorKeys, Koi8rAndWrappedViews) {
  const std::string win = "Привет, мир!\r\nВторая строка\r\n";
  Open(WriteFile("koi.txt", RecodeByTable(win, TabWinKoi)));
  w->Action("aKOI8r")->trigger();
  Press(Qt::Key_End);
  EXPECT_EQ(Cell(), 12);
  EXPECT_EQ(w->PanelText(0), "  KOI: 13($0D)");
  Press(Qt::Key_Home);
  EXPECT_EQ(w->PanelText(0), "  KOI: 240($F0)");  // "П" in KOI8-R
  // WTX: Right at the end of a row goes to the next row.
  w->Action("aWTX")->trigger();
  Press(Qt::Key_End);
  Press(Qt::Key_Right);
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(Cell(), 0);
  Press(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(StrucRec.TopRow, 1);
  EXPECT_EQ(Row(), StrucRec.ViewRows / 2);
}

TEST_F(EditorKeys, HexViewOfABinaryFile) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i % 256);
  Open(WriteFile("bin.dat", bytes));
  w->Action("aHEX")->trigger();
  const int e = StrucRec.HexOffsetExtra;
  Press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Cell(), e + 7);
  EXPECT_EQ(w->PanelText(1), "  0($0)");
  Press(Qt::Key_End);
  EXPECT_EQ(Cell(), e + 63);
  for (int i = 0; i < 15; ++i) Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  EXPECT_EQ(Cell(), e + 63);
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(w->PanelText(1), "  16($10)");
  EXPECT_EQ(w->PanelText(4), "");
  Press(Qt::Key_End, Qt::ControlModifier);
  const int caretRow = StrucRec.ViewRows / 2 - 1;
  EXPECT_EQ(StrucRec.HexTopOffset, 992 - 16 * caretRow);
  EXPECT_EQ(Row(), caretRow);
  EXPECT_EQ(w->sbVer->value(), StrucRec.HexTopOffset + 1);
  // Alt+Home does nothing in HEX.
  Press(Qt::Key_Home, Qt::AltModifier);
  EXPECT_EQ(StrucRec.HexTopOffset, 992 - 16 * caretRow);
}

TEST_F(EditorKeys, AltArrowsSwitchBetweenOpenFiles) {
  const std::string a = WriteFile("a.txt", "first\r\n"), b = WriteFile("b.txt", "second\r\n");
  Open(a);
  Open(b);
  ASSERT_EQ(FileWinList.size(), 2u);
  ASSERT_EQ(StrucRec.FileName, CanonicalFilePath(b));
  Press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(b));
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(a));
  EXPECT_TRUE(FileWinList[0]->Down);
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(a));
  Press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(b));
}

// F1 opens the application's help as the function-key panel's F1 does, whichever control of the
// window has the focus.
TEST_F(EditorKeys, F1OpensTheHelpAsThePanelsF1Does) {
  namespace fs = std::filesystem;
  fs::remove_all(ToFsPath(ProgramDir() + "help"));
  fs::copy(fs::path(KORVIX_DATA_DIR) / "help", ToFsPath(ProgramDir() + "help"), fs::copy_options::recursive);
  ApplicationHelpFile = ProgramDir() + "Korvix.hlp";
  Open(WriteFile("help.txt", "text\r\n"));
  const auto closeHelp = [] {
    if (HelpViewer()) HelpViewer()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  const auto shownPage = [] {
    const THelpViewer* viewer = HelpViewer();
    return viewer && viewer->isVisible() ? viewer->tbHelp->source().toLocalFile() : QString();
  };
  for (QWidget* focus : {static_cast<QWidget*>(w->pbInfo), static_cast<QWidget*>(w->sbVer)}) {
    closeHelp();
    focus->setFocus();
    Press(Qt::Key_F1, Qt::NoModifier, focus);
    EXPECT_TRUE(shownPage().endsWith(QStringLiteral("help/Korvix.html"))) << shownPage().toStdString();
  }
  closeHelp();
  QWidget* panelKey = w->SoftkeyButton("bbF1");
  ASSERT_NE(panelKey, nullptr);
  QMetaObject::invokeMethod(panelKey, "click");
  EXPECT_TRUE(shownPage().endsWith(QStringLiteral("help/Korvix.html"))) << shownPage().toStdString();
  // With another modifier F1 is no command.
  closeHelp();
  Press(Qt::Key_F1, Qt::ControlModifier);
  EXPECT_TRUE(shownPage().isEmpty());
  closeHelp();
  ApplicationHelpFile.clear();
  fs::remove_all(ToFsPath(ProgramDir() + "help"));
}

TEST_F(EditorKeys, EscStopsWhatRunsAndHandsTheComparisonItsKeys) {
  Open(WriteFile("esc.txt", "text\r\n"));
  // A search run over the editor's text stops; the load flag stays.
  EDR = std::make_unique<TEditRec>();
  TEditorChainRunText runText(StrucRec);
  EditorRunText = &runText;
  Press(Qt::Key_Escape);
  EXPECT_TRUE(EDR->StopRequested);
  EXPECT_FALSE(StrucRec.LoadAbort);
  EditorRunText = nullptr;
  EDR.reset();
  // Without a run, a message in panel 4 means a load that Esc stops.
  w->SetPanelText(4, "Загрузка");
  Press(Qt::Key_Escape);
  EXPECT_TRUE(StrucRec.LoadAbort);
  StrucRec.LoadAbort = false;
  // The spelling list is hidden by Esc.
  w->lsbSugg->show();
  Press(Qt::Key_Escape);
  EXPECT_FALSE(w->lsbSugg->isVisible());
  // In a comparison view the keys go to the comparison.
  std::vector<KeyCommand> seen;
  int escapes = 0;
  CompareViewKey = [&seen](TFormShowFile2*, KeyCommand c) { seen.push_back(c); };
  CompareViewEscape = [&escapes](TFormShowFile2*) {
    ++escapes;
    return true;
  };
  StrucRec.ViewMode = 3;
  Press(Qt::Key_Down);
  Press(Qt::Key_End, Qt::ControlModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);  // no selection there
  Press(Qt::Key_Escape);
  StrucRec.ViewMode = 0;
  CompareViewKey = nullptr;
  CompareViewEscape = nullptr;
  EXPECT_EQ(seen, (std::vector<KeyCommand>{KeyCommand::Down, KeyCommand::CtrlEnd}));
  EXPECT_EQ(escapes, 1);
}

}  // namespace
