// The options submenu of the editor's service menu: the editor's own option pages and the
// program's settings window, which the editor shows with the page block's parts taken away and
// gives back whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>

#include "foundation/FormOptions.h"
#include "foundation/ModalResult.h"
#include "foundation/testing/ModalDriver.h"
#include "support/EditorWindowTesting.h"

namespace {

class EditorSettings : public EditorWindowTest {};

TEST_F(EditorSettings, TheProgramSettingsOpenWithoutThePageBlocksParts) {
  auto* menu = w->findChild<QMenu*>(QStringLiteral("hmParMenu"));
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> items;
  for (QAction* a : menu->actions()) items.push_back(a->objectName().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"aInst", "hmPar_2", "hmPar_3", "hmPar_4"}));
  TFormOptions* o = GetFormOptions();
  std::vector<std::pair<std::string, bool>> seen;
  ModalDriver driver;
  driver.Then([&](QWidget* shown) {
    EXPECT_EQ(shown, o);
    const std::vector<QWidget*> controls = {o->rbOptProt0, o->seProt,  o->cbInpStr,   o->cbFileSave,
                                            o->cbProtSave, o->cmbLang, o->seCombobox};
    for (QWidget* c : controls)
      seen.emplace_back(c->objectName().toStdString(), c->isEnabled());
    EXPECT_NE(o->gbControl->palette().color(QPalette::WindowText),
              o->cmbLang->palette().color(QPalette::WindowText));
    o->done(mrCancel);
  });
  w->Action("hmPar_4")->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"rbOptProt0", false}, {"seProt", false}, {"cbInpStr", false}, {"cbFileSave", false},
      {"cbProtSave", false}, {"cmbLang", true},  {"seCombobox", true}};
  EXPECT_EQ(seen, expected);
  // The page block finds its settings window whole again.
  const std::vector<QWidget*> pageBlockParts = {o->rbOptProt0, o->seProt, o->cbInpStr, o->cbFileSave, o->cbProtSave};
  for (QWidget* c : pageBlockParts)
    EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
  o->done(mrAbort);
}

}  // namespace
