// The edit dialog of a comparison window offscreen: its fields at the caret of a text and of a
// binary comparison, the characters following the count and the choice "По файлу сравнения",
// the hints of the "$xx" notation, the edit with its protocol, the keys its number fields take,
// and the search page's request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "compare/EditorSearch.h"
#include "compare/FormCompareMenus.h"
#include "compare/FormCompareView.h"
#include "compare/FormMatchFileEdit.h"
#include "editor/FormShowFile2.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "support/CompareWindows.h"

namespace {

class FormMatchFileEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = ShowCompareEditor();
  }
  void TearDown() override {
    if (FormMatchFileEdit) FormMatchFileEdit->done(mrAbort);
    CompareWindowSearch = nullptr;
    CompareRec.Cmp1.Modified = CompareRec.Cmp2.Modified = false;
    if (CompareRec.Active) EndLineCompare(w);
  }
  // The edit page of window `file` with the caret on a column of a screen row.
  TFormMatchFileEdit* Open(int file, int row, int column) {
    ActiveCompareFile = file;
    StrucRec.CaretX = (10 + column) * StrucRec.CharWidth + 1;
    StrucRec.CaretY = row * StrucRec.RowHeight + 1;
    TFormMatchFileEdit* d = GetFormMatchFileEdit();
    d->ShowPage(false);
    return d;
  }
  TFormShowFile2* w = nullptr;
};

TEST_F(FormMatchFileEditTest, TextFieldsAtTheCaret) {
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", "abcdef\r\n"), WriteProgramFile("b.txt", "abXYef\r\n"), {}));
  TFormMatchFileEdit* d = Open(1, 0, 2);
  EXPECT_FALSE(d->pcEdit->isTabVisible(0));
  EXPECT_TRUE(d->pcEdit->isTabVisible(1));
  EXPECT_EQ(FromQt(d->lbFileType1->text()), "текстовый");
  EXPECT_EQ(d->edLineNum->text(), QStringLiteral("1"));
  EXPECT_EQ(d->edLineSymb->text(), QStringLiteral("3"));
  EXPECT_FALSE(d->edNumByte->isEnabled());
  EXPECT_EQ(d->edInpSymb->text(), QStringLiteral("c"));
  d->edNumSymb->setValue(2);
  EXPECT_EQ(d->edInpSymb->text(), QStringLiteral("cd"));
  d->cbRegim->setChecked(true);
  d->cbRegimClick();
  EXPECT_EQ(d->edOutSymb->text(), QStringLiteral("XY"));
  // A text comparison has no notation hints.
  EXPECT_TRUE(d->edOutSymb->toolTip().isEmpty());
  d->cbRegim->setChecked(false);
  d->cbRegimClick();
  EXPECT_TRUE(d->edOutSymb->text().isEmpty());
  // The edit with a new protocol: the files are equal afterwards.
  d->edOutSymb->setText(QStringLiteral("XY"));
  d->cbNewProt->setChecked(true);
  WriteProgramFile("_protoc.txt", "");
  d->bbOKEdit->click();
  EXPECT_EQ(d->result(), mrOk);
  EXPECT_NE(Bytes(ProgramFile("_protoc.txt")).find("Редактирование F1:  " + ProgramFile("a.edt") + " ( 1 строка,3 байт  )"),
            std::string::npos);
  EXPECT_NE(Bytes(ProgramFile("_protoc.txt")).find("Контекстная замена: cd --> XY\r\n"), std::string::npos);
  EXPECT_NE(Bytes(ProgramFile("_protoc.txt")).find("Файлы совпадают"), std::string::npos);
  EXPECT_TRUE(CompareRec.Rows[0].Marks.empty());
  EXPECT_EQ(CompareRec.Cmp1.ReturnIndex, 0);
}

// An edit that types a line end lays the window out anew: the status bar says so while it
// works and is clear again afterwards; an edit within a line leaves the status bar alone.
TEST_F(FormMatchFileEditTest, ALineEndEditShowsItsStatusWhileItWorks) {
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", "abcdef\r\n"), WriteProgramFile("b.txt", "abc\r\ndef\r\n"), {}));
  TFormMatchFileEdit* d = Open(1, 0, 3);
  QSignalSpy spy(d->sbMesg, &QStatusBar::messageChanged);
  d->edOutSymb->setText(QStringLiteral("$0d$0a"));
  d->edNumSymb->setValue(0);
  d->bbOKEdit->click();
  EXPECT_EQ(d->result(), mrOk);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(FromQt(spy.at(0).at(0).toString()), "Идет процесс редактирования и перезагрузки двоичного файла ...");
  EXPECT_TRUE(spy.at(1).at(0).toString().isEmpty());
  EXPECT_TRUE(d->sbMesg->currentMessage().isEmpty());
  EXPECT_EQ(CompareRec.Cmp1.LineCount, 2);

  d = Open(1, 0, 0);
  QSignalSpy quiet(d->sbMesg, &QStatusBar::messageChanged);
  d->edOutSymb->setText(QStringLiteral("A"));
  d->bbOKEdit->click();
  EXPECT_EQ(quiet.count(), 0);
}

