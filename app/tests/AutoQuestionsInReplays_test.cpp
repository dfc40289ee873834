// "Auto" over a UTF-8 file and a file whose code page cannot be told, on the context page and the
// case page, as the page block's window meets them: a script replayed from the script window
// asks what the page's own run asks and decides as it does (the question about the UTF-8 file,
// Esc on it leaving the file, the question whether to go on with the undecided file), and a
// recording of the run with its answers, replayed from the window and by "korvix ALL", takes the
// answers it recorded and asks nothing.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <filesystem>

#include "CommandLineReplay.h"
#include "PageRunsByHand.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/QtUiPort.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/ScriptWriter.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const char* const kUtf8Left = "~~Файл в кодировке UTF-8 оставлен без изменений: u.txt";
const char* const kUndecidedLeft = "~~Кодировка файла не определена, файл оставлен без изменений: und.txt";

bool Holds(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

class AutoQuestionsInReplays : public TPageBlockRunsTest {
 protected:
  std::string in, out, script;

  // The input tree: a Windows-1251 text, and with others the UTF-8 file "u.txt" and "und.txt",
  // whose one line holds "кот" in Windows-1251 and in KOI8-R.
  void WriteInput(bool others) {
    Put(in + "w.txt", "кот и мама около окна\r\n");
    if (!others) return;
    Put(in + "u.txt", reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу.\r\n"));
    Put(in + "und.txt", "кот " + RecodeByTable("кот", TabWinKoi) + "\r\n");
  }

  // Page 0 (quotes to ASCII, "кот" -> "пёс", saved as the query file a recording names) or page
  // 2 (to upper case) set up by hand over in into out, reading "Auto".
  void SetUpPage(int page) {
    const std::string base = root + "стр" + std::to_string(page) + "/";
    in = base + "вход/";
    out = base + "итог/";
    script = base + "сценарий.txt";
    fs::create_directories(ToFsPath(in));
    w->pcComplexEdit->setCurrentIndex(page);
    ModalDriver modal;
    SetUpPageByHand(w, page, in, out, modal);
    EXPECT_EQ(modal.Left(), 0u);
    ChooseItem(page == 0 ? w->cmbInpcode_0 : w->cmbInpcode_2, 3);  // Auto
    if (page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows = {{"1", "«", "\"", ""}, {"2", "»", "\"", ""}, {"3", "кот", "пёс", ""}};
      w->SetTaskTable(t);
      TypeOver(w->cmbQuery_0, base + "запрос.txt");
      TestUi().answers.push_back(UiAnswer::Yes);
      QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
      ASSERT_TRUE(fs::exists(ToFsPath(base + "запрос.txt")));
    } else {
      ChooseItem(w->cmbWork_2, CaseToUpper);
    }
  }

  // "Начать" with "Для всех файлов" at the first find, the questions taking the answers; recorded
  // into the script when record is set.
  void RunByHand(int page, const std::vector<UiAnswer>& answers, bool record) {
    fs::remove_all(ToFsPath(out));
    TestUi().Clear();
    if (record) {
      fs::remove(ToFsPath(script));  // each recording into a new script
      ASSERT_TRUE(BeginScriptRecording(script, false));
      TestUi().answers.push_back(UiAnswer::Yes);  // "Записать редакцию ... в сценарий?"
    }
    TestUi().answers.insert(TestUi().answers.end(), answers.begin(), answers.end());
    EXPECT_TRUE(BeginWithPresses(w, page, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); }));
    ScriptRecording = false;
  }

  // What a run asked (in order), wrote and said in its protocol.
  struct TRun {
    Lines asked;
    TTree out;
    Lines protocol;
  };
  TRun Replayed(const std::vector<UiAnswer>& answers) {
    fs::remove_all(ToFsPath(out));
    TestUi().Clear();
    TestUi().answers.assign(answers.begin(), answers.end());
    EXPECT_EQ(ReplayInScriptWindow(w, script, nullptr), 0);
    EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария закончено!"});
    return Taken();
  }
  TRun Taken() const { return {TestUi().Texts("ask"), ReadTree(out), Undated(Get(ProgramFile("_protoc.txt")))}; }
};

