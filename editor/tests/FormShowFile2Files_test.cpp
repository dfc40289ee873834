// The editor window's open files offscreen, its questions answered from the UI port's queue:
// several files opened at once and switched (each keeps its code page, view, caret and undo),
// saving as KOI8-R, closing with every answer, the editor closed with "Все", the recent files,
// one file reached two ways, failed loads and saves, renaming, new files, deleting, the page
// block's context table, and a stand-in comparison parking the active file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "context/BlockServices.h"
#include "context/ContextTableFile.h"
#include "editor/EditOps.h"
#include "editor/FormShowFile2.h"
#include "editor/OpenFiles.h"
#include "editor/SpecSetTags.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/TextHelpers.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "foundation/tests/ToolOutput.h"
#include "support/EditorWindowTesting.h"
#include "pageblock/FormShowTask.h"

namespace fs = std::filesystem;

namespace {

const std::string kText1 = "Первый файл\r\nвторая строка\r\n";
const std::string kText2 = "Второй файл\r\n";
const std::string kText3 = "Третий файл\r\nещё строка\r\n";

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ProgramFile(name);
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return CanonicalFilePath(path);
}

std::string Disk(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

std::string Text() { return StrucRec.Pieces.Read(0, StrucRec.Pieces.Size()); }

// Types text at the start of line 1 as the key commands do: the edit and its history entry.
void TypeAtStart(const std::string& text) {
  InsertLineChars(StrucRec, 1, text, 1);
  RecordTextEdit(StrucRec, text, 1, 1, false, 0);
}

// The answers of the short-name questions, which go through the UI port: a window of the
// editor's own that opened for one would wait for a person (the ModalDriver of each block cancels
// it after a while and counts it).
void Answer(const std::string& text) { TestUi().inputs.push_back(text); }
void Cancel() { TestUi().inputs.push_back(std::nullopt); }

class EditorFiles : public EditorWindowTest {
 protected:
  // Opens the files through the open dialog, as "Открыть" does.
  void OpenByDialog(const std::vector<std::string>& files) {
    std::string lines;
    for (const std::string& f : files) lines += f + "\n";
    TestUi().files.push_back(lines);
    w->Action("aOpen")->trigger();
  }
  bool OpenNamed(const std::string& file, int code) {
    StrucRec.FileName = file;
    StrucRec.OpenRequest = code;
    const bool ok = w->aOpenExecute();
    StrucRec.OpenRequest = -1;
    return ok;
  }
  QToolButton* Button(int n) { return w->PanelWnd->findChild<QToolButton*>(QStringLiteral("sbt%1").arg(n)); }
  void Click(int n) { Button(n)->click(); }
  std::vector<std::string> Asked() const { return TestUi().Texts("ask"); }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
};

TEST_F(EditorFiles, ThreeFilesOpenedAtOnceTheLastActive) {
  // The third name is of wide letters: its button is wider than the others.
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2),
                    c = WriteFile("жмшжмшжмшжмшж.txt", kText3);
  OpenByDialog({a, b, c});
  EXPECT_EQ(OpenFileCount, 3);
  EXPECT_EQ(StrucRec.FileName, c);
  EXPECT_EQ(Text(), kText3);
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(Button(n)) << n;
    EXPECT_TRUE(Button(n)->isVisible());
    // Side by side, each as wide as its whole caption (at least 96 pixels), two pixels apart.
    EXPECT_EQ(Button(n)->x(), n == 1 ? 2 : Button(n - 1)->x() + Button(n - 1)->width() + 2);
    EXPECT_GE(Button(n)->width(), 96);
    EXPECT_GE(Button(n)->width(), Button(n)->fontMetrics().horizontalAdvance(Button(n)->text()) + 8)
        << Button(n)->text().toStdString();
    EXPECT_GE(Button(n)->height(), Button(n)->fontMetrics().height());
    EXPECT_EQ(Button(n)->isChecked(), n == 3);
  }
  EXPECT_EQ(w->PanelText(4), "Файл " + ShortenPath(c, 30) + " открыт (" + std::to_string(kText3.size()) + "бт)");
  EXPECT_EQ(RecentFileList[0], c);
  EXPECT_EQ(RecentFileList[1], b);
  EXPECT_EQ(RecentFileList[2], a);
  EXPECT_EQ(FromQt(w->Opf[0]->text()), "1. " + c);
  EXPECT_TRUE(w->Opf[2]->isVisible());
  EXPECT_FALSE(w->Opf[3]->isVisible());
  EXPECT_TRUE(w->hmClear->isVisible());
  // Opening the active file again loads nothing.
  TypeAtStart("!");
  OpenByDialog({c});
  EXPECT_EQ(Text(), "!" + kText3);
  EXPECT_EQ(OpenFileCount, 3);
  // Cancelling the dialog changes nothing.
  TestUi().files.push_back(std::nullopt);
  w->Action("aOpen")->trigger();
  EXPECT_EQ(StrucRec.FileName, c);
}

TEST_F(EditorFiles, SwitchingKeepsCodePageViewCaretAndUndo) {
  const std::string a = WriteFile("a.txt", RecodeByTable(kText1, TabWinKoi)), b = WriteFile("b.txt", kText2);
  OpenByDialog({a});
  w->Action("aKOI8r")->trigger();
  TypeAtStart("Ж");
  StrucRec.CaretX = 3 * StrucRec.CharWidth;
  StrucRec.CaretY = StrucRec.RowHeight;
  OpenByDialog({b});
  EXPECT_EQ(StrucRec.CodePage, "KOI");  // the code page in force stays for the next file
  w->Action("aWIN1251")->trigger();
  w->Action("aHEX")->trigger();
  TypeAtStart("Z");

  Click(1);
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_TRUE(w->Action("aKOI8r")->isChecked());
  EXPECT_TRUE(w->Action("aTEX")->isChecked());
  EXPECT_EQ(StrucRec.CodePage, "KOI");
  EXPECT_EQ(StrucRec.ViewMode, 0);
  EXPECT_EQ(StrucRec.CaretX, 3 * StrucRec.CharWidth);
  EXPECT_EQ(StrucRec.CaretY, StrucRec.RowHeight);
  EXPECT_EQ(Text(), "Ж" + RecodeByTable(kText1, TabWinKoi));
  EXPECT_TRUE(Button(1)->isChecked());
  EXPECT_FALSE(Button(2)->isChecked());
  EXPECT_NE(FromQt(w->windowTitle()).find("a.txt"), std::string::npos);

  Click(2);
  EXPECT_TRUE(w->Action("aHEX")->isChecked());
  EXPECT_TRUE(w->Action("aWIN1251")->isChecked());
  EXPECT_EQ(StrucRec.ViewMode, 2);
  ASSERT_TRUE(UndoEdit(StrucRec));
  EXPECT_EQ(Text(), kText2);
  Click(1);
  ASSERT_TRUE(UndoEdit(StrucRec));
  EXPECT_EQ(Text(), RecodeByTable(kText1, TabWinKoi));
  EXPECT_FALSE(StrucRec.Modified);
  // A click on the active button leaves it down.
  Click(1);
  EXPECT_TRUE(Button(1)->isChecked());
  EXPECT_EQ(StrucRec.FileName, a);
}