// Comparing KOI8-R or 866 files, the page shows the characters the files hold at the caret, box
// drawing too, and writes what is typed there as the file's own bytes; a character the file's code
// page lacks is refused with a message naming it, and the file stays as it was.
TEST_F(FormMatchFileEditTest, TheFieldsOfAKoiOrDosComparisonHoldTheFilesCharacters) {
  const auto chars = [](const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); };
  const QString frame = chars(u8"┌──┐"), doubled = chars(u8"╔══╗"), quoted = chars(u8"«══»");
  const QString first = chars(u8"┌──┐ кот\r\n"), second = chars(u8"╔══╗ кот\r\n");
  for (const auto& [action, codec] : {std::pair{"aKOI8r", "KOI8-R"}, std::pair{"aDOS", "CP866"}}) {
    SCOPED_TRACE(codec);
    const auto bytes = [codec = codec](const QString& text) { return Iconv(text.toStdString(), "UTF-8", codec); };
    w->Action(action)->trigger();
    ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", bytes(first)), WriteProgramFile("b.txt", bytes(second)), {}));
    TFormMatchFileEdit* d = Open(1, 0, 0);
    d->edNumSymb->setValue(4);
    EXPECT_EQ(d->edInpSymb->text(), frame);
    d->cbRegim->setChecked(true);
    d->cbRegimClick();
    EXPECT_EQ(d->edOutSymb->text(), doubled);
    d->edOutSymb->setText(quoted);
    TestUi().Clear();
    d->bbOKEdit->click();
    const std::vector<std::string> refused = {"Символ, которого нет в кодировке файла " + std::string(action).substr(1, 3) +
                                              ": \"«\" (171)\r\nТекст не вставлен"};
    EXPECT_EQ(TestUi().Texts("message"), refused);
    EXPECT_EQ(CompareRec.Cmp1.Pieces.Read(0, 100), bytes(first));
    d->cbRegimClick();  // the partner's characters again
    d->bbOKEdit->click();
    EXPECT_EQ(CompareRec.Cmp1.Pieces.Read(0, 100), bytes(second));
    EXPECT_TRUE(CompareRec.Rows[0].Marks.empty());
    d->done(mrAbort);
    CompareRec.Cmp1.Modified = false;
    EndLineCompare(w);
  }
}

// The search page finds box drawing typed or pasted into it in the compared window of KOI8-R or
// 866 files, as the file holds it.
TEST_F(FormMatchFileEditTest, TheSearchPageFindsTheBoxDrawingOfAKoiOrDosFile) {
  const auto chars = [](const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); };
  const QString first = chars(u8"кот ┌─┐\r\n"), second = chars(u8"пёс\r\n┌─┐ кот\r\n"), typed = chars(u8"─┐ к");
  for (const auto& [action, codec] : {std::pair{"aKOI8r", "KOI8-R"}, std::pair{"aDOS", "CP866"}}) {
    SCOPED_TRACE(codec);
    const auto bytes = [codec = codec](const QString& text) { return Iconv(text.toStdString(), "UTF-8", codec); };
    w->Action(action)->trigger();
    ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", bytes(first)), WriteProgramFile("b.txt", bytes(second)), {}));
    ActiveCompareFile = 2;
    TFormMatchFileEdit* d = GetFormMatchFileEdit();
    d->ShowPage(true);
    d->edTextFind->setText(typed);
    d->cmbDrc->setCurrentIndex(SearchFromStart);
    TestUi().Clear();
    d->RunCompareSearch(false);
    EXPECT_TRUE(TestUi().Texts("message").empty());
    const TCompareFound& f = CompareRec.Found;
    ASSERT_EQ(f.File, 2);
    EXPECT_EQ(CompareRec.Cmp2.Pieces.Read(f.From, f.To - f.From + 1), bytes(typed));
    EXPECT_EQ(f.From, 6);  // the second line's second character
    d->done(mrAbort);
    EndLineCompare(w);
  }
}

