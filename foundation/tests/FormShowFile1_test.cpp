// The text viewer: files of every code page shown as text and written back in their own code
// page, the file-properties text, the protocol showers, printing to PDF, "Сохранить как ...",
// the choice of the file editor, and the breakpoint menu of the debug trace.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <filesystem>
#include <optional>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ModalResult.h"
#include "foundation/FormShowFile1.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextView.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Items = std::vector<std::string>;

// The cast gives null for a widget of another class. The steps below dereference the result at
// once, so they rely on the open modal window being the viewer.
TFormShowFile1* Viewer(QWidget* w) { return qobject_cast<TFormShowFile1*>(w); }

// Replaces the text of the memo's first line, as typing would.
void EditFirstLine(TFormShowFile1* v, const QString& text) {
  // A cursor made from the document starts at its beginning, so the two moves select the first
  // line without its line break. The first typed character then replaces the selection and the
  // rest follow it, leaving the caret at the end of the new line. An empty text would send no key
  // and leave the old line in place.
  QTextCursor c(v->mmInfo->document());
  c.movePosition(QTextCursor::StartOfBlock);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  v->mmInfo->setTextCursor(c);
  // Typed key by key; Cyrillic letters have no key code of their own, only their text.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(v->mmInfo, &press);
  }
}

// Gives each test its own temporary folder and a driver for modal windows. Steps are queued with
// driver.Then before the call that opens the window, one for each time a window comes up, and they
// run in that order. The tests read the files and the recorded questions after the call has
// returned.
class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed conversion is fatal here, so the test body does not run with an empty folder name.
    // The slash added next lets the tests join file names by plain concatenation.
    ASSERT_TRUE(FromFsPath(fs::path(tmp.path().toStdString()), dir));
    dir += "/";
  }
  void TearDown() override {
    // Every queued step must have been used and no window may have come up without one. Tests that
    // expect no window depend on this: they queue no step and leave the proof to these two counts.
    EXPECT_EQ(driver.Left(), 0u);
    EXPECT_EQ(driver.Unexpected(), 0);
    // Pending events are handled first, so that a form still finishing its close can clear the
    // global pointer before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(FormShowFile1, nullptr);
  }
  // Copies a file of the test data into the temporary folder and returns the path of the copy.
  // Tests edit and save over this copy, so the source data stays as it is; a missing source throws
  // and fails the test.
  std::string Fixture(const char* name) {
    const std::string copy = dir + name;
    fs::copy_file(fs::path(KORVIX_TEST_DATA) / name, ToFsPath(copy), fs::copy_options::overwrite_existing);
    return copy;
  }
  // Removes the folder and all that the test wrote into it when the fixture is destroyed.
  QTemporaryDir tmp;
  std::string dir;
  ModalDriver driver;
};

TEST_F(ViewerTest, Koi8rFileIsShownAsTextAndWrittenBackInKoi8r) {
  const std::string file = Fixture("viewer_koi.txt");
  driver.Then([](QWidget* w) {
    TFormShowFile1* v = Viewer(w);
    EXPECT_EQ(FromQt(v->sbMesg->currentMessage()), "Кодировка: KOI8R, число строк: 3");
    EXPECT_EQ(FromQt(v->mmInfo->toPlainText()), "Протокол работы\nСтрока два: ёлка и ЁЖ\nконец");
    EXPECT_EQ(FromQt(v->windowTitle()), "Протокол");
    EditFirstLine(v, ToQt("Новый протокол"));
    w->close();
  });
  // Answers are taken in order, one for each question. They have to be set before the window
  // opens, since the question comes while the call below is still running.
  TestUi().answers = {UiAnswer::Yes};
  // The last argument false opens the memo for editing; true makes it read-only.
  ShowTextFile(file, "Протокол", false);
  EXPECT_EQ(TestUi().Texts("ask"), (Items{"Записать изменения в файл?"}));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  // Plain literals in these tests hold Windows-1251 bytes, so the expected file is such a literal
  // recoded by the table. The memo text has no line break after its last line, yet the file must
  // end with one.
  EXPECT_EQ(bytes, RecodeByTable("Новый протокол\r\nСтрока два: ёлка и ЁЖ\r\nконец\r\n", TabWinKoi));
}