TEST_F(EditorFiles, SaveAsKoi8WritesKoiBytesAndShowsTheFileInKoi) {
  const std::string a = WriteFile("a.txt", kText1);
  OpenByDialog({a});
  w->Action("aWTX")->trigger();
  TypeAtStart("Я");
  const std::string target = ProgramFile("a-koi.txt");
  TestUi().files.push_back(target);
  w->findChild<QAction*>(QStringLiteral("hmSaveAsKoi"))->trigger();
  EXPECT_EQ(Disk(target), RecodeByTable("Я" + kText1, TabWinKoi));
  EXPECT_EQ(Disk(a), kText1);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(target));
  EXPECT_TRUE(w->Action("aKOI8r")->isChecked());
  EXPECT_EQ(StrucRec.CodePage, "KOI");
  EXPECT_EQ(StrucRec.ViewMode, 1);
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_EQ(Text(), RecodeByTable("Я" + kText1, TabWinKoi));
  EXPECT_NE(FromQt(Button(1)->text()).find("a-koi.txt"), std::string::npos);
  EXPECT_EQ(OpenFileCount, 1);

  // Onto an existing file: "Нет" writes nothing. Onto its own name the file is written in the
  // item's code page without a question (former fault: nothing was written and nothing said).
  const std::string other = WriteFile("other.txt", "keep");
  TestUi().files.push_back(other);
  TestUi().answers.push_back(UiAnswer::No);
  w->hmSaveAsClick("hmSaveAsDos");
  EXPECT_EQ(Disk(other), "keep");
  ASSERT_FALSE(Asked().empty());
  EXPECT_NE(Asked().back().find("уже существует. Заменить его?"), std::string::npos);
  const size_t asked = Asked().size();
  TestUi().files.push_back(target);
  w->hmSaveAsClick("hmSaveAsWin");
  EXPECT_EQ(Disk(target), "Я" + kText1);
  EXPECT_EQ(Asked().size(), asked);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(target));
  EXPECT_EQ(StrucRec.CodePage, "WIN");
  EXPECT_EQ(Text(), "Я" + kText1);
}

// "Сохранить как" another code page writes the characters of the text (box drawing too, where the
// target holds them); characters the target lacks are named and counted before anything is
// written: "Нет" writes nothing, "Да" writes them as "?".
TEST_F(EditorFiles, SaveAsAnotherCodePageNamesTheCharactersItLacksFirst) {
  const std::string signs = WriteFile("signs.txt", "«Є»— и «Є»\r\n");
  OpenByDialog({signs});
  const std::string koi = ProgramFile("signs-koi.txt");
  TestUi().files.push_back(koi);
  TestUi().answers.push_back(UiAnswer::No);
  w->hmSaveAsClick("hmSaveAsKoi");
  EXPECT_FALSE(fs::exists(ToFsPath(koi)));
  EXPECT_EQ(StrucRec.FileName, signs);
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0], "Знаков, которых нет в кодировке KOI8-R: 7\r\n« Є » —\r\nОни будут записаны как \"?\". Записать файл?");
  TestUi().files.push_back(koi);
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmSaveAsClick("hmSaveAsKoi");
  EXPECT_EQ(Disk(koi), "???? \xC9 ???\r\n");
  EXPECT_EQ(StrucRec.CodePage, "KOI");

  // A KOI8-R file of box drawing: 866 holds all of it but "≈", Windows-1251 none of the frame.
  const std::string frameUtf8 = reinterpret_cast<const char*>(u8"┌─┐ ░ Ёж\r\n└─┘ ≈\r\n");
  const std::string frame = WriteFile("frame.txt", Iconv(frameUtf8, "UTF-8", "KOI8-R"));
  const struct {
    const char* variant;
    const char* name;
    const char* encoder;  // iconv's name of the target
    std::string asked;
    const char8_t* written;
  } targets[] = {
      {"hmSaveAsDos", "frame-dos.txt", "CP866", "Знаков, которых нет в кодировке DOS: 1\r\nU+2248", u8"┌─┐ ░ Ёж\r\n└─┘ ?\r\n"},
      {"hmSaveAsWin", "frame-win.txt", "CP1251",
       "Знаков, которых нет в кодировке Win1251: 8\r\nU+250C U+2500 U+2510 U+2591 U+2514 U+2518 U+2248",
       u8"??? ? Ёж\r\n??? ?\r\n"},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.variant);
    OpenByDialog({frame});
    w->Action("aKOI8r")->trigger();
    TestUi().Clear();
    const std::string target = ProgramFile(t.name);
    TestUi().files.push_back(target);
    TestUi().answers.push_back(UiAnswer::Yes);
    w->hmSaveAsClick(t.variant);
    EXPECT_EQ(Asked(), std::vector<std::string>{t.asked + "\r\nОни будут записаны как \"?\". Записать файл?"});
    const std::string written = reinterpret_cast<const char*>(t.written);
    EXPECT_EQ(Iconv(Disk(target), t.encoder, "UTF-8"), written);
  }
}

TEST_F(EditorFiles, CloseWithCancelNoAndYes) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2), c = WriteFile("c.txt", kText3);
  OpenByDialog({a, b, c});
  for (int n : {1, 2, 3}) {
    Click(n);
    TypeAtStart(std::to_string(n));
  }
  // Cancel keeps the file open and modified.
  TestUi().answers.push_back(UiAnswer::Cancel);
  w->findChild<QAction*>(QStringLiteral("hmClse"))->trigger();
  EXPECT_EQ(OpenFileCount, 3);
  EXPECT_EQ(StrucRec.FileName, c);
  EXPECT_TRUE(StrucRec.Modified);
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0], "Файл " + ShortenPath(c, 30) + " был изменен.\r\nЗаписать изменения в файл?");
  // No closes it unsaved; the last visible window (b) becomes active.
  TestUi().answers.push_back(UiAnswer::No);
  w->hmClseClick();
  EXPECT_EQ(Disk(c), kText3);
  EXPECT_EQ(OpenFileCount, 2);
  EXPECT_FALSE(Button(3)->isVisible());
  EXPECT_EQ(StrucRec.FileName, b);
  EXPECT_EQ(Text(), "2" + kText2);
  // Yes saves it.
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmClseClick();
  EXPECT_EQ(Disk(b), "2" + kText2);
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_EQ(OpenFileCount, 1);
  // Closing the last file leaves the window without a file.
  TestUi().answers.push_back(UiAnswer::No);
  w->hmClseClick();
  EXPECT_EQ(OpenFileCount, 0);
  EXPECT_EQ(StrucRec.FileName, "");
  EXPECT_EQ(FromQt(w->windowTitle()), "Korvix - редактор файлов");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Disk(a), kText1);
}

// Without a file there is nothing to take back or make again: the Edit menu's "Отменить
// редакцию" and "Вернуть редакцию" are greyed in the editor as it opens, and again once its last
// file is closed after edits that had them on.
TEST_F(EditorFiles, TheEditorWithoutAFileOffersNoUndoOrRedo) {
  const auto history = [&] {
    return std::string(w->Action("aRet1")->isEnabled() ? "1" : "0") + (w->Action("aRet2")->isEnabled() ? "1" : "0");
  };
  EXPECT_EQ(history(), "00");
  OpenByDialog({WriteFile("a.txt", kText1)});
  QTest::keyClick(w->pbInfo, Qt::Key_End);
  TypeText(w->pbInfo, "!");
  QTest::keyClick(w->pbInfo, Qt::Key_Home);
  TypeText(w->pbInfo, "?");
  w->Action("aRet1")->trigger();
  ASSERT_EQ(Text(), "Первый файл!\r\nвторая строка\r\n");
  EXPECT_EQ(history(), "11");
  TestUi().answers.push_back(UiAnswer::No);
  w->hmClseClick();
  ASSERT_EQ(OpenFileCount, 0);
  EXPECT_EQ(history(), "00");
}

