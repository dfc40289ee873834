// Typing into the editor window offscreen: Russian text typed key by key into a DOS and a KOI8-R
// file, with auto-replacement, first capitals and Tab stops, saves as that code page's bytes (an
// outside encoder says which) and undo takes the steps back; a selected word changes case and
// keyboard register, an autotext name is replaced by its pattern, raw typing (character codes
// typed with Alt on the keypad too) writes bytes unchanged, characters Windows-1251 lacks beep,
// the HEX view takes digits, and F3, F5, F6 and F7 run their commands once per stroke, on the
// release. The two dialogs edit their files.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "editor/AutoReplace.h"
#include "editor/EditKeys.h"
#include "editor/FormAutoEditOptions.h"
#include "editor/FormAutoText.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/ModalResult.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/UiPort.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "foundation/tests/ToolOutput.h"
#include "support/EditorWindowTesting.h"
#include "support/TestFiles.h"

namespace {

// A Windows-1251 text as an outside encoder writes it in the named code page.
std::string Encoded(const std::string& cp1251, const char* codePage) {
  QStringEncoder encoder(codePage);
  EXPECT_TRUE(encoder.isValid()) << codePage;
  const QByteArray bytes = encoder.encode(ToQt(cp1251));
  return bytes.toStdString();
}

class EditorTyping : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    for (const char* l : {"(c)=NUMLOCK_169", "(N)=NUMLOCK_185", "--=NUMLOCK_151"}) AutoCorrList.Add(l);
    AutoReplaceOn = true;
    FirstCapitalOn = true;
    TestUi().Clear();
    // The menu shortcuts want the window active.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  void TearDown() override {
    FindNextByKey = nullptr;
    SpellProtocolByKey = nullptr;
    if (IsNumLockOn()) SetNumLockState(false);
    EditorWindowTest::TearDown();
  }
  void Open(const std::string& name, const std::string& bytes, const char* codeAction) {
    path = WriteProgramFile(name, bytes);
    ASSERT_TRUE(w->ShowFile(path));
    w->Action(codeAction)->trigger();
    if (!StrucRec.InsertMode) Press(Qt::Key_Insert);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w->pbInfo, key, mods); }
  void Type(const std::string& text) { TypeText(w->pbInfo, text); }
  // The text as the file holds it, and back in Windows-1251.
  std::string Bytes() const { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }
  std::string Text() const { return DecodeFromFileCodePage(StrucRec, Bytes()); }
  int Cell() const { return StrucRec.CaretX / StrucRec.CharWidth; }
  void UndoAll() {
    while (w->Action("aRet1")->isEnabled()) w->aRet1Execute();
  }
  // Tab stops set on the ruler at the given columns.
  void SetStops(std::initializer_list<int> columns) {
    Press(Qt::Key_F8);
    int at = w->TabRulerColumn;
    for (int c : columns) {
      for (; at < c; ++at) QTest::keyClick(w->edTab, Qt::Key_Right);
      QTest::keyClick(w->edTab, Qt::Key_Return);
    }
    w->PanelTab->findChild<QPushButton*>(QStringLiteral("bbTab3"))->click();
  }
  std::string path;
};

}  // namespace

TEST_F(EditorTyping, RussianTextIntoDosAndKoiFilesSavesTheirBytes) {
  AutoCorrList.Add("нпр=например");
  struct Case {
    const char* action;
    const char* encoder;
    const char* name;         // an entry's name typed last
    std::string replacement;  // what it gives
  };
  for (const Case& c : {Case{"aDOS", "IBM866", "(N)", "№"}, Case{"aKOI8r", "KOI8-R", "нпр", "например"}}) {
    SCOPED_TRACE(c.encoder);
    Open(std::string("typed-") + c.encoder + ".txt", Encoded("Строка\r\n", c.encoder), c.action);
    Press(Qt::Key_End);
    Type(" мир. конец ");
    Type(c.name);
    const std::string typed = "Строка мир. Конец " + c.replacement;
    EXPECT_EQ(Text(), typed + "\r\n");
    EXPECT_EQ(Cell(), static_cast<int>(typed.size()));
    w->aSaveExecute();
    EXPECT_EQ(DiskBytes(path), Encoded(typed + "\r\n", c.encoder));
    // Undo takes the replacement back: typed at the caret, it is one entry.
    w->aRet1Execute();
    EXPECT_EQ(Text(), "Строка мир. Конец \r\n");
    delete FormShowFile2;
    w = EnsureFormShowFile2();
    w->show();
  }
}

TEST_F(EditorTyping, EachTypedStepUndoesBackToTheFile) {
  const std::string original = Encoded("да\r\n", "IBM866");
  Open("steps.txt", original, "aDOS");
  Press(Qt::Key_End);
  // " (N" typed on one line is one entry, the two characters ")" erases are one each, "№" one.
  Type(" (N)");
  EXPECT_EQ(Text(), "да №\r\n");
  EXPECT_EQ(Bytes(), Encoded("да №\r\n", "IBM866"));
  w->aRet1Execute();
  EXPECT_EQ(Text(), "да \r\n");
  w->aRet1Execute();
  w->aRet1Execute();
  EXPECT_EQ(Text(), "да (N\r\n");
  UndoAll();
  EXPECT_EQ(Bytes(), original);
  EXPECT_FALSE(StrucRec.Modified);
}