// Opens the same file twice. "Нет" must leave it byte for byte as it was, which also gives the
// second round its known starting text; "Да" then writes the edit. One round closes by Esc and the
// other by close(), and both must lead to the question.
TEST_F(ViewerTest, DosFileIsWrittenBackInDosOnlyOnYes) {
  const std::string file = Fixture("viewer_dos.txt");
  std::string before;
  ASSERT_TRUE(ReadWholeFile(file, before));
  driver.Then([](QWidget* w) {
    TFormShowFile1* v = Viewer(w);
    EXPECT_EQ(FromQt(v->sbMesg->currentMessage()), "Кодировка: DOS, число строк: 4");
    // Blocks are numbered from zero, so number 2 is the third line of the file.
    EXPECT_EQ(FromQt(v->mmInfo->document()->findBlockByNumber(2).text()),
              "Вторая строка: слово, число 2 и ещё несколько слов для проверки.");
    EditFirstLine(v, ToQt("Заголовок"));
    QTest::keyClick(w, Qt::Key_Escape);
  });
  TestUi().answers = {UiAnswer::No};
  ShowTextFile(file, "", false);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, before);

  driver.Then([file](QWidget* w) {
    // With an empty caption the title is made from the file's path, shortened to 50.
    EXPECT_EQ(FromQt(w->windowTitle()), "Файл: " + ShortenPath(file, 50));
    EditFirstLine(Viewer(w), ToQt("Заголовок"));
    w->close();
  });
  TestUi().answers = {UiAnswer::Yes};
  ShowTextFile(file, "", false);
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, RecodeByTable("Заголовок\r\nЭто обычный русский текст, который пишется в старой кодировке.\r\n"
                                 "Вторая строка: слово, число 2 и ещё несколько слов для проверки.\r\n"
                                 "последняя строка\r\n",
                                 TabWinDos));
}

// A KOI8-R or 866 file shows every character its bytes stand for (an outside encoder wrote them):
// signs and Ukrainian and Belarusian letters as the conversion reads them, box drawing and the
// like that Windows-1251 lacks as they are; an edit is written back in the file's code page with
// every other byte as it was.
TEST_F(ViewerTest, KoiAndDosFilesShowTheCharactersTheirBytesStandFor) {
  struct Case {
    const char* codec;
    // Held as UTF-16 because it has characters, such as the box drawing ones, that a Windows-1251
    // literal cannot carry.
    const char16_t* second;  // the line kept
    const char* status;
  } cases[] = {
      {"KOI8-R", u"Строка два: © 2024, 20° · ёлка и ЁЖ\u00A0│ ≤ ≈ ÷ конец", "Кодировка: KOI8R, число строк: 2"},
      {"IBM866", u"Строка два: № 5, 20° · Євген, Їжак и Ўладзь ¤ │ √ ░ конец", "Кодировка: DOS, число строк: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    const QString second = QString::fromUtf16(c.second);
    // Qt's encoder makes both the input file and the expected bytes, so a mistake in the program's
    // own tables cannot cancel itself out. The error check proves that every character of the
    // sample exists in the code page. It is an EXPECT because a fatal assertion cannot be used in
    // a function that returns a value.
    auto encode = [&](const QString& text) {
      QStringEncoder encoder(c.codec);
      const QByteArray bytes = encoder.encode(text);
      EXPECT_FALSE(encoder.hasError());
      return bytes.toStdString();
    };
    const std::string file = dir + "viewer.txt";
    ASSERT_TRUE(
        WriteFileAtomic(file, encode(ToQt("Протокол работы всей программы\r\n") + second + QStringLiteral("\r\n"))));
    driver.Then([&](QWidget* w) {
      TFormShowFile1* v = Viewer(w);
      EXPECT_EQ(FromQt(v->sbMesg->currentMessage()), c.status);
      const QTextDocument* shown = v->mmInfo->document();
      EXPECT_EQ(shown->blockCount(), 2);
      EXPECT_EQ(shown->firstBlock().text(), ToQt("Протокол работы всей программы"));
      EXPECT_EQ(shown->lastBlock().text(), second);
      EditFirstLine(v, ToQt("Новый протокол"));
      // A line broken with Shift+Enter is two lines of the file.
      QTest::keyClick(v->mmInfo, Qt::Key_Return, Qt::ShiftModifier);
      // The caret is after the soft break, still inside the first block of the document, so these
      // digits become the second line of the saved file and the kept line becomes the third.
      QTest::keyClicks(v->mmInfo, QStringLiteral("2024"));
      w->close();
    });
    // One answer is enough: every character of the edited text fits the code page, so no question
    // about lost characters follows.
    TestUi().answers = {UiAnswer::Yes};
    ShowTextFile(file, "", false);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, encode(ToQt("Новый протокол\r\n2024\r\n") + second + QStringLiteral("\r\n")));
  }
}