TEST_F(FormMatchFileEditTest, BinaryFieldsAndTheirHints) {
  CompareOptions o;
  o.FileType = 1;
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.bin", std::string("AB\x01\xff", 4)),
                               WriteProgramFile("b.bin", std::string("AC\x01\xfe", 4)), o));
  TFormMatchFileEdit* d = Open(2, 1, 1);
  EXPECT_FALSE(d->edLineNum->isEnabled());
  EXPECT_FALSE(d->edLineSymb->isEnabled());
  EXPECT_TRUE(d->edNumByte->isEnabled());
  EXPECT_EQ(d->edNumByte->text(), QStringLiteral("1"));
  d->edNumSymb->setValue(3);
  EXPECT_EQ(d->edInpSymb->text(), QStringLiteral("$43$01$fe"));
  // The glossary's hints keep calling the notation what they call it.
  EXPECT_EQ(FromQt(d->edInpSymb->toolTip()), std::string("Символы представлены как восьмеричные $xx|Текстовый вид: C") +
                                                 std::string(1, '\x85') + "ю");
  d->edOutSymb->setText(QStringLiteral("$41$G1"));
  EXPECT_EQ(FromQt(d->edOutSymb->toolTip()), "Нетекстовые символы задаются как восьмеричные $xx|Текстовый вид: A$G1");
  d->bbOKEdit->click();
  EXPECT_EQ(CompareRec.Cmp2.Pieces.Read(0, 10), "AA$G1");
  EXPECT_TRUE(CompareRec.Cmp2.Modified);
}

// The number fields take digits only, the byte number hexadecimal digits too; every other
// character is refused with the warning beep. The read-only fields keep what they show, also
// when Backspace meets their whole text selected.
TEST_F(FormMatchFileEditTest, NumberFieldsTakeOnlyTheirDigits) {
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", "abcdef\r\n"), WriteProgramFile("b.txt", "abXYef\r\n"), {}));
  TFormMatchFileEdit* d = Open(1, 0, 2);
  d->show();
  struct Case {
    QWidget* field;
    QString typed;
    size_t refused;
  };
  const auto run = [](const Case& c) {
    SCOPED_TRACE(FromQt(c.field->objectName() + QStringLiteral(" ") + c.typed));
    TestUi().Clear();
    c.field->setFocus();
    // Typed key by key as the keyboard sends them: a Cyrillic letter has no key code of its own.
    for (const QChar ch : c.typed) {
      const int code = ch.unicode() < 128 ? ch.toUpper().unicode() : static_cast<int>(Qt::Key_unknown);
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, code, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(c.field, &key);
      }
    }
    EXPECT_EQ(TestUi().Texts("beep").size(), c.refused);
  };
  for (const Case& c : {Case{d->edLineNum, QStringLiteral("7x-A"), 3}, Case{d->edLineSymb, QStringLiteral("09.b"), 2},
                        Case{d->edNumSymb, QStringLiteral("2zж"), 2}})
    run(c);
  EXPECT_EQ(d->edLineNum->text(), QStringLiteral("1"));
  EXPECT_EQ(d->edLineSymb->text(), QStringLiteral("3"));
  TestUi().Clear();
  d->edLineNum->selectAll();
  QTest::keyClick(d->edLineNum, Qt::Key_Backspace);
  EXPECT_EQ(d->edLineNum->text(), QStringLiteral("1"));
  EXPECT_TRUE(TestUi().Texts("beep").empty());
  d->done(mrAbort);

  CompareOptions o;
  o.FileType = 1;
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.bin", std::string("AB\x01\xff", 4)),
                               WriteProgramFile("b.bin", std::string("AC\x01\xfe", 4)), o));
  d = Open(2, 1, 1);
  d->show();
  run(Case{d->edNumByte, QStringLiteral("fF0gж;"), 3});
  EXPECT_EQ(d->edNumByte->text(), QStringLiteral("1"));
}

TEST_F(FormMatchFileEditTest, TheSearchPageHandsALiteralContext) {
  ASSERT_TRUE(StartLineCompare(w, WriteProgramFile("a.txt", "abc\r\n"), WriteProgramFile("b.txt", "abc\r\n"), {}));
  ActiveCompareFile = 2;
  TFormMatchFileEdit* d = GetFormMatchFileEdit();
  d->ShowPage(true);
  EXPECT_TRUE(d->pcEdit->isTabVisible(0));
  EXPECT_FALSE(d->pcEdit->isTabVisible(1));
  TestUi().Clear();
  d->RunCompareSearch(false);
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Не задан контекст поиска"});
  TCompareSearchRequest got;
  CompareWindowSearch = [&](const TCompareSearchRequest& r) {
    got = r;
    return true;
  };
  // "$41" is the character it stands for; special characters of the context language are
  // taken literally.
  d->edTextFind->setText(QStringLiteral("a{b}$41"));
  d->cbCase->setChecked(false);
  d->cmbDrc->setCurrentIndex(0);
  d->RunCompareSearch(false);
  EXPECT_EQ(got.File, 2);
  EXPECT_EQ(got.Context, "a@{b@}A");
  // The message of a search that finds nothing quotes the text as typed.
  EXPECT_EQ(got.FindText, "a{b}$41");
  EXPECT_FALSE(got.IgnoreCase);
  EXPECT_EQ(got.Direction, 0);
  EXPECT_EQ(d->result(), mrOk);
}

}  // namespace
