// The editor's options dialog driven offscreen through its named controls: the structure page
// refusing bad values (the dialog back with what was typed, nothing stored), storing good ones,
// reopening the active file with values it does not store; the colour page refusing a colour
// that is no colour and storing one as typed; the protocol page.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <filesystem>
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

// The button is passed as a pointer to member, so one helper serves both bbPar and bbReopen. The
// lambda copies the char pointers, not the text: the strings must live until the driver runs the
// action, as literals do.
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
  // The zero cases are spelt "$0" and "00", so the refusal must come from the number read and not
  // from a comparison with the text "0". A lone "$" is a prefix without digits.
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
    // One trigger meets two actions: the first types the bad values and clicks, the second runs
    // only if the dialog comes back, copies what it shows and cancels. The captured locals outlive
    // both, since they are read after trigger() returns.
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
    // The cases share one ini file, so a value written by an earlier refusal would also show up
    // here.
    EXPECT_EQ(Stored("Max"), "<none>");
    EXPECT_EQ(StrucRec.MaxLineSizeOpt, DefaultMaxLineSize);
    // Nothing left in the queue proves that the second action ran and the dialog did return.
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
  // The field is read before Struc overwrites it, which shows that the dialog opens with the
  // stored 100. Struc only builds an action, so it is called at once on the same window.
  driver.Then([&](QWidget* wnd) {
    shownMax = FromQt(static_cast<TFormFileEditOptions*>(wnd)->edMaxSize->text());
    Struc("0", "4", "0", &TFormFileEditOptions::bbReopen)(wnd);
  });
  w->Action("aInst")->trigger();
  EXPECT_EQ(shownMax, "100");
  EXPECT_EQ(Stored("Max"), "100");
  EXPECT_EQ(StrucRec.MaxLineSize, 4);
  // Ten letters read with a limit of 4 give "abcd" as the first piece.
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
        // Checked inside the action, because only the dialog that came back can show that the
        // refused text was kept.
        EXPECT_EQ(FromQt(f->edCol[2]->text()), "$GG");
        f->edCol[2]->setText(QStringLiteral("$00ff00"));
        f->bbRunView->click();
      });
  w->Action("hmPar_2")->trigger();
  // The message counts colours from one: edCol[2] is reported as 3.
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Ошибка в задании константы цвета: 3"});
  EXPECT_EQ(Stored("ClrSpc"), "$00ff00");
  // Nobody typed this colour; accepting the page stores it along with the changed one.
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

// Values that differ from their built-in defaults by their text are marked when the dialog is
// shown; "Значения по умолчанию" restores the checked marks and hides itself with the last one.
TEST_F(EditOptions, RestoreMarksOfValuesThatDifferFromTheDefaults) {
  {
    // The block closes this ini object before the dialog is created, and UpdateFile has to succeed
    // first, or the dialog would not find these values.
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteBool("FileEditOptions", "RefPar", true);
    ini.WriteString("FileEditOptions", "Min", "0");
    ini.WriteString("FileEditOptions", "Max", "80");
    ini.WriteString("FileEditOptions", "Off", "$10");
    ini.WriteString("FileEditOptions", "ClrBgr", "$c9e0d1");  // the default in lower case
    ini.WriteString("FileEditOptions", "ClrSmb", "$17005C");
    ini.WriteString("FileEditOptions", "mszProt", "100");
    ASSERT_TRUE(ini.UpdateFile());
  }
  TFormFileEditOptions* f = GetFormFileEditOptions();
  // Shown without a modal loop, so the test works on the controls directly and needs no driver.
  f->show();
  // isHidden() looks at the widget's own flag. isVisible() would be false for every control on a
  // tab page that is not the current one, whatever its mark.
  const auto shown = [](QWidget* c) { return !c->isHidden(); };
  EXPECT_TRUE(shown(f->cbOffset) && f->cbOffset->isChecked());
  EXPECT_FALSE(shown(f->cbMinSize));
  EXPECT_TRUE(shown(f->cbMaxSize) && f->cbMaxSize->isChecked());
  EXPECT_TRUE(shown(f->bbRunDefault0));
  EXPECT_TRUE(f->WriteStructOptions);
  EXPECT_TRUE(shown(f->bbRunDefault1));
  // The stored "$c9e0d1" is the same colour as the default "$C9E0D1", yet it is marked, since
  // texts are compared and not numbers.
  EXPECT_TRUE(shown(f->cbCol[0]) && f->cbCol[0]->isChecked());
  EXPECT_FALSE(shown(f->cbCol[1]));
  EXPECT_TRUE(shown(f->bbRunDefault2));
  // An unchecked mark keeps its value and the button stays for it.
  f->cbMaxSize->setChecked(false);
  f->bbRunDefault0->click();
  EXPECT_EQ(FromQt(f->edOffset->text()), "0");
  EXPECT_FALSE(shown(f->cbOffset));
  EXPECT_EQ(FromQt(f->edMaxSize->text()), "80");
  EXPECT_TRUE(shown(f->cbMaxSize));
  EXPECT_TRUE(shown(f->bbRunDefault0));
  // The flag drops with the restore although Max still stands at 80 and keeps its mark.
  EXPECT_FALSE(f->WriteStructOptions);
  f->cbMaxSize->setChecked(true);
  f->bbRunDefault0->click();
  EXPECT_EQ(FromQt(f->edMaxSize->text()), "70");
  EXPECT_FALSE(shown(f->bbRunDefault0));
  f->bbRunDefault1->click();
  EXPECT_EQ(f->seProt->value(), 128);
  EXPECT_FALSE(shown(f->bbRunDefault1));
  f->bbRunDefault2->click();
  EXPECT_EQ(FromQt(f->edCol[0]->text()), "$C9E0D1");
  EXPECT_FALSE(shown(f->cbCol[0]));
  EXPECT_FALSE(shown(f->bbRunDefault2));
  f->hide();
  // This ends the object f points to, so f must not be used until it is fetched again below.
  delete FormFileEditOptions;

  // With the defaults nothing is marked and the structure is not stored.
  std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
  f = GetFormFileEditOptions();
  f->show();
  // The casts give the braced list a single element type, as it mixes check boxes and buttons.
  for (QWidget* c : {static_cast<QWidget*>(f->cbOffset), static_cast<QWidget*>(f->cbMinSize),
                     static_cast<QWidget*>(f->cbMaxSize), static_cast<QWidget*>(f->bbRunDefault0),
                     static_cast<QWidget*>(f->bbRunDefault1), static_cast<QWidget*>(f->bbRunDefault2)})
    EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
  for (QCheckBox* c : f->cbCol) EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
  EXPECT_FALSE(f->WriteStructOptions);
  f->hide();
  delete FormFileEditOptions;
}