// "Отмена" on the question about the edits (and Esc on the desktop's box, which answers so) brings
// the viewer back with them; the question offers the three answers, and "Нет" then lets them go,
// the file as it was.
TEST_F(ViewerTest, CancelOnTheQuestionKeepsTheEditsInTheViewer) {
  const std::string file = Fixture("viewer_dos.txt");
  std::string before;
  ASSERT_TRUE(ReadWholeFile(file, before));
  driver.Then([](QWidget* w) {
    EditFirstLine(Viewer(w), ToQt("Заголовок"));
    QTest::keyClick(w, Qt::Key_Escape);
  });
  // Stays false if the second step never runs, so the check after the call also catches a viewer
  // that closed on "Отмена".
  bool back = false;
  driver.Then([&back](QWidget* w) {
    back = FromQt(Viewer(w)->mmInfo->document()->firstBlock().text()) == "Заголовок";
    // Nothing is typed this time. The question must still come, which shows that the returned text
    // counts as changed.
    QTest::keyClick(w, Qt::Key_Escape);
  });
  TestUi().answers = {UiAnswer::Cancel, UiAnswer::No};
  ShowTextFile(file, "", false);
  EXPECT_TRUE(back) << "the edits did not come back after \"Отмена\"";
  // The size check is fatal because the next line reads the first record.
  ASSERT_EQ(TestUi().records.size(), 2u);
  EXPECT_EQ(TestUi().records[0].kind, static_cast<int>(BtnYes | BtnNo | BtnCancel));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, before);
}

// Characters the file's code page lacks, typed into the viewer, are named and counted before the
// save writes them as "?": "Нет" brings the text back to be edited, "Да" writes them so. The
// same for a Windows-1251 file and a character it lacks (shown by its number).
TEST_F(ViewerTest, ASaveNamesTheCharactersItsCodePageLacksBeforeWritingThem) {
  const std::string file = Fixture("viewer_koi.txt");
  driver.Then([](QWidget* w) {
    EditFirstLine(Viewer(w), ToQt("«Є»— да «»"));
    w->close();
  });
  driver.Then([](QWidget* w) {
    // The text comes back as it was typed.
    EXPECT_EQ(FromQt(Viewer(w)->mmInfo->document()->firstBlock().text()), "«Є»— да «»");
    w->close();
  });
  // The answers go in pairs, first to saving and then to the lost characters. Yes and No bring the
  // viewer back for the second step; Yes and Yes write the file.
  TestUi().answers = {UiAnswer::Yes, UiAnswer::No, UiAnswer::Yes, UiAnswer::Yes};
  ShowTextFile(file, "Протокол", false);
  const std::string question = "Знаков, которых нет в кодировке KOI8-R: 6\r\n« Є » —\r\n"
                               "Они будут записаны как \"?\". Записать файл?";
  EXPECT_EQ(TestUi().Texts("ask"), (Items{"Записать изменения в файл?", question, "Записать изменения в файл?", question}));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "???? \xC4\xC1 ??\r\n" + RecodeByTable("Строка два: ёлка и ЁЖ\r\nконец\r\n", TabWinKoi));

  const std::string win = dir + "win.txt";
  ASSERT_TRUE(WriteFileAtomic(win, "Протокол\r\n"));
  driver.Then([](QWidget* w) {
    // The box drawing sign is not in Windows-1251, so the question gives it as U+2502, whereas the
    // signs above, which Windows-1251 has, appear as themselves.
    EditFirstLine(Viewer(w), QStringLiteral("a\u2502b"));
    w->close();
  });
  // Drops the questions recorded for the first file, so that the list checked below holds those of
  // this file alone.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  ShowTextFile(win, "", false);
  EXPECT_EQ(TestUi().Texts("ask"),
            (Items{"Записать изменения в файл?",
                   "Знаков, которых нет в кодировке Win1251: 1\r\nU+2502\r\nОни будут записаны как \"?\". Записать файл?"}));
  ASSERT_TRUE(ReadWholeFile(win, bytes));
  EXPECT_EQ(bytes, "a?b\r\n");

  // "Сохранить как ..." writes Windows-1251: a KOI8-R frame is named before it is lost.
  const std::string frame = dir + "frame.txt";
  // In KOI8-R the two bytes 0x80 are both U+2500, so the question counts 2 characters but lists
  // one code. The other bytes are the Russian words expected in the copy.
  ASSERT_TRUE(WriteFileAtomic(frame, "\x80\x80 \xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2 \xC4\xCF\xCD\r\n"));
  const std::string copy = dir + "copy.txt";
  driver.Then([&](QWidget* w) {
    // Set inside the step, so they come after the Clear that precedes the call. Each save takes
    // one file name and one answer: the copy does not exist yet, even after the first "Нет", so no
    // question about replacing it is asked.
    TestUi().files = {copy, copy};
    TestUi().answers = {UiAnswer::No, UiAnswer::Yes};
    Viewer(w)->pmSave->trigger();  // No: nothing written
    EXPECT_FALSE(FileExists(copy));
    Viewer(w)->pmSave->trigger();
    w->close();
  });
  TestUi().Clear();
  ShowTextFile(frame, "", true);
  const std::string asked = "Знаков, которых нет в кодировке Win1251: 2\r\nU+2500\r\nОни будут записаны как \"?\". Записать файл?";
  EXPECT_EQ(TestUi().Texts("ask"), (Items{asked, asked}));
  ASSERT_TRUE(ReadWholeFile(copy, bytes));
  EXPECT_EQ(bytes, "?? Привет, мир дом\r\n");
}

