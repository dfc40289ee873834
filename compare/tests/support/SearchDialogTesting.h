#pragma once
// The editor window with its search commands, for tests of the search dialog and of the step
// dialog its replacement runs show: both dialogs and the commands go with the test.
#include "compare/EditorSearch.h"
#include "compare/FormUpdateFile2.h"
#include "editor/ContextStyles.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "editor/tests/support/EditorWindowTesting.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormEditControl2.h"

class EditorSearchWindowTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    TestUi().Clear();
    RegisterEditorSearchCommands();
  }
  void TearDown() override {
    delete FormUpdateFile2;
    delete FormEditControl2;
    EditorSearchCommand = nullptr;
    SearchDialogAfterOpen = nullptr;
    ContextStyleSearch = nullptr;
    EditorSearchHost = {};
    EditorWindowTest::TearDown();
  }
  // The editor's whole text.
  std::string Text() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
};
