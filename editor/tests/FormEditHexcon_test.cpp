// The HEX-constant dialog over the editor's HEX view, driven offscreen through its named
// controls: the fields it is given, a value written over the bytes and undone as one entry, bad
// values refused (the dialog comes back with nothing written), the keys of the output field, and
// the refusals outside the HEX view or away from a byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "editor/EditOps.h"
#include "editor/FormEditHexcon.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "support/EditorWindowTesting.h"

namespace {

class HexConstant : public EditorWindowTest {
 protected:
  // A small binary file shown in HEX with the caret on byte 2 (UInt2 shows 0x0403 = 1027).
  void OpenHex() {
    const std::string path = ProgramFile("bytes.bin");
    std::ofstream(ToFsPath(path), std::ios::binary) << std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    ASSERT_TRUE(w->ShowFile(path));
    w->aHEXExecute();
    StrucRec.CaretY = 0;
    StrucRec.CaretX = (StrucRec.HexOffsetExtra + 7 + 3 * 2) * StrucRec.CharWidth;
    w->ShowEditStatus();
  }
  std::string Bytes() { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
};

ModalDriver::Action Edit(const char* value) {
  return [value](QWidget* wnd) {
    auto* f = static_cast<TFormEditHexcon*>(wnd);
    f->edOutcon->setText(QString::fromLatin1(value));
    f->bbRunEdit->click();
  };
}
ModalDriver::Action Leave() {
  return [](QWidget* wnd) { static_cast<TFormEditHexcon*>(wnd)->bbCancelStruc->click(); };
}

}  // namespace

TEST_F(HexConstant, ValueWrittenAndUndoneAsOneEntry) {
  OpenHex();
  std::string title, input, status;
  ModalDriver driver;
  driver.Then([&](QWidget* wnd) {
    auto* f = static_cast<TFormEditHexcon*>(wnd);
    title = FromQt(f->lbTitle_2->text());
    input = FromQt(f->edInpcon->text());
    status = f->StatusText();
    Edit("513")(wnd);
  });
  w->Action("hmRpHex")->trigger();
  EXPECT_EQ(title, " UInt2 (16bit)");
  EXPECT_EQ(input, "1027");
  EXPECT_EQ(status, " Диапазон значений:  ( 0 .. 65535 )");
  EXPECT_EQ(Bytes(), std::string("\x01\x02\x01\x02\x05\x06\x07\x08", 8));
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(FormEditHexcon, nullptr);
  ASSERT_TRUE(UndoEdit(StrucRec));
  EXPECT_EQ(Bytes(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  EXPECT_EQ(driver.Left(), 0u);
}

// Bad values: the dialog comes back each time and nothing is written until a good one.
TEST_F(HexConstant, BadValuesAreRefused) {
  OpenHex();
  struct Case {
    const char* value;
    const char* status;   // the dialog's status after the refusal ("" when the writer refused)
    const char* message;  // the writer's message ("" when the dialog refused)
  } cases[] = {
      {"", "Ошибка в выходной константе", ""},
      {"1x", "Ошибка в выходной константе", ""},
      {"70000", "", "Тип HEX-константы для замены недопустим"},
      {"-1", "", "Тип HEX-константы для замены недопустим"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    std::string statusAfter;
    ModalDriver driver;
    driver.Then(Edit(c.value)).Then([&](QWidget* wnd) {
      statusAfter = static_cast<TFormEditHexcon*>(wnd)->StatusText();
      Leave()(wnd);
    });
    w->Action("hmRpHex")->trigger();
    if (*c.status) {
      EXPECT_EQ(statusAfter, c.status) << c.value;
    }
    const std::vector<std::string> messages = TestUi().Texts("message");
    if (*c.message) {
      ASSERT_EQ(messages.size(), 1u) << c.value;
      EXPECT_EQ(messages[0].substr(0, std::string(c.message).size()), c.message);
    } else {
      EXPECT_TRUE(messages.empty()) << c.value;
    }
    EXPECT_EQ(Bytes(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)) << c.value;
    EXPECT_FALSE(StrucRec.Modified);
    EXPECT_EQ(driver.Left(), 0u);
  }
}

// Keys of the output field: only digits, "+", ",", "-", "E", "e"; Backspace on the whole
// selected text clears it; the first key after an error puts the range back.
TEST_F(HexConstant, OutputFieldKeys) {
  OpenHex();
  std::string afterTyping, afterError;
  ModalDriver driver;
  driver.Then(Edit("zz")).Then([&](QWidget* wnd) {
    auto* f = static_cast<TFormEditHexcon*>(wnd);
    f->edOutcon->selectAll();
    QTest::keyClick(f->edOutcon, Qt::Key_Backspace);
    QTest::keyClicks(f->edOutcon, QStringLiteral("1a2.E+x3"));
    afterTyping = FromQt(f->edOutcon->text());
    afterError = f->StatusText();
    Leave()(wnd);
  });
  w->Action("hmRpHex")->trigger();
  EXPECT_EQ(afterTyping, "12E+3");
  EXPECT_EQ(afterError, " Диапазон значений:  ( 0 .. 65535 )");
}

TEST_F(HexConstant, OutsideTheHexViewOrAwayFromAByte) {
  OpenHex();
  TestUi().Clear();
  w->aTEXExecute();
  w->Action("hmRpHex")->trigger();
  w->aHEXExecute();
  StrucRec.CaretX = 0;  // on the offset column
  w->ShowEditStatus();
  w->Action("hmRpHex")->trigger();
  EXPECT_EQ(TestUi().Texts("message"),
            (std::vector<std::string>{"Операция допустима только в\r\nдвоичном представлении файла",
                                      "Курсор вне позиции байта информации"}));
  EXPECT_EQ(FormEditHexcon, nullptr);
}

// The value types of the HEX status (the view's context menu): panel 4 shows the bytes at the
// caret in the chosen type; a type longer than the bytes left shows nothing. A signed type then
// gives the HEX-constant dialog its range and takes a negative value.
TEST_F(HexConstant, ValueTypesOfTheStatusAndASignedConstant) {
  OpenHex();
  struct Case {
    const char* item;
    int type;
    const char* panel;
  } cases[] = {
      {"Bytes_B", 1, " UInt1 (8bit): 3"},          {"Bytes_SI", 2, " Int2 (16bit): 1027"},
      {"Bytes_W", 3, " UInt2 (16bit): 1027"},      {"Bytes_I", 4, " Int4 (32bit): 100992003"},
      {"Bytes_LW", 5, " UInt4 (32bit): 100992003"}, {"Bytes_D", 7, " "},
  };
  for (const Case& c : cases) {
    QAction* item = w->ppmInfo->findChild<QAction*>(QLatin1String(c.item));
    ASSERT_NE(item, nullptr) << c.item;
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(StrucRec.HexValueType, c.type) << c.item;
    EXPECT_EQ(w->PanelText(4), c.panel) << c.item;
  }
  w->ppmInfo->findChild<QAction*>(QStringLiteral("Bytes_SI"))->trigger();
  std::string status;
  ModalDriver driver;
  driver.Then([&](QWidget* wnd) {
    status = static_cast<TFormEditHexcon*>(wnd)->StatusText();
    Edit("-2")(wnd);
  });
  w->Action("hmRpHex")->trigger();
  EXPECT_EQ(status, " Диапазон значений:  ( \x96" "32768 .. 32767 )");
  EXPECT_EQ(Bytes(), std::string("\x01\x02\xfe\xff\x05\x06\x07\x08", 8));
}