// A UTF-8 file with three no-break spaces of Windows-1251 in it is one whose code page the text
// cannot tell, as the runs take it: not shown as Windows-1251.
TEST_F(ViewerTest, Utf8DamagedInSeveralPlacesIsShownAsNotTold) {
  std::string bytes = reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу.\r\nГде шёл дождь, и ждал хозяина.\r\n");
  // Each search starts 9 bytes past the last replaced space, so three different spaces are hit, at
  // offsets 21, 33 and 55. A lone 0xA0 is a continuation byte with no lead byte, so each of them
  // breaks the UTF-8.
  for (size_t at = 0, k = 0; k < 3; ++k) bytes[at = bytes.find(' ', at + 9)] = '\xA0';
  const std::string file = dir + "damaged.txt";
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
  driver.Then([](QWidget* w) {
    // Both names in the status line stand for a code page that was not settled.
    EXPECT_EQ(FromQt(Viewer(w)->sbMesg->currentMessage()), "Кодировка: WIN1251/KOI8R, число строк: 2");
    w->close();
  });
  ShowTextFile(file, "", true);
}

TEST_F(ViewerTest, UnchangedTextAsksNothingAndLinuxFilesKeepLf) {
  const std::string file = dir + "unix.txt";
  ASSERT_TRUE(WriteFileAtomic(file, "one\ntwo\n"));
  driver.Then([](QWidget* w) {
    // The line break at the end of the file does not open a third line: "one\ntwo\n" counts as 2.
    EXPECT_EQ(FromQt(Viewer(w)->sbMesg->currentMessage()), "Кодировка: WIN1251, число строк: 2");
    EXPECT_TRUE(Viewer(w)->mmInfo->isReadOnly());
    w->close();
  });
  ShowTextFile(file, "", true);
  EXPECT_TRUE(TestUi().Texts("ask").empty());

  driver.Then([](QWidget* w) {
    EditFirstLine(Viewer(w), QStringLiteral("ONE"));
    w->close();
  });
  TestUi().answers = {UiAnswer::Yes};
  ShowTextFile(file, "", false);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes));
  // The line ends are taken from the file, so the edited text goes back with LF and not CRLF.
  EXPECT_EQ(bytes, "ONE\ntwo\n");

  // No step is queued, so a missing file must give the message without opening a window.
  ShowTextFile(dir + "missing.txt", "", false);
  EXPECT_EQ(TestUi().Texts("message"), (Items{"Нет файла показа"}));
}