TEST_F(EditorTyping, TabMovesToTheStopsAndFillsWithoutAnUndoEntry) {
  Open("tabs.txt", "abc\r\nxy\r\n", "aWIN1251");
  SetStops({8, 12});
  Press(Qt::Key_Right);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Cell(), 7);
  EXPECT_EQ(Bytes(), "abc    \r\nxy\r\n");
  Press(Qt::Key_Tab);
  EXPECT_EQ(Cell(), 11);
  Press(Qt::Key_Tab);  // past the last stop: the first stop of the next line
  EXPECT_EQ(Cell(), 7);
  EXPECT_EQ(StrucRec.CaretY / StrucRec.RowHeight, 1);
  EXPECT_EQ(Bytes(), "abc        \r\nxy     \r\n");
  Press(Qt::Key_Backtab, Qt::ShiftModifier);  // before the first stop: the last stop above
  EXPECT_EQ(Cell(), 11);
  EXPECT_EQ(StrucRec.CaretY, 0);
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_FALSE(w->Action("aRet1")->isEnabled());
  // The focus stays with the text.
  EXPECT_TRUE(QApplication::focusWidget() == w || QApplication::focusWidget() == w->pbInfo);
  // Typing there and undoing it gives the file back.
  Type("Z");
  EXPECT_EQ(Bytes(), "abc        Z\r\nxy     \r\n");
  UndoAll();
  EXPECT_EQ(Bytes(), "abc\r\nxy\r\n");
}