// The whole road: three files opened at once, edited and switched, one saved as KOI8-R, one
// closed with Yes, the editor closed with "Все": the files are byte-exact on disk and the
// settings hold the recent list.
TEST_F(EditorFiles, ThreeFilesEditedSavedAndTheEditorClosedWithAll) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2), c = WriteFile("c.txt", kText3);
  OpenByDialog({a, b, c});
  TypeAtStart("C");
  Click(1);
  TypeAtStart("A");
  Click(2);
  TypeAtStart("B");
  Click(1);
  const std::string koi = ProgramFile("a.koi");
  TestUi().files.push_back(koi);
  w->hmSaveAsClick("hmSaveAsKoi");
  EXPECT_EQ(Disk(koi), RecodeByTable("A" + kText1, TabWinKoi));
  Click(3);
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmClseClick();
  EXPECT_EQ(Disk(c), "C" + kText3);
  Click(1);
  TypeAtStart("K");  // a KOI8-R file: the byte as it stands
  // The window's own close: the first question answered "Все" saves every file left.
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::All);
  w->close();
  EXPECT_TRUE(w->Released());
  EXPECT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Disk(b), "B" + kText2);
  EXPECT_EQ(Disk(koi), "K" + RecodeByTable("A" + kText1, TabWinKoi));
  EXPECT_EQ(Disk(a), kText1);
  EXPECT_EQ(Disk(c), "C" + kText3);
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("ShowFile2", "Opf1", ""), c);
  EXPECT_EQ(ini.ReadString("ShowFile2", "Opf2", ""), b);
  EXPECT_EQ(ini.ReadString("ShowFile2", "Opf3", ""), a);
  EXPECT_EQ(FileWinList.size(), 0u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = nullptr;
}

TEST_F(EditorFiles, StyledTextIsAskedAboutAndEscStopsClosingAll) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2);
  OpenByDialog({a, b});
  TypeAtStart("s");
  StrucRec.HasStyles = true;
  TestUi().answers.push_back(UiAnswer::No);
  w->aSaveExecute();
  EXPECT_EQ(Asked().back(), "При такой записи стилевое оформление будет утеряно\r\n"
                            "(используйте формат-ресурс или форматы HTM и RTF).\r\nПродолжить?");
  EXPECT_EQ(Disk(b), kText2);
  // Closing a styled file: Cancel keeps it, Yes saves it without the styles.
  TestUi().answers.push_back(UiAnswer::Cancel);
  w->hmClseClick();
  EXPECT_EQ(Asked().back(), "Файл " + ShortenPath(b, 30) + "\r\nбыл оформлен стилями. Записать изменения в файл?");
  EXPECT_EQ(OpenFileCount, 2);
  TestUi().answers.insert(TestUi().answers.end(), {UiAnswer::Yes, UiAnswer::Yes});
  w->hmClseClick();
  EXPECT_EQ(Disk(b), "s" + kText2);
  EXPECT_EQ(OpenFileCount, 1);

  // Esc while "Закрыть всё" runs asks whether to close the window; No keeps the files.
  TypeAtStart("e");
  QTimer::singleShot(0, [] { EscPressed = true; });
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::No);
  w->hmClsAllClick();
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0], "Esc при закрытии файлов в Редакторе.\r\nЗакрыть окно Peдактора?");
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_FALSE(w->Released());
}

TEST_F(EditorFiles, ClosingTheWindowWithCancelKeepsItAndTheEdits) {
  const std::string a = WriteFile("a.txt", kText1);
  OpenByDialog({a});
  TypeAtStart("x");
  TestUi().answers.push_back(UiAnswer::Cancel);
  w->close();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->Released());
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(Text(), "x" + kText1);
  EXPECT_EQ(Disk(a), kText1);
}

// "Назад" and "Вперед" belong to the file's history: a freshly loaded file has none, but a load
// that fails gives back the previous file with its history, and a changed window opened again is
// shown as it stands, its history with it.
TEST_F(EditorFiles, OpeningKeepsTheHistoryButtonsOfAFileThatStays) {
  const std::string a = WriteFile("a.txt", kText1);
  OpenByDialog({a});
  QTest::keyClick(w->pbInfo, Qt::Key_Delete);                    // "П" goes
  QTest::keyClick(w->pbInfo, Qt::Key_Down);
  QTest::keyClick(w->pbInfo, Qt::Key_Y, Qt::ControlModifier);    // the second line goes
  w->Action("aRet1")->trigger();                                 // and comes back
  const std::string edited = kText1.substr(1);
  ASSERT_EQ(Text(), edited);
  const auto bothOn = [this] { return w->Action("aRet1")->isEnabled() && w->Action("aRet2")->isEnabled(); };
  ASSERT_TRUE(bothOn());

  EXPECT_FALSE(OpenNamed(ProgramFile("missing.txt"), 210));
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_TRUE(bothOn()) << "after a failed load";

  const std::string b = WriteFile("b.txt", kText2);
  OpenByDialog({b});
  EXPECT_FALSE(w->Action("aRet1")->isEnabled());
  EXPECT_FALSE(w->Action("aRet2")->isEnabled());
  OpenByDialog({a});
  EXPECT_EQ(Text(), edited);
  EXPECT_TRUE(bothOn()) << "the changed window opened again";
  w->Action("aRet1")->trigger();
  EXPECT_EQ(Text(), kText1);
}

TEST_F(EditorFiles, OneFileTwoWaysOneWindowLetterCaseTwo) {
  const std::string file = WriteFile("Name.txt", "name\r\n");
  fs::create_symlink(ToFsPath(file), ToFsPath(ProgramFile("link.txt")));
  OpenByDialog({file});
  OpenByDialog({ProgramFile("link.txt")});
  OpenByDialog({ProgramDir() + "./Name.txt"});
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(FileWinList.size(), 1u);
  const std::string lower = WriteFile("name.txt", "other\r\n");
  OpenByDialog({lower});
  EXPECT_EQ(OpenFileCount, 2);
  EXPECT_EQ(Text(), "other\r\n");
}

TEST_F(EditorFiles, AFailedLoadGivesBackThePreviousFile) {
  const std::string a = WriteFile("a.txt", kText1);
  OpenByDialog({a});
  TypeAtStart("q");
  EXPECT_FALSE(OpenNamed(ProgramFile("missing.txt"), 210));
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("Не удалось создать структуру"), std::string::npos);
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_EQ(Text(), "q" + kText1);
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(FileWinList.size(), 1u);
  EXPECT_TRUE(Button(1)->isChecked());
  // The further files of a dialog are not opened after a failure.
  const std::string b = WriteFile("b.txt", kText2);
  OpenByDialog({ProgramFile("missing2.txt"), b});
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_EQ(FileWinList.size(), 1u);
  // An empty name of a named request.
  EXPECT_FALSE(OpenNamed("", 210));
  EXPECT_EQ(Messages().back(), "Не задан исходный файл");
}