// The two showers read fixed names in the program folder, so the test puts its own files there
// first. The first step serves the work protocol and the second the script protocol.
TEST_F(ViewerTest, ProtocolShowersUseTheirFilesAndCaptions) {
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_protoc.txt"), "work\r\n"));
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_protscr.txt"), "script\r\n"));
  driver.Then([](QWidget* w) {
         // The flag is up only while the window is shown; it is checked again after the call
         // returns.
         EXPECT_TRUE(ProtocolShowing);
         EXPECT_EQ(FromQt(w->windowTitle()), "Протокол работы");
         EXPECT_EQ(Viewer(w)->mmInfo->toPlainText(), QStringLiteral("work"));
         w->close();
       })
      .Then([](QWidget* w) {
        EXPECT_EQ(FromQt(w->windowTitle()), "Протокол прохождения сценария");
        EXPECT_EQ(Viewer(w)->mmInfo->toPlainText(), QStringLiteral("script"));
        w->close();
      });
  ShowWorkProtocol();
  EXPECT_FALSE(ProtocolShowing);
  ShowScriptProtocol();
}

TEST_F(ViewerTest, PrintingGoesToPdfThroughAPrivateFile) {
  const std::string file = Fixture("viewer_koi.txt");
  // Gives the exchange file known contents, so that the last check can tell whether printing wrote
  // to it.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("_tmp.txt"), "pending exchange\r\n"));
  const std::string pdf = dir + "out.pdf";
  // Sends the output to a PDF file instead of a real printer. The hook is global, so it is cleared
  // after the call to keep it from later tests.
  ViewerPrinterSetup = [pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(ToFsPath(pdf).string()));
  };
  driver.Then([](QWidget* w) {
    Viewer(w)->pmPrnt->trigger();
    w->close();
  });
  ShowTextFile(file, "", true);
  ViewerPrinterSetup = nullptr;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(pdf, bytes));
  // A PDF file begins with these five characters, which is enough to tell that the printer really
  // wrote one.
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_tmp.txt"), bytes));
  EXPECT_EQ(bytes, "pending exchange\r\n");  // the exchange file is left alone
}

TEST_F(ViewerTest, SaveAsAsksBeforeReplacing) {
  const std::string file = Fixture("viewer_koi.txt");
  const std::string target = dir + "copy.txt";
  ASSERT_TRUE(WriteFileAtomic(target, "old\r\n"));
  driver.Then([&](QWidget* w) {
    // The target is chosen twice because the first "Нет" drops that save, and the second trigger
    // starts anew with the next name and answer.
    TestUi().files = {target, target};
    TestUi().answers = {UiAnswer::No, UiAnswer::Yes};
    Viewer(w)->pmSave->trigger();  // No: kept
    std::string bytes;
    ReadWholeFile(target, bytes);
    EXPECT_EQ(bytes, "old\r\n");
    Viewer(w)->pmSave->trigger();
    w->close();
  });
  ShowTextFile(file, "", true);
  const Items asks = TestUi().Texts("ask");
  // Exactly two questions, both about replacing: the text fits Windows-1251, so no lost characters
  // are named, and closing an unedited viewer asks nothing.
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_NE(asks[0].find("уже существует. Заменить его?"), std::string::npos);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(target, bytes));
  EXPECT_EQ(bytes, "Протокол работы\r\nСтрока два: ёлка и ЁЖ\r\nконец\r\n");  // as shown, Windows-1251
}