TEST_F(EditorTyping, SelectedWordChangesCaseAndRegisterInAKoiFile) {
  Open("case.txt", Encoded("один два\r\n", "KOI8-R"), "aKOI8r");
  AutoReplaceOn = FirstCapitalOn = false;
  for (int i = 0; i < 4; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_NE(StrucRec.SelFirstLine, 0);
  Press(Qt::Key_F11);  // upper case
  EXPECT_EQ(Bytes(), Encoded("ОДИН два\r\n", "KOI8-R"));
  EXPECT_EQ(StrucRec.HistoryIndex, -1);
  EXPECT_TRUE(StrucRec.History.empty());
  EXPECT_FALSE(w->Action("aRet1")->isEnabled());
  // Without a selection the case command takes the last typed character.
  Press(Qt::Key_End);
  Type("ж");
  Press(Qt::Key_F11);
  EXPECT_EQ(Text(), "ОДИН дваЖ\r\n");
  w->aRet1Execute();
  EXPECT_EQ(Text(), "ОДИН два\r\n");
  // The register change turns Latin keys typed on the English layout into Russian letters.
  KeyboardLayoutEnglish = true;
  Type("d");
  Press(Qt::Key_F9);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_EQ(Text(), "ОДИН двав\r\n");
  // Typing goes on in the layout now active.
  Type("f");
  EXPECT_EQ(Text(), "ОДИН двава\r\n");
  KeyboardLayoutEnglish = true;
}

// "Выделить всё" and then F10, F11 or F9 in a 866 or KOI8-R file change its letters only: the box
// drawing, the blocks and the signs of the file stay the characters they are (outside iconv writes
// and reads the file by its characters).
TEST_F(EditorTyping, CaseAndRegisterOfTheWholeTextChangeOnlyItsLettersInDosAndKoiFiles) {
  AutoReplaceOn = FirstCapitalOn = false;
  const struct {
    const char* action;
    const char* codePage;  // iconv's name
    Qt::Key key;
    const char* typed;  // at the start, before the text is selected
    const char8_t* text;
    const char8_t* result;
  } cases[] = {
      {"aDOS", "CP866", Qt::Key_F10, "", u8"╔═══╗ Кот №1\r\n║ Ёж ║ └─┘ ░▒▓ ЎЄЇ\r\n",
       u8"╔═══╗ кот №1\r\n║ ёж ║ └─┘ ░▒▓ ўєї\r\n"},
      {"aKOI8r", "KOI8-R", Qt::Key_F11, "", u8"┌──┐ Кот\r\n│Ёж│ └─┘ ░▒▓ ≤≥ ° ⌠÷\r\n",
       u8"┌──┐ КОТ\r\n│ЁЖ│ └─┘ ░▒▓ ≤≥ ° ⌠÷\r\n"},
      {"aDOS", "CP866", Qt::Key_F11, "", u8"╫ ў є ї ё ∙√■\r\n", u8"╫ Ў Є Ї Ё ∙√■\r\n"},
      // Russian letters back to the Latin keys; "┌" stands in the file where "‚" would.
      {"aKOI8r", "KOI8-R", Qt::Key_F9, "ж", u8"┌руддщ┐\r\n", u8";┌hello┐\r\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codePage) + " " + std::to_string(n));
    const std::string text = Iconv(reinterpret_cast<const char*>(c.text), "UTF-8", c.codePage);
    const std::string result = Iconv(reinterpret_cast<const char*>(c.result), "UTF-8", c.codePage);
    ASSERT_FALSE(text.empty());
    Open("whole" + std::to_string(n++) + ".txt", text, c.action);
    KeyboardLayoutEnglish = false;
    Type(c.typed);
    w->findChild<QAction*>(QStringLiteral("hmSlAll"))->trigger();
    ASSERT_NE(StrucRec.SelFirstLine, 0);
    Press(c.key);
    EXPECT_EQ(Bytes(), result);
    delete FormShowFile2;
    w = EnsureFormShowFile2();
    w->show();
    w->activateWindow();  // the function keys are the menu's shortcuts
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  KeyboardLayoutEnglish = true;
}

TEST_F(EditorTyping, AltF3PutsTheAutotextPatternInPlaceOfItsName) {
  AutoTextList.Add("адр=ул. Ленина,#13#10д. 1");
  Open("autotext.txt", Encoded("Адрес: адр\r\n", "IBM866"), "aDOS");
  Press(Qt::Key_End);
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(w->pbInfo, Qt::Key_F3, Qt::AltModifier);
  EXPECT_EQ(Bytes(), Encoded("Адрес: ул. Ленина,\r\nд. 1\r\n", "IBM866"));
  // A name the library does not hold leaves the text alone.
  Press(Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 5; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  const std::string before = Bytes();
  QTest::keyClick(w->pbInfo, Qt::Key_F3, Qt::AltModifier);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(EditorTyping, RawTypingAndCharactersWindows1251Lacks) {
  Open("raw.txt", "\r\n", "aKOI8r");
  Press(Qt::Key_NumLock);
  ASSERT_TRUE(IsNumLockOn());
  Type("ф(c)");  // no recoding, no replacement
  EXPECT_EQ(Bytes(), "ф(c)\r\n");
  Press(Qt::Key_NumLock);
  Type("ф");
  EXPECT_EQ(Bytes(), "ф(c)\xC6\r\n");
  // A character Windows-1251 cannot hold beeps and types nothing.
  TestUi().Clear();
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x4E2D)));
  QApplication::sendEvent(w->pbInfo, &press);
  EXPECT_EQ(Bytes(), "ф(c)\xC6\r\n");
  EXPECT_EQ(TestUi().Texts("beep").size(), 1u);
}

TEST_F(EditorTyping, AltWithKeypadDigitsTypesTheCodeUnconvertedInRawTyping) {
  Open("altcode.txt", "\r\n", "aKOI8r");
  const Qt::KeyboardModifiers altPad = Qt::AltModifier | Qt::KeypadModifier;
  auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    QKeyEvent e(type, key, mods, text);
    QApplication::sendEvent(w->pbInfo, &e);
  };
  // Alt held, the keys of the keypad pressed and let go, then Alt let go.
  auto altCode = [&](std::initializer_list<int> keys) {
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    for (int key : keys) {
      const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar('0' + key - Qt::Key_0)) : QString();
      send(QEvent::KeyPress, key, altPad, text);
      send(QEvent::KeyRelease, key, altPad, text);
    }
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  };
  Press(Qt::Key_NumLock);
  ASSERT_TRUE(IsNumLockOn());
  // 241 is "с" in Windows-1251 and "Я" in KOI8-R: the byte goes in as it is. The keypad's movement
  // keys (the keyboard's light off) count as their digits: End 1, Down 2, Left 4.
  altCode({Qt::Key_2, Qt::Key_4, Qt::Key_1});
  altCode({Qt::Key_Down, Qt::Key_Left, Qt::Key_End});
  // A leading zero changes nothing; codes count modulo 256 (449 is 193); code 0 types nothing.
  altCode({Qt::Key_0, Qt::Key_1, Qt::Key_9, Qt::Key_3});
  altCode({Qt::Key_4, Qt::Key_4, Qt::Key_9});
  altCode({Qt::Key_0});
  EXPECT_EQ(Bytes(), "\xF1\xF1\xC1\xC1\r\n");
  EXPECT_EQ(Cell(), 4);
  // The digit row is no keypad: Alt+2 there gathers no code.
  send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  send(QEvent::KeyPress, Qt::Key_2, Qt::AltModifier, QStringLiteral("2"));
  send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_EQ(Bytes(), "\xF1\xF1\xC1\xC1\r\n");
  // Without raw typing the keypad with Alt types no code either.
  Press(Qt::Key_NumLock);
  ASSERT_FALSE(IsNumLockOn());
  altCode({Qt::Key_6, Qt::Key_5});
  EXPECT_EQ(Bytes(), "\xF1\xF1\xC1\xC1\r\n");
  // The HEX view takes the code over the byte under the caret, in the character column.
  Press(Qt::Key_NumLock);
  w->aHEXExecute();
  StrucRec.CaretY = 0;
  StrucRec.CaretX = (StrucRec.HexOffsetExtra + 63) * StrucRec.CharWidth;  // byte 0's character
  altCode({Qt::Key_6, Qt::Key_5});
  EXPECT_EQ(Bytes(), "A\xF1\xC1\xC1\r\n");
}

TEST_F(EditorTyping, AClickInTheTextStartsTheTypedCharactersAfresh) {
  Open("click.txt", "\r\n", "aWIN1251");
  Type("конец. (c");
  QTest::mouseClick(w->pbInfo, Qt::LeftButton, Qt::NoModifier, QPoint(StrucRec.CaretX + 1, 2));
  Type(")");
  EXPECT_EQ(Text(), "конец. (c)\r\n");
  Type("(c) да");
  EXPECT_EQ(Text(), "конец. (c)© да\r\n");
}