TEST_F(EditorFiles, AFailedSaveOnClosingKeepsTheEditsOrSavesUnderTheNameGiven) {
  // A file another program rewrote while it was open: its text stays whole (a small file is
  // kept whole by the editor), and the save asks before it writes over the file, saying what
  // changed; "Отмена", the default, writes nothing, and on closing keeps the file open with its
  // edits. No advice drops the typed text.
  const std::string changed = WriteFile("changed.txt", kText2);
  OpenByDialog({changed});
  TypeAtStart("mine ");
  WriteFile("changed.txt", "theirs\r\n");
  TestUi().Clear();
  w->aSaveExecute();
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(Disk(changed), "theirs\r\n");
  EXPECT_EQ(Text(), "mine " + kText2);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked().back(), "Файл " + ShortenPath(changed, 50) +
                                "\r\nукорочен другой программой: было байт 13, стало 8.\r\n"
                                "Записать поверх него текст, который в редакторе?\r\n"
                                "Нынешний файл будет перенесен в корзину.\r\nНет - сохранить текст под другим именем.");
  {
    ModalDriver modal;
    TestUi().answers.push_back(UiAnswer::Yes);
    TestUi().answers.push_back(UiAnswer::Cancel);
    w->hmClseClick();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_TRUE(TestUi().Texts("input").empty());
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(Text(), "mine " + kText2);
  EXPECT_EQ(Disk(changed), "theirs\r\n");

  // A request file (".tmp") is refused by "Сохранить"; the short name given is saved to in its
  // folder and the file closes.
  const std::string tmp = WriteFile("req.tmp", "req\r\n");
  OpenByDialog({tmp});
  TypeAtStart("+");
  {
    ModalDriver modal;
    Answer("rescued.txt");
    TestUi().answers.push_back(UiAnswer::Yes);
    w->hmClseClick();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_EQ(Disk(ProgramFile("rescued.txt")), "+req\r\n");
  EXPECT_EQ(Disk(tmp), "req\r\n");
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(StrucRec.FileName, changed);
}

// The close question stores the active file's state in its window before it asks about the
// edits, while the text stays where the save reads it: Cancel leaves the window's state saying
// what the file was (modified, its caret, its view), Yes saves the whole text.
TEST_F(EditorFiles, TheCloseQuestionStoresTheFileStateAndSavesTheWholeText) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText3);
  OpenByDialog({a, b});
  TypeAtStart("x");
  w->aWTXExecute();
  StrucRec.CaretY = StrucRec.RowHeight;
  StrucRec.CaretX = 3 * StrucRec.CharWidth;
  const int active = FindFileWindow("");
  ASSERT_GE(active, 0);
  const Tldfile& state = FileWinList[static_cast<size_t>(active)]->State;
  TestUi().answers.push_back(UiAnswer::Cancel);
  w->hmClseClick();
  EXPECT_EQ(FindFileWindow(""), active);
  EXPECT_TRUE(state.Modified);
  EXPECT_EQ(state.ViewMode, 1);
  EXPECT_EQ(state.Checks.View, 1);
  EXPECT_EQ(state.CaretY, StrucRec.RowHeight);
  EXPECT_EQ(state.CaretX, 3 * StrucRec.CharWidth);
  EXPECT_EQ(state.LineCount, 2);
  // The text stayed with the file, which is still shown and modified.
  EXPECT_EQ(Text(), "x" + kText3);
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_EQ(OpenFileCount, 2);
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmClseClick();
  EXPECT_EQ(Disk(b), "x" + kText3);
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_EQ(Text(), kText1);
}