TEST_F(ViewerTest, LongFilesGoToTheFileEditorWhenItIsOpen) {
  const std::string longFile = dir + "long.txt";
  std::string text;
  // 5000 lines are over the limit of 4096 up to which a regular file stays in the viewer.
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(longFile, text));
  std::vector<std::pair<std::string, bool>> opened;
  // The hook records each call instead of opening an editor. It keeps a reference to a local, so
  // it must be cleared before the test ends.
  OpenFileInEditor = [&opened](const std::string& f, bool viewMode) {
    opened.emplace_back(f, viewMode);
    return true;
  };
  // Without the editor window the viewer shows it.
  driver.Then([](QWidget* w) {
    EXPECT_EQ(FromQt(Viewer(w)->sbMesg->currentMessage()), "Кодировка: WIN1251, число строк: 5000");
    w->close();
  });
  ShowTextFile(longFile, "", true);
  EXPECT_TRUE(opened.empty());
  {
    // A plain window carrying the right object name is enough to count as the open editor. It goes
    // away with this block.
    QMainWindow editor;
    editor.setObjectName(QStringLiteral("TFormShowFile2"));
    // No step is queued for this call or for the trace file below, so a viewer opening here would
    // fail the test in TearDown.
    ShowTextFile(longFile, "", true);
    ASSERT_TRUE(WriteFileAtomic(dir + "_prototl.txt", "debug\r\n"));
    ShowTextFile(dir + "_prototl.txt", "", true);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(longFile, true));
    // The trace file is passed with view mode false although the call asked for read-only, and it
    // goes to the editor with just one line.
    EXPECT_EQ(opened[1], std::make_pair(dir + "_prototl.txt", false));
    // While the editor compares files, the viewer is used again.
    FileEditorComparing = [] { return true; };
    // The viewer is expected again, so a step is needed to close it; TearDown would report the
    // step if it were left unused.
    driver.Then([](QWidget* w) { w->close(); });
    ShowTextFile(longFile, "", true);
    FileEditorComparing = nullptr;
  }
  OpenFileInEditor = nullptr;
}

// The trace file goes to the editor whatever the other values are. For other files the viewer is
// used when no editor is open or it is comparing; otherwise an irregular file, or one of more than
// 4096 lines, goes to the editor in view mode. The rows with 4096 and 4097 fix the limit on both
// sides.
TEST(ShowTarget, ChoiceTable) {
  struct Case {
    const char* file;
    bool editor, comparing, irregular;
    long lines;
    ShowTarget want;
  };
  const Case cases[] = {
      {"/a/x.txt", false, false, true, 9000, ShowTarget::Viewer},
      {"/a/x.txt", true, true, true, 9000, ShowTarget::Viewer},
      {"/a/x.txt", true, false, false, 4096, ShowTarget::Viewer},
      {"/a/x.txt", true, false, false, 4097, ShowTarget::EditorViewMode},
      {"/a/x.bin", true, false, true, 3, ShowTarget::EditorViewMode},
      {"/p/_prototl.txt", false, false, false, 1, ShowTarget::Editor},
      {"/p/_prototl.txt", true, true, false, 1, ShowTarget::Editor},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseShowTarget(c.file, c.editor, c.comparing, c.irregular, c.lines), c.want) << c.file << c.lines;
}

TEST(FileProperties, WordsAndDates) {
  EXPECT_EQ(ByteCountWord(3), " байта");
  EXPECT_EQ(ByteCountWord(22), " байт");
  EXPECT_EQ(ByteCountWord(1), " байт");
  for (long n : {1, 11, 21}) EXPECT_EQ(LineCountWord(n), " строка") << n;
  for (long n : {2, 3, 4, 12, 22}) EXPECT_EQ(LineCountWord(n), " строки") << n;
  for (long n : {0, 5, 10, 15}) EXPECT_EQ(LineCountWord(n), " строк") << n;
  // Day, hour and minute are padded to two digits. The month is padded so that the years line up:
  // "марта" is followed by five spaces and "сентября" by two, ten columns in both cases.
  EXPECT_EQ(PropertiesDateText(5, 3, 2024, 9, 7), "05 марта     2024 г., 09:07");
  EXPECT_EQ(PropertiesDateText(25, 9, 1999, 23, 59), "25 сентября  1999 г., 23:59");
}