TEST_F(EditorTyping, TypingAtTheEndOfAFileStillBeingCountedGoesToTheLastLine) {
  const int lines = 1500000;  // more than the pass behind the open file counts at once
  {
    std::ofstream out(ToFsPath(ProgramFile("long.txt")), std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << "line " << i << "\r\n";
  }
  ASSERT_TRUE(w->ShowFile(ProgramFile("long.txt")));
  AutoReplaceOn = FirstCapitalOn = false;
  ASSERT_FALSE(StrucRec.Pieces.Indexed());
  Press(Qt::Key_End, Qt::ControlModifier);  // the caret at the start of the last line
  Type("Z");
  Press(Qt::Key_End, Qt::ControlModifier);
  Press(Qt::Key_End);
  Type("!");
  Press(Qt::Key_Return);
  EXPECT_EQ(GetLineTextChain(StrucRec, lines - 1, true), "line 1499999");
  EXPECT_EQ(GetLineTextChain(StrucRec, lines, true), "Zline 1500000!");
  EXPECT_EQ(GetLineTextChain(StrucRec, lines + 1, true), "");
  EXPECT_EQ(GetLineTextChain(StrucRec, 1, true), "line 1");
  std::filesystem::remove(ToFsPath(ProgramFile("long.txt")));
}

TEST_F(EditorTyping, HexViewTakesDigitsAndCharactersInPlace) {
  Open("hex.bin", std::string("\x01\x12\x03", 3), "aWIN1251");
  w->aHEXExecute();
  StrucRec.CaretY = 0;
  StrucRec.CaretX = (StrucRec.HexOffsetExtra + 11) * StrucRec.CharWidth;  // low digit of byte 1
  TestUi().Clear();
  Type("A");
  EXPECT_EQ(Bytes(), std::string("\x01\x1A\x03", 3));
  Type("G");
  EXPECT_EQ(Bytes(), std::string("\x01\x1A\x03", 3));
  EXPECT_EQ(TestUi().Texts("beep").size(), 1u);
  Press(Qt::Key_Tab);  // to the byte's character
  Type("я");
  EXPECT_EQ(Bytes(), std::string("\x01\xFF\x03", 3));
  w->aRet1Execute();
  w->aRet1Execute();
  EXPECT_EQ(Bytes(), std::string("\x01\x12\x03", 3));
}

TEST_F(EditorTyping, FunctionKeysRunOncePerStrokeOnTheRelease) {
  Open("keys.bin", std::string("\x01\x02\x03\x04", 4), "aWIN1251");
  int searches = 0, spellings = 0;
  FindNextByKey = [&](TFormShowFile2*) { ++searches; };
  SpellProtocolByKey = [&](TFormShowFile2*) { ++spellings; };
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::keyPress(w, Qt::Key_F3);
  EXPECT_EQ(searches, 0);
  QTest::keyRelease(w, Qt::Key_F3);
  EXPECT_EQ(searches, 1);
  QTest::keyClick(w, Qt::Key_F7);
  EXPECT_EQ(spellings, 1);
  // F6 in HEX: one dialog for a stroke.
  w->aHEXExecute();
  StrucRec.CaretY = 0;
  StrucRec.CaretX = (StrucRec.HexOffsetExtra + 7) * StrucRec.CharWidth;
  ModalDriver driver;
  std::string shown;
  driver.Then([&](QWidget* wnd) {
    shown = wnd->objectName().toStdString();
    static_cast<QDialog*>(wnd)->done(mrCancel);
  });
  QTest::keyPress(w, Qt::Key_F6);
  EXPECT_EQ(shown, "");
  QTest::keyRelease(w, Qt::Key_F6);
  EXPECT_EQ(shown, "TFormEditHexcon");
  // With raw typing on as well.
  Press(Qt::Key_NumLock);
  ASSERT_TRUE(IsNumLockOn());
  shown.clear();
  driver.Then([&](QWidget* wnd) {
    shown = wnd->objectName().toStdString();
    static_cast<QDialog*>(wnd)->done(mrCancel);
  });
  QTest::keyClick(w, Qt::Key_F6);
  EXPECT_EQ(shown, "TFormEditHexcon");
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(EditorTyping, AutoReplacementDialogAddsARowThatTypingUsesAtOnce) {
  Open("dialog.txt", "\r\n", "aWIN1251");
  AutoReplaceOn = false;
  AutoCorrList.Clear();
  for (int i = 1; i <= 9; ++i) AutoCorrList.Add("(" + std::to_string(i) + ")=NUMLOCK_" + std::to_string(160 + i));
  ModalDriver driver;
  driver
      .Then([](QWidget* d) {
        auto* f = static_cast<TFormAutoEditOptions*>(d);
        f->edReplFrom->setText(ToQt("ткк"));
        f->edReplTo->setText(ToQt("так как"));
        f->bbAdd->click();
      })
      .Then([](QWidget* d) {
        auto* f = static_cast<TFormAutoEditOptions*>(d);
        EXPECT_EQ(f->sgAutoRepl->rowCount(), 10);
        f->sgAutoReplClick(2);
        f->bbDel->click();  // a fixed row stays
      })
      .Then([](QWidget* d) {
        auto* f = static_cast<TFormAutoEditOptions*>(d);
        EXPECT_EQ(f->sgAutoRepl->rowCount(), 10);
        f->cbAutoRepl->click();
        EXPECT_TRUE(f->bbInstalAutoRepl->isEnabled());
        f->bbInstalAutoRepl->click();
      });
  w->Action("hmPar_5")->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(FormAutoEditOptions, nullptr);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Удалению не подлежит!"});
  EXPECT_EQ(DiskBytes(ProgramFile("AutoCorr.dot")).substr(0, 20), "(1)=NUMLOCK_161\r\n(2)");
  EXPECT_NE(DiskBytes(ProgramFile("AutoCorr.dot")).find("\r\nткк=так как\r\n"), std::string::npos);
  EXPECT_TRUE(AutoReplaceOn);
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("AutoEditOptions", "AutoRepl", ""), "1");
  Type("ткк");
  EXPECT_EQ(Text(), "так как\r\n");
}

TEST_F(EditorTyping, AutotextMadeFromAKoiSelectionIsStoredIn1251AndInsertedBack) {
  Open("element.txt", Encoded("Привет\r\n", "KOI8-R"), "aKOI8r");
  AutoReplaceOn = FirstCapitalOn = false;
  for (int i = 0; i < 6; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  ModalDriver driver;
  driver
      .Then([](QWidget* d) {
        auto* f = static_cast<TFormAutoText*>(d);
        EXPECT_EQ(FromQt(f->mmSelAutoText->toPlainText()), "Привет");
        EXPECT_TRUE(f->bbRepl->isEnabled());
        f->pcOptions->setCurrentWidget(f->tsCreateElement);
        f->edNameElemText->setText(ToQt("прв"));
        f->bbCreateElemText->click();
      })
      .Then([](QWidget* d) {
        auto* f = static_cast<TFormAutoText*>(d);
        ASSERT_EQ(f->lsbElemAutoText->count(), 1);
        EXPECT_EQ(FromQt(f->mmElemAutoText->toPlainText()), "Привет");
        EXPECT_TRUE(f->bbIns->isEnabled());  // the selection is gone
        f->bbIns->click();
      });
  w->Action("hmAutoText")->trigger();
  EXPECT_EQ(driver.Left(), 0u);
  EXPECT_EQ(DiskBytes(ProgramFile("AutoText.dot")), "прв=Привет\r\n");
  // Inserted at the caret (the end of the selection was the line's sixth column).
  EXPECT_EQ(Bytes(), Encoded("ПриветПривет\r\n", "KOI8-R"));
  // Without a file the dialog does not open.
  delete FormShowFile2;
  w = EnsureFormShowFile2();
  w->show();
  TestUi().Clear();
  w->hmAutoTextClick();
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Автотекст: нет файла для работы"});
}

// What goes into a KOI8-R or DOS file goes in as that code page's own byte; a character the code
// page has no place for is refused with a message and leaves the file as it was. One table for
// typing (through the auto-replacement), the paste, autotext by name and the thesaurus's or the
// spelling's replacement of the selection.
TEST_F(EditorTyping, CharactersOtherThanLettersGoInAsTheirCodePagesBytesOrAreRefused) {
  AutoTextList.Add("кв=«в»");
  AutoTextList.Add("гр=10°");
  enum class Way { Type, Paste, AutoText, Replace };
  struct Case {
    const char* action;
    const char* encoder;
    Way way;
    std::string text;  // typed, pasted, an autotext name, or the replacing word
    std::string result;  // the line after it, Windows-1251; empty: refused
  };
  const Case cases[] = {
      {"aKOI8r", "KOI8-R", Way::Type, "(c)", "да ©"},
      {"aKOI8r", "KOI8-R", Way::Type, "(N)", ""},
      {"aKOI8r", "KOI8-R", Way::Type, "--", ""},
      {"aDOS", "IBM866", Way::Type, "(c)", ""},
      {"aDOS", "IBM866", Way::Type, "(N)", "да №"},
      {"aDOS", "IBM866", Way::Type, "«", ""},
      {"aKOI8r", "KOI8-R", Way::Type, "»", ""},
      {"aKOI8r", "KOI8-R", Way::Paste, "\xA0°·", "да \xA0°·"},
      {"aDOS", "IBM866", Way::Paste, "°·¤ЎўЄєЇї", "да °·¤ЎўЄєЇї"},
      {"aDOS", "IBM866", Way::Paste, "„да“", ""},
      {"aKOI8r", "KOI8-R", Way::Paste, "№1", ""},
      {"aKOI8r", "KOI8-R", Way::AutoText, "кв", ""},
      {"aDOS", "IBM866", Way::AutoText, "гр", "да 10°"},
      {"aKOI8r", "KOI8-R", Way::Replace, "©", "да ©"},
      {"aDOS", "IBM866", Way::Replace, "—", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoder) + " " + c.text);
    // Autotext replaces its selected name, the thesaurus and the spelling a selected word.
    const std::string before = c.way == Way::AutoText ? "да " + c.text : c.way == Way::Replace ? "да слово" : "да ";
    Open("stored" + std::to_string(++n) + ".txt", Encoded(before + "\r\n", c.encoder), c.action);
    Press(Qt::Key_End);
    TestUi().Clear();
    if (c.way == Way::Type) {
      Type(c.text);
    } else if (c.way == Way::Paste) {
      Ui().SetClipboardText(c.text);
      PasteKind = 1;
      Press(Qt::Key_Insert, Qt::ShiftModifier);
    } else {
      const size_t selected = c.way == Way::AutoText ? c.text.size() : 5;
      for (size_t i = 0; i < selected; ++i) Press(Qt::Key_Left, Qt::ShiftModifier);
      if (c.way == Way::AutoText) QTest::keyClick(w->pbInfo, Qt::Key_F3, Qt::AltModifier);
      else w->ReplaceSelectedText(c.text);
    }
    if (c.result.empty()) {
      // Refused once, with a message; what the file held stays (typed text up to the refused
      // character is in the file only as far as it was typed).
      EXPECT_EQ(TestUi().Texts("message").size(), 1u);
      if (c.way != Way::Type) {
        EXPECT_EQ(Bytes(), Encoded(before + "\r\n", c.encoder));
      }
      for (char b : Bytes()) EXPECT_EQ(Encoded(DecodeFromFileCodePage(StrucRec, std::string(1, b)), c.encoder), std::string(1, b));
    } else {
      EXPECT_TRUE(TestUi().Texts("message").empty());
      EXPECT_EQ(Bytes(), Encoded(c.result + "\r\n", c.encoder));
      EXPECT_EQ(Text(), c.result + "\r\n");
    }
    delete FormShowFile2;
    w = EnsureFormShowFile2();
    w->show();
  }
}

// Pseudo-graphics of a DOS or KOI8-R file have no Windows-1251 character; copied and pasted in a
// file of the same code page they go back as the bytes they were.
TEST_F(EditorTyping, TheFilesOwnBytesCopiedAndPastedGoBackAsTheyWere) {
  for (const char* action : {"aDOS", "aKOI8r"}) {
    SCOPED_TRACE(action);
    const std::string box = "\xB3\xC4\xDA\x80\x95\xAB\r\n";
    Open(std::string("box-") + action + ".txt", box, action);
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Insert, Qt::ControlModifier);
    Press(Qt::Key_End);
    const size_t messages = TestUi().Texts("message").size();
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(TestUi().Texts("message").size(), messages);
    EXPECT_EQ(Bytes(), "\xB3\xC4\xDA\x80\x95\xAB\xB3\xC4\xDA\x80\x95\xAB\r\n");
    delete FormShowFile2;
    w = EnsureFormShowFile2();
    w->show();
  }
}

