// The editor's commands of the binary tools reached by their keys, and the viewer mode taking
// the editing commands away and giving them back with the undo and redo states they had.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "editor/FormEditHexcon.h"
#include "editor/FormGotoNum.h"
#include "editor/FormSelectBinFrag.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/ModalResult.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {
class EditorCommands : public EditorWindowTest {};
}  // namespace

// Alt+G, F6 and F5 pressed in the editor open their dialogs.
TEST_F(EditorCommands, KeysOpenTheDialogs) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("keys.bin", std::string("\x01\x02\x03\x04", 4))));
  w->aHEXExecute();
  StrucRec.CaretY = 0;
  StrucRec.CaretX = (StrucRec.HexOffsetExtra + 7) * StrucRec.CharWidth;
  w->ShowEditStatus();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* dialog;
  } cases[] = {
      {Qt::Key_G, Qt::AltModifier, "TFormGotoNum"},
      {Qt::Key_F6, Qt::NoModifier, "TFormEditHexcon"},
      {Qt::Key_F5, Qt::NoModifier, "TFormSelectBinFrag"},
  };
  for (const Case& c : cases) {
    std::string shown;
    ModalDriver driver;
    driver.Then([&](QWidget* wnd) {
      shown = wnd->objectName().toStdString();
      static_cast<QDialog*>(wnd)->done(mrCancel);
    });
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, c.key, c.mods);
    EXPECT_EQ(shown, c.dialog);
    EXPECT_EQ(driver.Left(), 0u) << c.dialog;
  }
}

TEST_F(EditorCommands, ViewerModeGivesBackUndoAndRedo) {
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("view.txt", "текст\r\n")));
  w->aHEXExecute();
  // The states an edit left: undo possible, redo not.
  w->Action("aRet1")->setEnabled(true);
  w->Action("aRet2")->setEnabled(false);
  w->DisableEditCommands();
  for (const char* name : {"aRet1", "aRet2", "aSave", "aGoto", "hmRpHex", "hmSelBinFrag", "aInst", "aCut", "aOpen"})
    EXPECT_FALSE(w->Action(name)->isEnabled()) << name;
  for (QAction* a : w->Opf) EXPECT_FALSE(a->isEnabled());
  EXPECT_TRUE(w->Action("aTEX")->isChecked());

  w->EnableEditCommands();
  EXPECT_TRUE(w->Action("aRet1")->isEnabled());
  EXPECT_FALSE(w->Action("aRet2")->isEnabled());
  for (const char* name : {"aSave", "aGoto", "hmRpHex", "hmSelBinFrag", "aInst", "aCut", "aOpen"})
    EXPECT_TRUE(w->Action(name)->isEnabled()) << name;
}