TEST_F(ViewerTest, FilePropertiesWindow) {
  const std::string file = dir + "three.txt";
  ASSERT_TRUE(WriteFileAtomic(file, "a\r\n"));
  const Items lines = FilePropertiesLines(file);
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], " Имя файла:    three.txt");
  EXPECT_EQ(lines[1], " Размещение:   " + dir.substr(0, dir.size() - 1));
  // 3 bytes are about 0.003 of 1024, which shows as 0,00; the exact count stands in the brackets.
  EXPECT_EQ(lines[2], " Размер(бт):   0,00 КБ (3 байта)");
  EXPECT_EQ(lines[3], " Размер(стр):  1 строка");
  EXPECT_EQ(lines[5], " Тип файла:    Текстовый");
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_EQ(lines[8], " Изменен:      " + PropertiesDateText(now.date().day(), now.date().month(),
                                                              now.date().year(), now.time().hour(),
                                                              now.time().minute()));
  // 2048 letters and two control bytes make 2050 bytes, or 2,00 after rounding. The control bytes
  // turn the type from text to binary.
  ASSERT_TRUE(WriteFileAtomic(file, std::string(2048, 'x') + "\x01\x02"));
  const Items binary = FilePropertiesLines(file);
  EXPECT_EQ(binary[2], " Размер(бт):   2,00 КБ (2050 байт)");
  EXPECT_EQ(binary[5], " Тип файла:    Двоичный");
  EXPECT_EQ(FilePropertiesLines(dir + "none"), (Items{"Файл не существует " + dir + "none"}));

  driver.Then([](QWidget* w) {
    EXPECT_EQ(FromQt(w->windowTitle()), "Свойства файла");
    EXPECT_EQ(w->size(), QSize(340, 220));
    EXPECT_EQ(Viewer(w)->mmInfo->document()->blockCount(), 10);
    w->close();
  });
  FilePropertiesText(file);
  // An empty name gives the message and no window, so the one step queued above serves the call
  // before it.
  FilePropertiesText("");
  EXPECT_EQ(TestUi().Texts("message"), (Items{"Нет файла показа"}));
}

// Works on the form directly, without a modal run: the menu actions are triggered one after
// another and each is checked by what it changes in the controls. The order matters, since every
// action starts from the state left by the one before.
TEST_F(ViewerTest, BreakpointMenuOfTheDebugTrace) {
  bool step = false, on = true, removeCurrent = false;
  TStringList breakRows, traceRows;
  std::string breakText = "2;4-5";
  QLineEdit edNumDP, edNumTC;
  edNumDP.setText(QStringLiteral("7"));
  // These are pointers to locals of this test, so they are reset at the end, before the locals go.
  TraceControls = {&step, &on, &removeCurrent, &breakRows, &traceRows, &breakText, &edNumDP, &edNumTC};
  HistorySize = 7;
  TFormShowFile1* v = GetShowFile1Form();
  v->pmOpt1->trigger();
  EXPECT_TRUE(step);
  v->pmOpt2->trigger();
  EXPECT_FALSE(step);
  EXPECT_FALSE(on);
  EXPECT_FALSE(edNumDP.toolTip().isEmpty());
  v->pmOpt4->trigger();
  EXPECT_TRUE(on);
  // The rows come from breakText, not from the "7" in the edit field: "2;4-5" gives row 2 and the
  // range spread out as 4 and 5, one to a line.
  EXPECT_EQ(breakRows.Text(), "2\r\n4\r\n5\r\n");
  EXPECT_TRUE(edNumDP.toolTip().isEmpty());
  v->pmOpt3->trigger();
  EXPECT_TRUE(removeCurrent);

  // The row lists are asked through the UI port.
  TestUi().inputs.push_back(std::string("1;3-4"));
  // The answer goes to the edit field and replaces the old rows: "1;3-4" leaves 1, 3 and 4, with
  // nothing kept of 2, 4 and 5.
  v->pmOpt6->trigger();
  EXPECT_EQ(edNumDP.text(), QStringLiteral("1;3-4"));
  EXPECT_EQ(breakRows.Text(), "1\r\n3\r\n4\r\n");
  // An empty optional stands for a cancelled input, as opposed to an empty string that was
  // entered.
  TestUi().inputs.push_back(std::nullopt);
  v->pmOpt7->trigger();  // cancelled: nothing changes
  EXPECT_TRUE(edNumTC.text().isEmpty());
  EXPECT_EQ(TestUi().Texts("input"), (Items{"Точки останова в Таблице контекстов",
                                            "Точки выдачи в протокол из Таблицы контекстов"}));
  // Opened only now, to read what the actions stored: the accepted list is there, and the
  // cancelled one left no key at all.
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("ProtDebug", "NumDP", ""), "1;3-4");
  EXPECT_FALSE(ini.ValueExists("ProtDebug", "NumTC"));
  TraceControls = {};
  // Ends the form that was never run modally, so that TearDown finds the global pointer null.
  v->done(mrAbort);
}

}  // namespace
