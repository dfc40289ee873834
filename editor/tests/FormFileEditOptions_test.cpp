// The editor's options dialog driven offscreen through its named controls: the structure page
// refusing bad values (the dialog back with what was typed, nothing stored), storing good ones,
// reopening the active file with values it does not store; the colour page refusing a colour
// that is no colour and storing one as typed; the protocol page.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "editor/FormFileEditOptions.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

std::string Stored(const char* key) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  return ini.ReadString("FileEditOptions", key, "<none>");
}

ModalDriver::Action Struc(const char* min, const char* max, const char* off, QPushButton* TFormFileEditOptions::*b) {
  return [=](QWidget* wnd) {
    auto* f = static_cast<TFormFileEditOptions*>(wnd);
    f->edMinSize->setText(ToQt(min));
    f->edMaxSize->setText(ToQt(max));
    f->edOffset->setText(ToQt(off));
    (f->*b)->click();
  };
}

class EditOptions : public EditorWindowTest {};

}  // namespace

TEST_F(EditOptions, StructureRefusalsKeepTheTypedValues) {
  struct Case {
    const char* min;
    const char* max;
    const char* off;
    const char* message;
  } cases[] = {
      {"x", "70", "0", "Ошибка в задании Min размера строки: x"},
      {"0", "$0", "0", "Max размер строки должен быть больше 0"},
      {"0", "00", "0", "Max размер строки должен быть больше 0"},
      {"0", "2000", "0", "Max размер строки должен быть в диапазоне 1 - 1024"},
      {"10", "5", "0", "Min размер строки превышает Max размер"},
      {"0", "70", "$", "Ошибка в задании смещения: $"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    std::string min, max, page;
    ModalDriver driver;
    driver.Then(Struc(c.min, c.max, c.off, &TFormFileEditOptions::bbPar)).Then([&](QWidget* wnd) {
      auto* f = static_cast<TFormFileEditOptions*>(wnd);
      min = FromQt(f->edMinSize->text());
      max = FromQt(f->edMaxSize->text());
      page = FromQt(f->pcOptions->currentWidget()->objectName());
      f->bbCancelStruc->click();
    });
    w->Action("aInst")->trigger();
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{c.message}) << c.max;
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    EXPECT_EQ(page, "tsParStruc");
    EXPECT_EQ(Stored("Max"), "<none>");
    EXPECT_EQ(StrucRec.MaxLineSizeOpt, DefaultMaxLineSize);
    EXPECT_EQ(driver.Left(), 0u);
  }
}

TEST_F(EditOptions, StructureStoredOrOnlyUsedForTheReopen) {
  ModalDriver driver;
  driver.Then(Struc("5", "100", "0", &TFormFileEditOptions::bbPar));
  w->Action("aInst")->trigger();
  EXPECT_EQ(Stored("Max"), "100");
  EXPECT_EQ(Stored("Min"), "5");
  EXPECT_EQ(Stored("RefPar"), "1");
  EXPECT_EQ(StrucRec.MaxLineSizeOpt, 100);

  // "Открыть файл заново": the active file is read with Max 4, nothing stored.
  ASSERT_TRUE(w->ShowFile(WriteProgramFile("reopen.txt", "abcdefghij\r\n")));
  std::string shownMax;
  driver.Then([&](QWidget* wnd) {
    shownMax = FromQt(static_cast<TFormFileEditOptions*>(wnd)->edMaxSize->text());
    Struc("0", "4", "0", &TFormFileEditOptions::bbReopen)(wnd);
  });
  w->Action("aInst")->trigger();
  EXPECT_EQ(shownMax, "100");
  EXPECT_EQ(Stored("Max"), "100");
  EXPECT_EQ(StrucRec.MaxLineSize, 4);
  EXPECT_EQ(StrucRec.Pieces.Text(StrucRec.Pieces.First()), "abcd");
  EXPECT_EQ(StrucRec.MaxLineSizeOpt, 100);  // the next load takes the stored value again
  EXPECT_EQ(driver.Left(), 0u);
}

TEST_F(EditOptions, ColoursAndProtocol) {
  TestUi().Clear();
  ModalDriver driver;
  driver
      .Then([](QWidget* wnd) {
        auto* f = static_cast<TFormFileEditOptions*>(wnd);
        f->edCol[2]->setText(QStringLiteral("$GG"));
        f->bbRunView->click();
      })
      .Then([](QWidget* wnd) {
        auto* f = static_cast<TFormFileEditOptions*>(wnd);
        EXPECT_EQ(FromQt(f->edCol[2]->text()), "$GG");
        f->edCol[2]->setText(QStringLiteral("$00ff00"));
        f->bbRunView->click();
      });
  w->Action("hmPar_2")->trigger();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Ошибка в задании константы цвета: 3"});
  EXPECT_EQ(Stored("ClrSpc"), "$00ff00");
  EXPECT_EQ(Stored("ClrBgr"), "$C9E0D1");
  EXPECT_EQ(StrucRec.ClrSpc, 0x00ff00);

  driver.Then([](QWidget* wnd) {
    auto* f = static_cast<TFormFileEditOptions*>(wnd);
    EXPECT_EQ(f->pcOptions->currentWidget(), f->tsParProt);
    EXPECT_EQ(f->seProt->value(), 128);
    f->seProt->setValue(200);
    f->rbOptprot_1->setChecked(true);
    f->bbRunProt->click();
  });
  w->Action("hmPar_3")->trigger();
  EXPECT_EQ(Stored("mszProt"), "200");
  EXPECT_EQ(Stored("ProtNew"), "0");
  EXPECT_EQ(StrucRec.ProtocolLineMax, 200);
  EXPECT_FALSE(StrucRec.ProtocolNew);
  EXPECT_EQ(driver.Left(), 0u);
}