// The window build's port with its boxes and questions taken down instead of shown: what the
// editor puts on the clipboard is what another program of the desktop reads there.
class DesktopClipboardPort : public QtUiPort {
 public:
  void Message(MsgKind, const std::string& text, const std::string&) override { messages.push_back(text); }
  UiAnswer Ask(const std::string&, const std::string&, unsigned, UiAnswer def) override { return def; }
  std::vector<std::string> messages;
};

QString Utf16(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

// What is copied or cut from a KOI8-R or 866 file reaches the desktop's clipboard as the
// characters the editor shows (box drawing as box drawing), however it is taken: Ctrl+Ins,
// Shift+Del, the menu's "Копировать" and "Вырезать", a column block. Pasted back into the file it
// gives the bytes it was.
TEST_F(EditorTyping, WhatIsCopiedFromAKoiOrDosFileReachesTheClipboardAsItsCharacters) {
  auto previous = SetUiPort(std::make_unique<DesktopClipboardPort>());
  const auto& port = static_cast<const DesktopClipboardPort&>(Ui());
  enum class Way { CtrlIns, ShiftDel, MenuCopy, MenuCut, Block };
  const char8_t* const text = u8"┌──┐ Кот ░▒▓\r\n│Ёж│ └─┘ ■√\r\n";
  const struct {
    const char* action;
    const char* codec;
    Way way;
    const char8_t* copied;  // what another program reads on the clipboard
    const char8_t* after;   // the text after the copy pasted back (a cut: where it was)
  } cases[] = {
      {"aKOI8r", "KOI8-R", Way::CtrlIns, u8"┌──┐ Кот", u8"┌──┐ Кот ░▒▓┌──┐ Кот\r\n│Ёж│ └─┘ ■√\r\n"},
      {"aDOS", "CP866", Way::MenuCopy, u8"┌──┐ Кот", u8"┌──┐ Кот ░▒▓┌──┐ Кот\r\n│Ёж│ └─┘ ■√\r\n"},
      {"aDOS", "CP866", Way::ShiftDel, u8"┌──┐ Кот", text},
      {"aKOI8r", "KOI8-R", Way::MenuCut, u8"┌──┐ Кот", text},
      {"aKOI8r", "KOI8-R", Way::Block, u8"┌──┐\r\n│Ёж│", u8"┌──┐┌──┐ Кот ░▒▓\r\n│Ёж││Ёж│ └─┘ ■√\r\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(n));
    const std::string bytes = Iconv(reinterpret_cast<const char*>(text), "UTF-8", c.codec);
    ASSERT_FALSE(bytes.empty());
    Open("copy" + std::to_string(n++) + ".txt", bytes, c.action);
    QGuiApplication::clipboard()->clear();
    const bool cut = c.way == Way::ShiftDel || c.way == Way::MenuCut;
    for (int i = 0; i < (c.way == Way::Block ? 4 : 8); ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
    if (c.way == Way::Block) Press(Qt::Key_Down, Qt::ShiftModifier);
    switch (c.way) {
      case Way::CtrlIns:
      case Way::Block: Press(Qt::Key_Insert, Qt::ControlModifier); break;
      case Way::ShiftDel: Press(Qt::Key_Delete, Qt::ShiftModifier); break;
      case Way::MenuCopy: w->Action("aCopy")->trigger(); break;
      case Way::MenuCut: w->Action("aCut")->trigger(); break;
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Utf16(c.copied));
    Press(c.way == Way::Block || cut ? Qt::Key_Home : Qt::Key_End, c.way == Way::Block ? Qt::ControlModifier : Qt::NoModifier);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Bytes(), Iconv(reinterpret_cast<const char*>(c.after), "UTF-8", c.codec));
    EXPECT_TRUE(port.messages.empty());
    delete FormShowFile2;
    w = EnsureFormShowFile2();
    w->show();
  }
  SetUiPort(std::move(previous));
}

// A text another program put on the clipboard goes into a KOI8-R or 866 file as the bytes of its
// characters, box drawing too; a character the file's code page lacks (box drawing in a
// Windows-1251 file) is refused with a message naming it, and the file stays as it was.
TEST_F(EditorTyping, AnotherProgramsTextIsPastedByItsCharactersOrRefused) {
  auto previous = SetUiPort(std::make_unique<DesktopClipboardPort>());
  auto& port = static_cast<DesktopClipboardPort&>(Ui());
  const struct {
    const char* action;
    const char* codec;
    const char8_t* clipboard;
    const char8_t* result;  // the line after the paste; empty: refused with the message
    const char* message;
  } cases[] = {
      {"aDOS", "CP866", u8"╔═╗ №1", u8"да ╔═╗ №1", ""},
      {"aKOI8r", "KOI8-R", u8"╔═╗ ≤√", u8"да ╔═╗ ≤√", ""},
      {"aKOI8r", "KOI8-R", u8"╔═╗ №1", u8"", "Символ, которого нет в кодировке файла KOI: \"№\" (185)\r\nТекст не вставлен"},
      {"aWIN1251", "CP1251", u8"«да» ╔═╗", u8"", "Символ, которого нет в кодировке файла WIN: U+2554\r\nТекст не вставлен"},
      {"aWIN1251", "CP1251", u8"«да» №1", u8"да «да» №1", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(n));
    const std::string before = Iconv("\xE4\xE0 \r\n", "CP1251", c.codec);  // "да "
    Open("pasted" + std::to_string(n++) + ".txt", before, c.action);
    Press(Qt::Key_End);
    QGuiApplication::clipboard()->setText(Utf16(c.clipboard));
    PasteKind = 1;
    port.messages.clear();
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    if (*c.result) {
      EXPECT_TRUE(port.messages.empty());
      EXPECT_EQ(Bytes(), Iconv(reinterpret_cast<const char*>(c.result) + std::string("\r\n"), "UTF-8", c.codec));
    } else {
      EXPECT_EQ(port.messages, std::vector<std::string>{c.message});
      EXPECT_EQ(Bytes(), before);
    }
    delete FormShowFile2;
    w = EnsureFormShowFile2();
    w->show();
  }
  SetUiPort(std::move(previous));
}

// Characters typed one after the other make one undo entry in insert mode as in overwrite mode:
// a word of any length goes back with one "Назад", and the register change takes the whole word.
TEST_F(EditorTyping, AWordTypedInEitherModeIsOneUndoStep) {
  AutoReplaceOn = FirstCapitalOn = false;
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    Open(insert ? "ins.txt" : "ovr.txt", "12345678901234\r\n", "aWIN1251");
    if (StrucRec.InsertMode != insert) Press(Qt::Key_Insert);
    ASSERT_EQ(StrucRec.InsertMode, insert);
    Press(Qt::Key_Right);
    Type("абвгдежзий");
    EXPECT_EQ(Text(), insert ? "1абвгдежзий234567890" "1234\r\n" : "1абвгдежзий234\r\n");
    EXPECT_EQ(StrucRec.HistoryIndex, 0);
    w->aRet1Execute();
    EXPECT_EQ(Text(), "12345678901234\r\n");
    EXPECT_FALSE(StrucRec.Modified);
    EXPECT_FALSE(w->Action("aRet1")->isEnabled());
    // Typing elsewhere on the line starts an entry of its own.
    w->aRet2Execute();
    Press(Qt::Key_Home);
    Type("я");
    EXPECT_EQ(StrucRec.HistoryIndex, 1);
    delete FormShowFile2;
    w = EnsureFormShowFile2();
    w->show();
  }
  // A word typed on the English layout by mistake turns Russian whole.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  Open("layout.txt", "\r\n", "aWIN1251");
  KeyboardLayoutEnglish = true;
  Type("ckjdj");
  Press(Qt::Key_F9);
  EXPECT_FALSE(KeyboardLayoutEnglish);
  EXPECT_EQ(Text(), "слово\r\n");
  KeyboardLayoutEnglish = true;
}

// Ctrl+End in a short file puts the caret half a window below the text; what is typed there is
// kept: the text is extended down to the caret's line (an undo step of its own), the status bar
// says where the caret stands, and the file saved holds it. In a Windows file, a Linux file
// without a last line end and a file whose lines end with a lone CR, in the text view and the
// wrapped view.
TEST_F(EditorTyping, TypingBelowTheEndOfAShortTextExtendsTheTextDownToTheCaret) {
  struct Case {
    const char* name;
    std::string text, end;
    const char* view;
  };
  const Case cases[] = {
      {"Windows file, TEX", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n", "\r\n", "aTEX"},
      {"Linux file without its last line end, TEX", "one\ntwo\nthree\nfour\nfive", "\n", "aTEX"},
      {"file whose lines end with a lone CR, TEX", "one\rtwo\rthree\rfour\rfive\r", "\r", "aTEX"},
      {"Windows file, WTX", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n", "\r\n", "aWTX"},
  };
  AutoReplaceOn = FirstCapitalOn = false;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("short" + std::to_string(n++) + ".txt", c.text, "aWIN1251");
    w->Action(c.view)->trigger();
    Press(Qt::Key_End, Qt::ControlModifier);
    const int row = StrucRec.CaretY / StrucRec.RowHeight;
    ASSERT_GE(row, 6) << "the caret is not below the text";
    const std::int64_t line = row + 1;  // the text starts on the window's first row
    EXPECT_EQ(w->PanelText(1), "  000005 : " + std::string(6 - std::to_string(line).size(), '0') +
                                   std::to_string(line) + " : 0");
    Type("xyz");
    std::string want = c.text;
    if (!want.ends_with(c.end)) want += c.end;
    for (std::int64_t k = 6; k < line; ++k) want += c.end;
    want += "xyz" + c.end;
    EXPECT_EQ(Bytes(), want);
    EXPECT_EQ(StrucRec.CaretY / StrucRec.RowHeight, row);
    EXPECT_EQ(Cell(), 3);
    EXPECT_TRUE(StrucRec.Modified);
    w->aSaveExecute();
    std::ifstream in(ToFsPath(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), want);
    // One undo takes the typing back with the lines made for it.
    w->aRet1Execute();
    EXPECT_EQ(Bytes(), c.text);
    EXPECT_TRUE(TestUi().Texts("message").empty());
  }
}

// Below the end of a 3-line file of 16 bytes, on line 19: a character typed, Enter and a paste
// each extend the text down to the caret's line and do their own part there; one "Отменить
// редакцию" takes back all that one keystroke did, so the file saved then holds its 16 bytes
// again. Del there has nothing to delete: the text stays and nothing is left to undo.
TEST_F(EditorTyping, OneKeystrokeBelowTheEndOfTheTextIsOneUndoStep) {
  enum class Key { Typed, Enter, Paste, Del };
  struct Case {
    const char* name;
    std::string text;
    const char* view;
    Key key;
    std::string added;  // what the keystroke adds after the text
    int rowsDown;       // where the caret goes: rows below line 19
  };
  const std::string crlf = "abc\r\ndef\r\nghij\r\n";
  const std::string lf = "abc\ndef\nghij";
  const std::string cr = "abc\rdef\rghij\r";
  const auto lines = [](int count, const char* end) {
    std::string out;
    for (int k = 0; k < count; ++k) out += end;
    return out;
  };
  const Case cases[] = {
      {"a typed character", crlf, "aTEX", Key::Typed, lines(15, "\r\n") + "Z\r\n", 0},
      {"Enter", crlf, "aTEX", Key::Enter, lines(17, "\r\n"), 1},
      {"Enter in the wrapped view", crlf, "aWTX", Key::Enter, lines(17, "\r\n"), 1},
      {"Enter in a Linux file without its last line end", lf, "aTEX", Key::Enter, "\n" + lines(17, "\n"), 1},
      {"Enter in a file whose lines end with a lone CR", cr, "aTEX", Key::Enter, lines(17, "\r"), 1},
      {"a paste", crlf, "aTEX", Key::Paste, lines(15, "\r\n") + "Q\r\n", 0},
      {"Del", crlf, "aTEX", Key::Del, "", 0},
  };
  AutoReplaceOn = FirstCapitalOn = false;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("below" + std::to_string(n++) + ".txt", c.text, "aWIN1251");
    w->Action(c.view)->trigger();
    // Ctrl+End, then down to line 19, as the status bar counts it.
    Press(Qt::Key_End, Qt::ControlModifier);
    for (int k = 0; k < 40 && w->PanelText(1).find(": 000019 :") == std::string::npos; ++k) Press(Qt::Key_Down);
    ASSERT_NE(w->PanelText(1).find(": 000019 :"), std::string::npos) << w->PanelText(1);
    const int row = StrucRec.CaretY / StrucRec.RowHeight;
    switch (c.key) {
      case Key::Typed:
        Type("Z");
        break;
      case Key::Enter:
        Press(Qt::Key_Return);
        break;
      case Key::Paste:
        Ui().SetClipboardText("Q");
        PasteKind = 1;
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case Key::Del:
        Press(Qt::Key_Delete);
        break;
    }
    EXPECT_EQ(Bytes(), c.text + c.added);
    EXPECT_EQ(StrucRec.CaretY / StrucRec.RowHeight, row + c.rowsDown);
    EXPECT_EQ(StrucRec.Modified, !c.added.empty());
    if (c.key == Key::Enter) {
      // The caret stands at the start of the new last line, and what is typed goes there.
      EXPECT_EQ(Cell(), 0);
      EXPECT_NE(w->PanelText(1).find(": 000020 :"), std::string::npos) << w->PanelText(1);
      Type("Z");
      const std::string end = c.text == lf ? "\n" : c.text == cr ? "\r" : "\r\n";
      EXPECT_EQ(Bytes(), c.text + c.added.substr(0, c.added.size() - end.size()) + "Z" + end);
      w->Action("aRet1")->trigger();
      EXPECT_EQ(Bytes(), c.text + c.added);
    }
    EXPECT_EQ(w->Action("aRet1")->isEnabled(), !c.added.empty());
    if (c.added.empty()) continue;
    w->Action("aRet1")->trigger();
    EXPECT_EQ(Bytes(), c.text);
    EXPECT_FALSE(StrucRec.Modified);
    w->Action("aSave")->trigger();
    std::ifstream in(ToFsPath(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
}