// After a failed save the name asked for is where the text goes, for a styled file as for a
// modified one; a name of another existing file replaces it only on Yes (No asks the name
// again), and cancelling the name keeps the file open with its edits.
TEST_F(EditorFiles, TheNameAskedAfterAFailedSaveNeverLetsTheEditsGo) {
  struct Case {
    const char* what;
    bool styled;
  };
  for (const Case& c : {Case{"modified", false}, Case{"styled", true}}) {
    SCOPED_TRACE(c.what);
    // A request file (".tmp") is refused by the save; "other.txt" is another user file.
    const std::string tmp = WriteFile("req.tmp", "req\r\n"), other = WriteFile("other.txt", "other\r\n");
    fs::remove(ToFsPath(ProgramFile("saved.txt")));
    OpenByDialog({tmp});
    TypeAtStart("+");
    StrucRec.HasStyles = c.styled;
    // The first question, then (styled) "Продолжить процесс сохранения?".
    const auto startClose = [&] {
      TestUi().Clear();
      TestUi().answers.push_back(UiAnswer::Yes);
      if (c.styled) TestUi().answers.push_back(UiAnswer::Yes);
    };
    // Another file's name, not replaced; then the name cancelled: the file stays with its edits.
    startClose();
    TestUi().answers.push_back(UiAnswer::No);
    {
      ModalDriver modal;
      Answer("other.txt");
      Cancel();
      w->hmClseClick();
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    EXPECT_EQ(Asked().back(), "Файл " + ShortenPath(other, 50) + "\r\nуже существует. Заменить его?");
    EXPECT_EQ(Disk(other), "other\r\n");
    EXPECT_EQ(Disk(tmp), "req\r\n");
    EXPECT_EQ(OpenFileCount, 1);
    EXPECT_EQ(StrucRec.FileName, tmp);
    EXPECT_EQ(Text(), "+req\r\n");
    EXPECT_TRUE(StrucRec.Modified);
    // A new name: the text is saved there and the file closes.
    startClose();
    if (c.styled) TestUi().answers.push_back(UiAnswer::Yes);  // the styles are let go
    {
      ModalDriver modal;
      Answer("saved.txt");
      w->hmClseClick();
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    EXPECT_EQ(Disk(ProgramFile("saved.txt")), "+req\r\n");
    EXPECT_EQ(Disk(tmp), "req\r\n");
    EXPECT_EQ(Disk(other), "other\r\n");
    EXPECT_EQ(OpenFileCount, 0);
  }
}

TEST_F(EditorFiles, AReadOnlyFileRefusesSaveButSaveAsWorks) {
  const std::string a = WriteFile("ro.txt", kText1);
  // Root writes any file that lacks the write permission; an immutable one it does not.
  const bool root = ::geteuid() == 0;
  const std::string quoted = "'" + Cp1251ToUtf8(a) + "'";
  struct Mutable {
    std::string file;
    ~Mutable() {
      if (!file.empty()) (void)std::system(("chattr -i " + file).c_str());
    }
  } restore;
  if (root) {
    if (std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no read-only file for root here";
    restore.file = quoted;
  } else {
    fs::permissions(ToFsPath(a), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  OpenByDialog({a});
  TypeAtStart("w");
  TestUi().Clear();
  w->aSaveExecute();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Не удалось сохранить файл\r\n" + a + "\r\nНет прав на запись"});
  EXPECT_TRUE(StrucRec.Modified);
  TestUi().files.push_back(ProgramFile("rw.txt"));
  w->hmSaveAsClick("hmSaveAs");
  EXPECT_EQ(Disk(ProgramFile("rw.txt")), "w" + kText1);
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_EQ(Disk(a), kText1);
}

TEST_F(EditorFiles, TemporaryFilesAreRefusedAndTheContextTableGoesBackToThePageBlock) {
  const std::string tmp = WriteFile("x.tmp.txt", "t\r\n");
  OpenByDialog({tmp});
  TypeAtStart("1");
  w->aSaveExecute();
  EXPECT_EQ(Messages().back(), "Временный файл *.tmp может быть сохранен\r\nтолько через подменю \"Блок-редактор\"");
  EXPECT_EQ(Disk(tmp), "t\r\n");
  const std::string upper = WriteFile("X.TMP", "u\r\n");
  OpenByDialog({upper});
  TypeAtStart("2");
  w->aSaveExecute();
  EXPECT_EQ(Disk(upper), "2u\r\n");

  // The exchange file of the context table: saved, read back into the task window's grid.
  TFormShowTask* task = GetFormShowTask();
  task->show();
  const ContextTable table = ContextTable::OneRow("искомое", "замена");
  ASSERT_TRUE(SaveContextTable(table, ProgramFile("_tmp.txt"), true).Ok());
  ASSERT_TRUE(OpenNamed(ProgramFile("_tmp.txt"), 802));
  EXPECT_TRUE(w->Action("aSave")->isEnabled());
  EXPECT_EQ(RecentFileList[0], upper);  // 802 is not recorded
  std::string bytes = Text();
  const size_t at = bytes.find("искомое");
  ASSERT_NE(at, std::string::npos);
  ChangeText(StrucRec, static_cast<TPos>(at), 7, "найти");
  w->aSaveExecute();
  EXPECT_EQ(task->Table().GridRow(1).Search, "найти");
  EXPECT_EQ(Messages().back(), "Файл записан только в таблицу контекстов,\r\nно не сохранен в файле запроса");
  // Closing it modified asks the table question.
  ChangeText(StrucRec, 0, 0, "x");
  TestUi().answers.push_back(UiAnswer::No);
  w->hmClseClick();
  EXPECT_EQ(Asked().back(), "Файл с таблицей контекстов был изменен.\r\nЗаписать изменения в таблицу?");
  delete task;
}

TEST_F(EditorFiles, ViewRequestsAndTheRecentList) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2);
  ASSERT_TRUE(OpenNamed(a, 801));
  EXPECT_FALSE(w->Action("aSave")->isEnabled());
  EXPECT_EQ(RecentFileList[0], "");
  EXPECT_EQ(OpenFileCount, 1);
  ASSERT_TRUE(OpenNamed(b, 210));
  EXPECT_TRUE(w->Action("aSave")->isEnabled());
  EXPECT_EQ(RecentFileList[0], b);
  // Closing b goes back to a, shown without the commands again; with a closed too they are all
  // back, and a recent item opens its file; a missing file leaves the list.
  w->hmClseClick();
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_FALSE(w->Action("aSave")->isEnabled());
  EXPECT_FALSE(w->Opf[0]->isEnabled());
  w->hmClseClick();
  EXPECT_TRUE(w->Action("aSave")->isEnabled());
  w->Opf[0]->trigger();
  EXPECT_EQ(StrucRec.FileName, b);
  const std::string gone = WriteFile("gone.txt", "g");
  ASSERT_TRUE(OpenNamed(gone, 210));
  fs::remove(ToFsPath(gone));
  w->RefreshRecentFilesMenu();
  EXPECT_EQ(FromQt(w->Opf[0]->text()), "1. " + b);
  EXPECT_FALSE(w->Opf[1]->isVisible());
  w->hmClearClick();
  EXPECT_FALSE(w->Opf[0]->isVisible());
  EXPECT_FALSE(w->hmClear->isVisible());
  EXPECT_EQ(TIniFile(ProgramFile("Korvix.ini")).ReadString("ShowFile2", "Opf1", "?"), "");
  // Code 5 (a fragment for a comparison) gets no window.
  const size_t windows = FileWinList.size();
  ASSERT_TRUE(OpenNamed(a, 5));
  EXPECT_EQ(FileWinList.size(), windows);
  EXPECT_EQ(w->PanelText(4), "Скопируйте фрагмент в буфер, возврат - Esc");
  EXPECT_FALSE(w->Action("aSave")->isEnabled());
  const std::string empty = WriteFile("empty.txt", "");
  ASSERT_TRUE(OpenNamed(empty, 5));
  EXPECT_EQ(w->PanelText(4), "Файл " + ShortenPath(empty, 30) + " пустой (0бт)");
}

TEST_F(EditorFiles, ReloadReadsTheFileAgainAndAClosedWindowComesBack) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2);
  OpenByDialog({a, b});
  WriteFile("b.txt", "changed\r\n");
  w->hmReldClick();
  EXPECT_EQ(Text(), "changed\r\n");
  EXPECT_EQ(OpenFileCount, 2);
  Click(1);
  w->hmClseClick();
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_FALSE(Button(1)->isVisible());
  EXPECT_EQ(Button(2)->x(), 2);
  OpenByDialog({a});
  EXPECT_EQ(OpenFileCount, 2);
  EXPECT_EQ(FileWinList.size(), 2u);
  EXPECT_TRUE(Button(1)->isVisible());
  EXPECT_EQ(Button(1)->x(), 2);
  EXPECT_EQ(Button(2)->x(), 100);
  EXPECT_TRUE(Button(1)->isChecked());
  // A window open with edits is shown as it stands, not read again.
  TypeAtStart("E");
  Click(2);
  OpenByDialog({a});
  EXPECT_EQ(Text(), "E" + kText1);
}

TEST_F(EditorFiles, RenameOntoAnOpenFileAndRenameOfAModifiedFile) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2);
  OpenByDialog({b, a});
  TypeAtStart("R");
  {
    ModalDriver modal;
    Answer("b.txt");
    TestUi().answers.push_back(UiAnswer::Yes);  // replace b.txt
    w->findChild<QAction*>(QStringLiteral("hmReName"))->trigger();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_EQ(TestUi().Texts("input").back(), "Задайте краткое имя для переименованного файла");
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(Disk(b), "R" + kText1);
  EXPECT_EQ(StrucRec.FileName, b);
  EXPECT_EQ(Text(), "R" + kText1);
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(w->PanelText(4), "Файл переименован в b.txt");
  EXPECT_EQ(RecentFileList[0], b);
  // A name that is a folder is refused, and nothing changes.
  fs::create_directory(ToFsPath(ProgramFile("dir")));
  {
    ModalDriver modal;
    Answer("dir");
    w->hmReNameClick();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_EQ(Messages().back(), "Не удалось переименовать файл\r\n" + b);
  EXPECT_EQ(Disk(b), "R" + kText1);
}

// "Сохранить как" onto a file open in another window with changes not saved (by its name, or by a
// link to it): the question names that window and says where its changes go. "Нет" leaves all as
// it was; "Да" keeps those changes in a recovery file beside the file, tells the user where, and
// only then the file is replaced and its window goes.
TEST_F(EditorFiles, SaveAsOntoAFileOpenWithChangesKeepsThemAndSaysWhere) {
  const std::string f = WriteFile("f.txt", kText1), g = WriteFile("g.txt", kText2);
  const std::string link = ProgramFile("s.txt");
  fs::create_symlink(ToFsPath(f), ToFsPath(link));
  OpenByDialog({f, g});
  Click(1);
  TypeAtStart("F");
  Click(2);
  TypeAtStart("G");
  for (const std::string& onto : {f, link}) {
    SCOPED_TRACE(onto);
    TestUi().files.push_back(onto);
    TestUi().answers.push_back(UiAnswer::No);
    w->hmSaveAsClick("hmSaveAs");
    ASSERT_FALSE(Asked().empty());
    EXPECT_NE(Asked().back().find("уже существует и открыт в Редакторе"), std::string::npos) << Asked().back();
    EXPECT_NE(Asked().back().find("будут сохранены в файле восстановления"), std::string::npos) << Asked().back();
    EXPECT_EQ(Disk(f), kText1);
    EXPECT_EQ(OpenFileCount, 2);
    EXPECT_EQ(StrucRec.FileName, g);
  }
  // "Да" onto the link: the changes of f.txt beside it, then f.txt written through the link.
  TestUi().files.push_back(link);
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmSaveAsClick("hmSaveAs");
  const std::string kept = ProgramFile("f.recovered.txt");
  EXPECT_EQ(Disk(kept), "F" + kText1);
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find(kept), std::string::npos) << Messages().back();
  EXPECT_EQ(Disk(f), "G" + kText2);
  EXPECT_TRUE(fs::is_symlink(ToFsPath(link)));
  EXPECT_EQ(Disk(g), kText2);
  EXPECT_EQ(StrucRec.FileName, f);
  EXPECT_EQ(Text(), "G" + kText2);
  EXPECT_EQ(OpenFileCount, 1);
}