// A script recorded over a Windows-1251 text, replayed from the script window over a tree that
// now holds a UTF-8 file and a file whose code page cannot be told as well: it asks what "Начать"
// of the page asks there, in the same order, and with the same answers writes what the page's
// run writes (the UTF-8 file gone on with as Windows-1251, the undecided one left). The page's run
// recorded with those answers, replayed from the script window and by "korvix ALL" in a fresh
// program folder, takes the answers it recorded, asks nothing and writes the same.
TEST_F(AutoQuestionsInReplays, AReplayFromTheScriptWindowAsksWhatTheRunOfThePageAsks) {
  const std::vector<UiAnswer> answers = {UiAnswer::No, UiAnswer::Yes, UiAnswer::No};
  for (const int page : {0, 2}) {
    SCOPED_TRACE(page);
    SetUpPage(page);
    WriteInput(false);
    RunByHand(page, {}, true);
    ASSERT_FALSE(Get(script).empty());
    WriteInput(true);
    RunByHand(page, answers, false);
    const TRun byHand = Taken();
    ASSERT_EQ(byHand.asked.size(), 3u);
    EXPECT_EQ(byHand.asked[0], "Файл " + ShortenPath(in + "u.txt", 40) +
                                   " в кодировке UTF-8,\r\nа не WIN1251, KOI8R или DOS.\r\nОставить файл без изменений?");
    EXPECT_EQ(byHand.asked[2], "Кодировка файла " + ShortenPath(in + "und.txt", 40) +
                                   "\r\nне может быть определена однозначно.\r\nТекст читается почти одинаково в "
                                   "WIN1251 и в KOI8R.\r\nПродолжить процесс редактирования?");
    ASSERT_NE(byHand.out.count("u.txt"), 0u);
    EXPECT_EQ(byHand.out.count("und.txt"), 0u);
    EXPECT_TRUE(Holds(byHand.protocol, kUndecidedLeft));

    const TRun replayed = Replayed(answers);
    EXPECT_EQ(replayed.asked, byHand.asked);
    EXPECT_EQ(replayed.out, byHand.out);
    EXPECT_TRUE(Holds(replayed.protocol, kUndecidedLeft));

    // Recorded with its answers.
    RunByHand(page, answers, true);
    EXPECT_EQ(ReadTree(out), byHand.out);
    const TRun again = Replayed({});
    EXPECT_TRUE(again.asked.empty()) << again.asked.front();
    EXPECT_EQ(again.out, byHand.out);
    fs::remove_all(ToFsPath(out));
    QTemporaryDir home;
    Put(home.path().toStdString() + "/сценарий.txt", Get(script));
    const TCommandLineReplay r = RunCommandLineScript(home.path(), "сценарий.txt");
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(ReadTree(out), byHand.out) << Get(script);
  }
}

