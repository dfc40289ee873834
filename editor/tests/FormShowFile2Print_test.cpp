// The print items of the editor's File menu: disabled while no printing layer fills their slots,
// else they run it; "Печать" hands the command a save that writes the changed file; "Прервать
// печать" asks the running job to stop.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "editor/FormShowFile2Print.h"
#include "editor/StrucRec.h"
#include "support/EditorWindowTesting.h"

namespace {

class EditorPrintMenu : public EditorWindowTest {
 protected:
  void TearDown() override {
    EditorPrintCommand = nullptr;
    EditorPrintDesignCommand = nullptr;
    EditorWindowTest::TearDown();
  }
  QAction* Item(const char* name) const { return w->hmFileMenu->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(EditorPrintMenu, ItemsFollowTheirSlots) {
  for (const char* name : {"hmDsgnPrnt", "hmPrintSetup", "hmPrintFont", "hmAbPrint"}) ASSERT_NE(Item(name), nullptr) << name;
  EXPECT_TRUE(w->hmFileMenu->actions().contains(w->Action("aPrnt")));
  EXPECT_FALSE(Item("hmDsgnPrnt")->isEnabled());
  EXPECT_FALSE(w->Action("aPrnt")->isEnabled());
  StrucRec.PrintAbort = false;
  Item("hmAbPrint")->trigger();
  EXPECT_TRUE(StrucRec.PrintAbort);
}

TEST_F(EditorPrintMenu, PrintRunsTheCommandWithASave) {
  delete FormShowFile2;
  int designs = 0, prints = 0;
  bool saved = true;
  EditorPrintDesignCommand = [&] { ++designs; };
  EditorPrintCommand = [&](const std::function<bool()>& save) {
    ++prints;
    saved = save();
  };
  w = EnsureFormShowFile2();
  w->show();
  ASSERT_TRUE(w->Action("aPrnt")->isEnabled());
  w->hmFileMenu->findChild<QAction*>(QStringLiteral("hmDsgnPrnt"))->trigger();
  EXPECT_EQ(designs, 1);
  // No file: the save refuses, so the command learns nothing was written.
  StrucRec.Modified = true;
  w->Action("aPrnt")->trigger();
  EXPECT_EQ(prints, 1);
  EXPECT_FALSE(saved);
}

}  // namespace