// "Переименовать" onto the name of a file open in another window with changes not saved: asked as
// "Сохранить как" asks, and those changes kept beside it before it is replaced. A rename onto a
// link to the file itself is that file's rename: no file is replaced, and its changes go with it.
TEST_F(EditorFiles, RenameOntoAFileOpenWithChangesOrOntoALinkToItselfLosesNoChange) {
  const std::string f = WriteFile("f.txt", kText1), g = WriteFile("g.txt", kText2);
  OpenByDialog({f, g});
  Click(1);
  TypeAtStart("F");
  Click(2);
  TypeAtStart("G");
  {
    ModalDriver modal;
    Answer("f.txt");
    TestUi().answers.push_back(UiAnswer::Yes);
    w->findChild<QAction*>(QStringLiteral("hmReName"))->trigger();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  ASSERT_FALSE(Asked().empty());
  EXPECT_NE(Asked().back().find("уже существует и открыт в Редакторе"), std::string::npos) << Asked().back();
  EXPECT_EQ(Disk(ProgramFile("f.recovered.txt")), "F" + kText1);
  EXPECT_EQ(Disk(f), "G" + kText2);
  EXPECT_FALSE(FileExists(g));
  EXPECT_EQ(StrucRec.FileName, f);
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(w->PanelText(4), "Файл переименован в f.txt");

  // The file typed into again, renamed onto a link to itself.
  const std::string link = ProgramFile("s.txt");
  fs::create_symlink(ToFsPath(f), ToFsPath(link));
  TypeAtStart("S");
  const size_t asked = Asked().size();
  {
    ModalDriver modal;
    Answer("s.txt");
    w->findChild<QAction*>(QStringLiteral("hmReName"))->trigger();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_EQ(Asked().size(), asked) << Asked().back();
  EXPECT_EQ(w->PanelText(4), "Файл переименован в s.txt");
  EXPECT_FALSE(fs::is_symlink(ToFsPath(link)));
  EXPECT_EQ(Disk(link), "SG" + kText2);
  EXPECT_FALSE(FileExists(f));
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(link));
  EXPECT_EQ(Text(), "SG" + kText2);
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_EQ(OpenFileCount, 1);
}

TEST_F(EditorFiles, RenameOntoTheNameOfAClosedWindow) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2);
  OpenByDialog({b, a});
  Click(1);
  w->hmClseClick();
  EXPECT_EQ(StrucRec.FileName, a);
  {
    ModalDriver modal;
    Answer("b.txt");
    TestUi().answers.push_back(UiAnswer::Yes);
    w->hmReNameClick();
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_EQ(Disk(b), kText1);
  EXPECT_EQ(StrucRec.FileName, b);
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_FALSE(Button(1)->isVisible());
  EXPECT_TRUE(Button(2)->isChecked());
  // Opening b.txt now finds the active window.
  OpenByDialog({b});
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_FALSE(Button(1)->isVisible());
}

TEST_F(EditorFiles, TheReplacementRunReloadsFromItsCopyAndAFailureKeepsTheText) {
  const std::string a = WriteFile("a.txt", kText1);
  OpenByDialog({a});
  TypeAtStart("old ");
  const std::string copy = WriteFile("a.rewritten", "line one\r\nline two\r\n");
  ReloadAfterReplace = true;
  EXPECT_TRUE(OpenNamed(copy, 201));
  EXPECT_EQ(Text(), "line one\r\nline two\r\n");
  EXPECT_EQ(FileWinList.size(), 1u);
  EXPECT_EQ(w->PanelText(4), "");
  StrucRec.FileName = a;
  StrucRec.Modified = true;
  EXPECT_FALSE(OpenNamed(ProgramFile("no-copy"), 201));
  EXPECT_EQ(Messages().back(), "Файл " + ProgramFile("no-copy") + "\r\nне удалось отредактировать");
  EXPECT_EQ(Text(), "line one\r\nline two\r\n");
  ReloadAfterReplace = false;
}

TEST_F(EditorFiles, NewOverAnOpenFileAndDeletingSeveralFiles) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2), c = WriteFile("c.txt", kText3);
  OpenByDialog({a, b});
  TypeAtStart("b");
  // New with the name of the open, modified b: its window goes without a question.
  TestUi().files.push_back(b);
  TestUi().answers.push_back(UiAnswer::Yes);
  w->aNewExecute();
  EXPECT_EQ(Disk(b), "\r\n");
  EXPECT_EQ(StrucRec.FileName, b);
  EXPECT_EQ(Text(), "\r\n");
  EXPECT_EQ(OpenFileCount, 2);
  EXPECT_EQ(Asked().size(), 1u);

  // Deleting a, b and c: Yes, No, Yes.
  TestUi().files.push_back(a + "\n" + b + "\n" + c + "\n");
  TestUi().answers.insert(TestUi().answers.end(), {UiAnswer::Yes, UiAnswer::No, UiAnswer::Yes});
  w->hmDelClick();
  EXPECT_FALSE(FileExists(a));
  EXPECT_TRUE(FileExists(b));
  EXPECT_FALSE(FileExists(c));
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(StrucRec.FileName, b);
  EXPECT_EQ(w->PanelText(4), "Файл " + ShortenPath(c, 30) + " удален");
  // A file that cannot be deleted is reported and no success shown.
  TestUi().files.push_back(ProgramFile("nothing.txt"));
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmDelClick();
  EXPECT_NE(Messages().back().find("Не удалось удалить файл"), std::string::npos);
  EXPECT_EQ(w->PanelText(4).find("nothing"), std::string::npos);
}