// Esc on the question about the UTF-8 file, in the desktop's own question box, during a replay
// from the script window leaves the file as it is, as it does in the page's own run: nothing more
// is asked about it, the protocol says so, and the replay ends as finished.
TEST_F(AutoQuestionsInReplays, EscOnTheUtf8QuestionOfAReplayFromTheScriptWindowLeavesTheFile) {
  for (const int page : {0, 2}) {
    SCOPED_TRACE(page);
    SetUpPage(page);
    WriteInput(false);
    RunByHand(page, {}, true);
    Put(in + "u.txt", reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу.\r\n"));
    fs::remove_all(ToFsPath(out));
    Lines shown;
    bool escAnswered = false;
    auto escape = [&](QWidget* box) {
      if (auto* m = qobject_cast<QMessageBox*>(box)) shown.push_back(FromQt(m->text()));
      // The key goes where the keyboard goes: to the box's focused button.
      QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
      escAnswered = !box->isVisible();
      // A box that takes no Esc is answered with its default.
      if (box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
    };
    auto enter = [&shown](QWidget* box) {
      if (auto* m = qobject_cast<QMessageBox*>(box)) shown.push_back(FromQt(m->text()));
      QTest::keyClick(box, Qt::Key_Return);
    };
    std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
    const int unanswered = ReplayInScriptWindow(w, script, nullptr, {escape, enter});
    SetUiPort(std::move(queued));
    EXPECT_EQ(unanswered, 0);
    EXPECT_TRUE(escAnswered) << "Esc did not answer the question";
    EXPECT_EQ(shown, (Lines{"Файл " + ShortenPath(in + "u.txt", 40) +
                                " в кодировке UTF-8,\r\nа не WIN1251, KOI8R или DOS.\r\nОставить файл без изменений?",
                            "Выполнение сценария закончено!"}));
    EXPECT_FALSE(fs::exists(ToFsPath(out + "u.txt")));
    EXPECT_TRUE(fs::exists(ToFsPath(out + "w.txt")));
    EXPECT_TRUE(Holds(Undated(Get(ProgramFile("_protoc.txt"))), kUtf8Left));
  }
}

// A replay from the script window over UTF-8 into which three no-break spaces of Windows-1251 came
// (lone A0 bytes among the sequences of its letters): the file is one whose code page cannot be
// told, not a Windows-1251 text; the replay asks whether to go on with it as the page's run asks,
// and "Нет" leaves it as it is with its protocol line, on the context page and the case page.
TEST_F(AutoQuestionsInReplays, AReplayFromTheScriptWindowLeavesUtf8DamagedInSeveralPlaces) {
  std::string damaged =
      reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу, где шёл дождь, и ждал хозяина.\r\n");
  for (size_t at = 0, k = 0; k < 3; ++k) damaged[at = damaged.find(' ', at + 9)] = '\xA0';
  for (const int page : {0, 2}) {
    SCOPED_TRACE(page);
    SetUpPage(page);
    WriteInput(false);
    RunByHand(page, {}, true);
    Put(in + "und.txt", damaged);
    const TRun replayed = Replayed({UiAnswer::No});
    EXPECT_EQ(replayed.asked, Lines{"Кодировка файла " + ShortenPath(in + "und.txt", 40) +
                                    "\r\nне может быть определена однозначно.\r\nТекст похож на UTF-8, но часть его "
                                    "байтов в UTF-8 не читается.\r\nПродолжить процесс редактирования?"});
    EXPECT_EQ(replayed.out.count("und.txt"), 0u);
    EXPECT_NE(replayed.out.count("w.txt"), 0u);
    EXPECT_TRUE(Holds(replayed.protocol, kUndecidedLeft));
    EXPECT_EQ(Get(in + "und.txt"), damaged);
  }
}

// The questions about a file whose code page "Auto" cannot tell, in the desktop's own question
// boxes, during a replay from the script window over damaged Russian UTF-8 (three no-break spaces
// of Windows-1251 among its letters). The first question says what the text looks like; its
// default, Enter, leaves the file, and the replay goes on with the next file. Esc on any of the
// three questions leaves the file as well and stops the run as Esc stops it: no later file is
// written, and the replay ends as stopped by Esc. Never is the file read in a code page the user
// did not choose.
TEST_F(AutoQuestionsInReplays, EnterAndEscOnTheCodePageQuestionsLeaveTheFile) {
  std::string damaged =
      reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу, где шёл дождь, и ждал хозяина.\r\n");
  for (size_t at = 0, k = 0; k < 3; ++k) damaged[at = damaged.find(' ', at + 9)] = '\xA0';
  // A key to the box's focused button, as the keyboard sends it; the box's text kept.
  Lines shown;
  auto key = [&shown](Qt::Key k) {
    return [&shown, k](QWidget* box) {
      if (auto* m = qobject_cast<QMessageBox*>(box)) shown.push_back(FromQt(m->text()));
      QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, k);
      // A box that takes no such key is answered with its default, and the test fails below.
      if (box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
    };
  };
  // A click on the box's button of that text.
  auto click = [&shown](const char* face) {
    return [&shown, face](QWidget* box) {
      auto* m = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(m, nullptr);
      shown.push_back(FromQt(m->text()));
      for (QAbstractButton* b : m->buttons())
        if (b->isVisible() && FromQt(b->text()) == face) return QTest::mouseClick(b, Qt::LeftButton);
      ADD_FAILURE() << "no button " << face;
      QTest::keyClick(box, Qt::Key_Return);
    };
  };
  const struct {
    const char* name;
    std::vector<ModalDriver::Action> answers;  // the questions' answers, then the replay's closing box
    bool stopped;
  } cases[] = {
      {"Enter", {key(Qt::Key_Return), key(Qt::Key_Return)}, false},
      {"Esc on the first", {key(Qt::Key_Escape), key(Qt::Key_Return)}, true},
      {"Esc on WIN1251", {click("Да"), key(Qt::Key_Escape), key(Qt::Key_Return)}, true},
      {"Esc on KOI8R", {click("Да"), click("Нет"), key(Qt::Key_Escape), key(Qt::Key_Return)}, true},
  };
  SetUpPage(0);
  WriteInput(false);
  RunByHand(0, {}, true);
  Put(in + "und.txt", damaged);
  const std::string und = ShortenPath(in + "und.txt", 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ToFsPath(out));
    shown.clear();
    std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
    const int unanswered = ReplayInScriptWindow(w, script, nullptr, c.answers);
    SetUiPort(std::move(queued));
    EXPECT_EQ(unanswered, 0);
    ASSERT_EQ(shown.size(), c.answers.size());
    EXPECT_EQ(shown[0], "Кодировка файла " + und +
                            "\r\nне может быть определена однозначно.\r\n"
                            "Текст похож на UTF-8, но часть его байтов в UTF-8 не читается.\r\n"
                            "Продолжить процесс редактирования?");
    for (size_t k = 1; k + 1 < shown.size(); ++k)
      EXPECT_EQ(shown[k].rfind("Установка кодировки файла " + und + " :\r\n", 0), 0u) << shown[k];
    EXPECT_EQ(shown.back(), c.stopped ? "Выполнение сценария прервано по Esc" : "Выполнение сценария закончено!");
    EXPECT_EQ(Get(in + "und.txt"), damaged);
    EXPECT_FALSE(fs::exists(ToFsPath(out + "und.txt")));
    EXPECT_EQ(fs::exists(ToFsPath(out + "w.txt")), !c.stopped);
    EXPECT_TRUE(Holds(Undated(Get(ProgramFile("_protoc.txt"))), kUndecidedLeft));
  }
}

}  // namespace