TEST_F(EditorFiles, AComparisonParksTheActiveFileAndEscGivesItBack) {
  const std::string a = WriteFile("a.txt", kText1), b = WriteFile("b.txt", kText2);
  const std::string f1 = WriteFile("f1.txt", "cmp 1\r\n"), f2 = WriteFile("f2.txt", "cmp 2\r\n");
  OpenByDialog({a, b});
  TypeAtStart("P");
  StrucRec.CaretY = StrucRec.RowHeight;
  w->ParkActiveFile();
  EXPECT_FALSE(Button(1)->isVisible());
  EXPECT_FALSE(Button(2)->isVisible());
  EXPECT_EQ(OpenFileCount, 2);
  // The stand-in comparison loads its two files into the record.
  ASSERT_TRUE(OpenNamed(f1, 5));
  ASSERT_TRUE(OpenNamed(f2, 5));
  StrucRec.ViewMode = 3;
  EXPECT_EQ(FileWinList.size(), 2u);
  // Esc of the comparison.
  w->UnparkActiveFile();
  EXPECT_EQ(StrucRec.FileName, b);
  EXPECT_EQ(Text(), "P" + kText2);
  EXPECT_EQ(StrucRec.CaretY, StrucRec.RowHeight);
  EXPECT_EQ(StrucRec.ViewMode, 0);
  EXPECT_TRUE(StrucRec.Modified);
  // The edit made before the comparison can still be taken back.
  EXPECT_TRUE(w->Action("aRet1")->isEnabled());
  EXPECT_TRUE(Button(1)->isVisible());
  EXPECT_TRUE(Button(2)->isChecked());
  // Switching away and back keeps it modified, and closing asks about it.
  Click(1);
  Click(2);
  TestUi().answers.push_back(UiAnswer::Yes);
  w->hmClseClick();
  EXPECT_EQ(Disk(b), "P" + kText2);
}

TEST_F(EditorFiles, ClosingDuringAComparisonOrAPreviewOnlyLeavesIt) {
  const std::string a = WriteFile("a.txt", kText1), f1 = WriteFile("f1.txt", "cmp\r\n");
  OpenByDialog({a});
  int escapes = 0;
  CompareViewEscape = [&escapes](TFormShowFile2* editor) {
    ++escapes;
    editor->UnparkActiveFile();
    return true;
  };
  bool dialogUsed = true;
  CompareDialogExists = [&dialogUsed] { return dialogUsed; };
  // The stand-in comparison shows f1 with the active file parked; then the window is closed.
  const auto compareAndClose = [&] {
    w->ParkActiveFile();
    ASSERT_TRUE(OpenNamed(f1, 5));
    StrucRec.ViewMode = 3;
    w->close();
  };
  compareAndClose();
  EXPECT_EQ(escapes, 1);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_EQ(Text(), kText1);
  // Without the comparison dialog the close leaves the comparison and keeps the file.
  dialogUsed = false;
  compareAndClose();
  EXPECT_EQ(escapes, 2);
  EXPECT_FALSE(w->Released());
  EXPECT_EQ(OpenFileCount, 1);
  EXPECT_EQ(StrucRec.FileName, a);
  EXPECT_EQ(Text(), kText1);  // the kept file goes on showing its text
  // A print view: Esc only.
  int previewEscapes = 0;
  PreviewViewEscape = [&previewEscapes](TFormShowFile2*) {
    ++previewEscapes;
    StrucRec.ViewMode = 0;
  };
  StrucRec.ViewMode = 6;
  EXPECT_FALSE(w->FormCloseQuery(TFormShowFile2::CloseByWindow));
  EXPECT_EQ(previewEscapes, 1);
  EXPECT_EQ(OpenFileCount, 1);
  // Opening is refused while the preview is shown.
  StrucRec.ViewMode = 7;
  EXPECT_FALSE(OpenNamed(f1, 210));
  EXPECT_EQ(Messages().back(), "Вернитесь в окно редактора");
  StrucRec.ViewMode = 0;
  CompareViewEscape = nullptr;
  CompareDialogExists = nullptr;
  PreviewViewEscape = nullptr;
}

TEST_F(EditorFiles, TheReleaseAsksAboutTheProtocolAndDeletesOnlyTheWorkFiles) {
  for (const char* name : {"ququ", "_tmp.txt", "_tmp.htm", "query.tmp", "keep.txt"}) WriteFile(name, "w");
  const std::string user = WriteFile("user.tmp", "mine");
  fs::create_directory(ToFsPath(ProgramFile("sub")));
  const std::string nested = WriteFile("sub/_tmp.txt", "nested");
  WriteFile("_protoc.txt", "protocol line\r\n");
  ConfigMode = "ED";
  ProtocolCreated = true;
  AskSaveProtocol = true;
  // Cancel keeps the editor.
  TestUi().answers.push_back(UiAnswer::Cancel);
  w->close();
  EXPECT_FALSE(w->Released());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Asked().back(), "Был создан протокол работы.\r\nСохранить его перед выходом?");
  // Yes saves it where the user says.
  const std::string saved = ProgramFile("sub/prot.txt");
  TestUi().answers.push_back(UiAnswer::Yes);
  TestUi().files.push_back(saved);
  w->close();
  ASSERT_TRUE(w->Released());
  EXPECT_EQ(Disk(saved), "protocol line\r\n");
  for (const char* name : {"ququ", "_tmp.txt", "_tmp.htm"}) EXPECT_FALSE(FileExists(ProgramFile(name))) << name;
  // "*.tmp" goes only while the block-editor menu shows; files elsewhere stay.
  EXPECT_TRUE(FileExists(ProgramFile("query.tmp")));
  EXPECT_TRUE(FileExists(ProgramFile("keep.txt")));
  EXPECT_EQ(Disk(user), "mine");
  EXPECT_EQ(Disk(nested), "nested");
  EXPECT_TRUE(TIniFile(ProgramFile("Korvix.ini")).ReadSection("FileEdit").size() > 0);
  ProtocolCreated = false;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = nullptr;
}

TEST_F(EditorFiles, TheSettingsOfTheWindowAreReadOnShowAndWrittenOnRelease) {
  delete FormShowFile2;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteBool("ShowFile2", "Code0", false);
    ini.WriteBool("ShowFile2", "Code1", true);
    ini.WriteBool("ShowFile2", "Font1", false);
    ini.WriteBool("ShowFile2", "Font2", true);
    ini.WriteBool("ShowFile2", "StyleTag", false);
    ini.WriteBool("ShowFile2", "LangOrfRu", false);
    ini.WriteBool("ShowFile2", "LangOrfEn", true);
    ini.WriteString("ShowFile2", "PrintFontSize", "14");
    ini.WriteBool("FileEditOptions", "RefPar", true);
    ASSERT_TRUE(ini.UpdateFile());
  }
  w = EnsureFormShowFile2();
  w->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->Action("aKOI8r")->isChecked());
  EXPECT_TRUE(w->Action("aTEX")->isChecked());
  EXPECT_TRUE(w->hmFontMenu->actions().at(2)->isChecked());
  EXPECT_FALSE(w->hmClrTeg->isChecked());
  EXPECT_EQ(SpellLanguageId, 1033);
  EXPECT_EQ(PrintFontSize, 14);
  w->Action("aDOS")->trigger();
  w->hmClrTeg->setChecked(true);
  w->close();
  ASSERT_TRUE(w->Released());
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_FALSE(ini.ReadBool("ShowFile2", "Code1", true));
  EXPECT_TRUE(ini.ReadBool("ShowFile2", "Code2", false));
  EXPECT_TRUE(ini.ReadBool("ShowFile2", "Font2", false));
  EXPECT_TRUE(ini.ReadBool("ShowFile2", "StyleTag", false));
  EXPECT_TRUE(ini.ReadBool("ShowFile2", "LangOrfEn", false));
  EXPECT_FALSE(ini.ReadBool("FileEditOptions", "RefPar", true));
  SpellLanguageId = 1049;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = nullptr;
}

// The release writes the editor's settings, its tab stops and the hyphenation switch into
// "Korvix.ini" in one write: a settings file that cannot be written (here: past the file-size
// limit, as on a full disk) is reported once, with its reason, and the file stays as it was.
TEST_F(EditorFiles, TheReleaseWritesTheSettingsOnceAndAFailureIsReportedOnce) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("Padding", "Text", std::string(8 * 1024, 'x'));
    ASSERT_TRUE(ini.UpdateFile());
  }
  const std::string before = Disk(ProgramFile("Korvix.ini"));
  NoHyphenation = true;
  w->hmClrTeg->setChecked(!w->hmClrTeg->isChecked());
  {
    FileSizeLimit limit(4 * 1024);
    TestUi().Clear();
    w->close();
    ASSERT_TRUE(w->Released());
  }
  std::vector<std::string> settingsReports;
  for (const std::string& m : Messages())
    if (m.find("Korvix.ini") != std::string::npos) settingsReports.push_back(m);
  EXPECT_EQ(settingsReports,
            std::vector<std::string>{FileNotWrittenText(ProgramFile("Korvix.ini"), EFBIG)});
  EXPECT_EQ(Disk(ProgramFile("Korvix.ini")), before);
  NoHyphenation = false;
  // The next write goes through again.
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.EraseSection("Padding");
  EXPECT_TRUE(ini.UpdateFile());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w = nullptr;
}

// scripts/screenshot-editor-files runs this test on a virtual X display with KORVIX_SCREENSHOT
// naming a PNG file, which then receives a picture of the screen with several files open.
TEST_F(EditorFiles, ScreenPictureWithSeveralFiles) {
  std::vector<std::string> files;
  const char* names[] = {"Договор.txt", "readme.txt", "Отчет за квартал.txt", "notes.txt"};
  for (const char* n : names)
    files.push_back(WriteFile(n, std::string("Файл ") + n + "\r\nКоротко о нём: строка вторая.\r\nИ третья.\r\n"));
  OpenByDialog(files);
  Click(2);
  TypeAtStart("Правка: ");
  w->move(0, 0);
  w->Timer3Timer();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(OpenFileCount, 4);
  EXPECT_TRUE(Button(2)->isChecked());
  if (const char* shot = std::getenv("KORVIX_SCREENSHOT"); shot && *shot) {
    // KORVIX_SCREENSHOT_VIEW=hmFileMenu shows the File menu dropped down.
    if (const char* view = std::getenv("KORVIX_SCREENSHOT_VIEW"); view && std::string(view) == "hmFileMenu")
      w->hmFileMenu->popup(w->mapToGlobal(QPoint(4, 20)));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen && screen->grabWindow(0).save(QString::fromLocal8Bit(shot), "PNG"));
    w->hmFileMenu->close();
  }
}

}  // namespace

// A file deleted on disk by another program while it is open is still whole in the open file:
// "Сохранить" makes it anew after a question (and then saves as usual), "Сохранить как" writes
// it anywhere; the text is never lost.
TEST_F(EditorFiles, AFileDeletedOnDiskIsSavedAgain) {
  const std::string a = WriteFile("gone.txt", kText1);
  OpenByDialog({a});
  TypeAtStart("new ");
  fs::remove(ToFsPath(a));
  TestUi().Clear();
  TestUi().answers.push_back(UiAnswer::No);
  w->aSaveExecute();
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_NE(Asked()[0].find("удален с диска другой программой."), std::string::npos);
  EXPECT_TRUE(Messages().empty());  // declined: nothing failed
  EXPECT_TRUE(StrucRec.Modified);
  EXPECT_FALSE(FileExists(a));

  TestUi().answers.push_back(UiAnswer::Yes);
  w->aSaveExecute();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(StrucRec.Modified);
  EXPECT_EQ(Disk(a), "new " + kText1);
  // The text goes on from the file made anew: the next save asks nothing.
  TypeAtStart("2 ");
  TestUi().Clear();
  w->aSaveExecute();
  EXPECT_TRUE(Asked().empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Disk(a), "2 new " + kText1);

  // Deleted again: "Сохранить как" writes the whole text elsewhere without a question.
  TypeAtStart("3 ");
  fs::remove(ToFsPath(a));
  TestUi().Clear();
  const std::string b = ProgramFile("elsewhere.txt");
  TestUi().files.push_back(b);
  w->hmSaveAsClick("hmSaveAs");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Disk(b), "3 2 new " + kText1);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(b));
  EXPECT_FALSE(StrucRec.Modified);
}

// A write that fails (here: past the file-size limit) is reported once with its reason by
// "Сохранить", "Сохранить как" and "Переименовать"; the file, its name and its state stay.
TEST_F(EditorFiles, EveryFailedSaveSaysWhyOnceAndChangesNothing) {
  // A text larger than the limit; the program's own small files (the settings) stay below it.
  std::string big;
  while (big.size() < 64 * 1024) big += kText1;
  const std::string a = WriteFile("limited.txt", big);
  OpenByDialog({a});
  TypeAtStart("edited ");
  const std::string why = "Превышен допустимый размер файла";
  {
    FileSizeLimit limit(48 * 1024);
    TestUi().Clear();
    w->aSaveExecute();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Не удалось сохранить файл\r\n" + a + "\r\n" + why});
    EXPECT_EQ(Disk(a), big);
    EXPECT_TRUE(StrucRec.Modified);

    TestUi().Clear();
    const std::string b = ProgramFile("limited-as.txt");
    TestUi().files.push_back(b);
    w->hmSaveAsClick("hmSaveAsKoi");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Не удалось сохранить файл\r\n" + CanonicalFilePath(b) + "\r\n" + why});
    EXPECT_EQ(StrucRec.FileName, a);
    EXPECT_EQ(StrucRec.CodePage, "WIN");
    EXPECT_TRUE(StrucRec.Modified);

    TestUi().Clear();
    ModalDriver modal;
    Answer("renamed.txt");
    w->hmReNameClick();
    EXPECT_EQ(modal.Unexpected(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Не удалось сохранить файл\r\n" + a + "\r\n" + why});
    EXPECT_EQ(StrucRec.FileName, a);
    EXPECT_FALSE(FileExists(ProgramFile("renamed.txt")));
    EXPECT_TRUE(StrucRec.Modified);
  }
  // Nothing is left behind in the folder, and the text saves once it can.
  for (const auto& entry : fs::directory_iterator(ToFsPath(ProgramDir())))
    EXPECT_EQ(entry.path().filename().string().find(".korvix-save-"), std::string::npos) << entry.path();
  w->aSaveExecute();
  EXPECT_EQ(Disk(a), "edited " + big);
}

// Ctrl+T's copy of a format resource has a name of its own: the page block's context table,
// open in the editor through "_tmp.txt", stays as it was.
TEST_F(EditorFiles, TheFormatResourceCopyLeavesTheContextTableExchangeFileAlone) {
  const ContextTable table = ContextTable::OneRow("искомое", "замена");
  ASSERT_TRUE(SaveContextTable(table, ProgramFile("_tmp.txt"), true).Ok());
  const std::string exchange = Disk(ProgramFile("_tmp.txt"));
  ASSERT_TRUE(OpenNamed(ProgramFile("_tmp.txt"), 802));
  const std::string styled = WriteFile("styled.txt", "простой текст\r\n");
  OpenByDialog({styled});
  w->Action("hmShowFmtKorvix")->trigger();
  EXPECT_EQ(Disk(ProgramFile("_tmp.txt")), exchange);
  EXPECT_EQ(StrucRec.FileName, CanonicalFilePath(ProgramFile("_tmpfmt.txt")));
  EXPECT_EQ(Disk(ProgramFile("_tmpfmt.txt")), "простой текст\r\n");
}
