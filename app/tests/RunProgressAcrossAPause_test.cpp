// What a paused run has finished stays finished, whatever comes between the pause and the
// continue, through the page-block window as the user drives it:
//
// - "Приостановить" pressed while "Для всех файлов" runs, at each moment the program lets the
//   window's events through during the step (between the lines, between the passes over a line,
//   and as a file's result is put in place), then "Продолжить" at the paused position and "Для
//   всех файлов" again: the files edited in place, their backups and the end box are those of the
//   run without the pause, no file is edited twice, and nothing says a file changed after the
//   pause. Contexts with a copy of each changed file in a working folder, contexts without any
//   copy, and a conversion from Windows-1251 to KOI8-R with copies.
// - A self-test stepped in its run-step dialog during the pause of a user's run: its
//   "Приостановить" is refused with a word, the page's pause stays the user's, and "Продолжить"
//   goes on with the user's run as the run without the pause.
// - A pause is continued once: "Продолжить" pressed again after the continued run ended says there
//   is no paused run to continue, and after a new run that edited the files it first asks. A
//   continued run paused again knows every file finished before its pause.
// - A file met again under another name it had all along (a hard link, a symbolic link) is a file
//   of its own after a continue, as it is to the run without the pause.
// - "Приостановить" pressed while the rest of a file is passed over ("Пропустить до конца файла")
//   pauses at the next file, so the continue never offers a find of the file passed over.
// - "Приостановить" pressed between the passes over a line that has had its finds: the continue
//   writes that line into the summary file as the run without the pause does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractButton>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "PageRunsByHand.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormTest.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageContinue.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/tests/support/SelfTestData.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool Holds(const Lines& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

std::string PauseState(int page) { return ProgramFile("_Ecntx" + std::to_string(page) + ".bnr"); }

class RunProgressAcrossAPause : public TPageBlockRunsTest {
 protected:
  // Page 0 ("кот" -> "кот2", a replacement that holds what it replaces) or page 1 (Windows-1251
  // -> KOI8-R) set by hand to edit the folder in in place, with a copy of each changed file in
  // bak (no copy when bak is empty).
  void SetUpInPlace(int page, const std::string& in, const std::string& bak) {
    w->pcComplexEdit->setCurrentIndex(page);
    TypeInputFolderByHand(w, page, in);
    SetInPlaceByHand(w, page, bak);
    if (page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows.assign(1, {"1", "кот", "кот2", ""});
      w->SetTaskTable(t);
    } else {
      ChooseItem(w->cmbInpcode_1, InCodeWin);
      ChooseItem(w->cmbOutcode_1, OutCodeKoi);
    }
  }

  // What a run left: the input folder, the working folder, and what it told.
  struct TRun {
    TTree in, bak;
    Lines told;
    bool pressed = false;  // the pause came during the step
    bool paused = false;   // and the run was paused
  };

  // "Начать", "Для всех файлов" at the first find; with pauseAt > 0 "Приостановить" pressed as
  // the program lets events through for the pauseAt-th time during that step, then "Продолжить"
  // at the paused position and "Для всех файлов" again, where a find is left.
  TRun Run(int page, const std::string& in, const std::string& bak, int pauseAt) {
    fs::remove_all(ToFsPath(in));
    if (!bak.empty()) fs::remove_all(ToFsPath(bak));
    Put(in + "a.txt", "кот и кот\r\n");
    Put(in + "b.txt", "кот\r\n");
    Put(in + "под/c.txt", "кот кот\r\n");
    std::remove(PauseState(page).c_str());
    TestUi().Clear();
    TRun r;
    Begin(page, [&](TFormEditControl2* d) {
      if (pauseAt > 0)
        EscKeys().DoAtEvents(pauseAt, [d, &r] {
          r.pressed = true;
          QTest::mouseClick(d->bbAbort, Qt::LeftButton);
        });
      QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    });
    EscKeys().CancelEscToCome();
    r.paused = FileExists(PauseState(page));
    if (r.paused) {
      TestUi().Clear();
      ContinueAtThePausedPosition(page, "");
    }
    r.in = ReadTree(in);
    if (!bak.empty()) r.bak = ReadTree(bak);
    r.told = TestUi().Texts("message");
    return r;
  }

  // "Продолжить" of page 0 or 1 at the paused position (the dialog offering the file named, when
  // one is), "Для всех файлов" in the run-step dialog when a find is left.
  void ContinueAtThePausedPosition(int page, const std::string& file) {
    TestUi().answers = {UiAnswer::Yes};  // "Будут восстановлены параметры редактирования ..."
    ModalDriver modal;
    modal.Then([file](QWidget* d) {
      auto* c = qobject_cast<TFormEditContinue*>(d);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->rgEdCont->ItemIndex(), ContinueAtPausedPosition);
      if (!file.empty()) {
        EXPECT_EQ(FromQt(c->edFname->text()), file);
      }
      QTest::mouseClick(c->bbOk, Qt::LeftButton);
    });
    modal.Then([](QWidget* d) { QTest::mouseClick(qobject_cast<TFormEditControl2*>(d)->sbRun4, Qt::LeftButton); });
    QTest::mouseClick(Named<QPushButton>(w, page == 0 ? "bbContinue_0" : "bbContinue_1"), Qt::LeftButton);
    EXPECT_EQ(modal.Unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void Begin(int page, const std::function<void(TFormEditControl2*)>& press) {
    EXPECT_TRUE(BeginWithPresses(w, page, press)) << "the run-step dialog did not come";
  }

  // "Начать" on page 0, the first find answered by step with "Приостановить" pressed as the
  // program lets the window's events through for the at-th time during that step, and what is
  // left answered by rest. Whether the press came before the step was over.
  bool BeginPausedInAStep(int at, const std::function<void(TFormEditControl2*)>& step,
                          const std::function<void(TFormEditControl2*)>& rest) {
    bool pressed = false;
    Begin(0, [&](TFormEditControl2* d) {
      EscKeys().DoAtEvents(at, [d, &pressed] {
        pressed = true;
        QTest::mouseClick(d->bbAbort, Qt::LeftButton);
      });
      step(d);
      EscKeys().CancelEscToCome();
      rest(d);
    });
    return pressed;
  }

  // "Продолжить" of page 0 or 1 as the user presses it: every question taken with its default,
  // the continuation dialog's choice as it comes, and the run-step dialog pressed so (a window
  // that does not come is not pressed).
  void PressContinue(int page, const std::function<void(TFormEditControl2*)>& presses) {
    TestUi().answers.clear();
    ContinueWithPresses(w, page, presses);
  }

  // Page 0 set by hand to write the folder in into a copy of its tree in out, "from" -> "to".
  void SetUpIntoTree(const std::string& in, const std::string& out, const char* from, const char* to) {
    w->pcComplexEdit->setCurrentIndex(0);
    {
      ModalDriver modal;
      SetUpPageByHand(w, 0, in, out, modal);
    }
    ContextTable t = w->TaskTable();
    t.Rows.assign(1, {"1", from, to, ""});
    w->SetTaskTable(t);
  }
};

void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A run in place: page 0 or 1, with a copy of each changed file in a working folder or without.
struct TInPlace {
  const char* name;
  int page;
  bool copies;
};

TEST_F(RunProgressAcrossAPause, APausePressedDuringAStepNeverEditsAFinishedFileAgain) {
  const TInPlace cases[] = {
      {"contexts in place, changed files copied", 0, true},
      {"contexts in place without copies", 0, false},
      {"Windows-1251 to KOI8-R in place, changed files copied", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = root + std::to_string(c.page) + (c.copies ? "с" : "без") + "/";
    const std::string in = base + "тексты/", bak = c.copies ? base + "копии/" : std::string();
    SetUpInPlace(c.page, in, bak);
    const TRun whole = Run(c.page, in, bak, 0);
    ASSERT_FALSE(whole.told.empty());
    ASSERT_EQ(whole.told.back().rfind("Редакторский диалог закончен", 0), 0u) << whole.told.back();
    if (c.copies) {
      ASSERT_GE(whole.bak.size(), 3u) << "the three originals";
    }
    // Every moment of the step until the pause comes too late to stop it.
    int moments = 0;
    for (int at = 1; at < 100; ++at) {
      SCOPED_TRACE("paused at the step's events " + std::to_string(at));
      const TRun paused = Run(c.page, in, bak, at);
      if (!paused.paused) {
        // The press came after the last file was finished (or never): the run was whole.
        EXPECT_EQ(paused.in, whole.in);
        break;
      }
      ++moments;
      EXPECT_EQ(paused.in, whole.in);
      EXPECT_EQ(paused.bak, whole.bak);
      EXPECT_EQ(paused.told, whole.told);
      EXPECT_FALSE(Holds(paused.told, "изменен после приостановки"));
    }
    EXPECT_GE(moments, 6) << "the step let events through too seldom for the pause to fall everywhere";
  }
}

// Seven files in place, "кот" -> "кот2" (a replacement that holds what it replaces: a file edited
// twice reads "кот22") or Windows-1251 -> KOI8-R (a file converted twice is unreadable), the
// first file finished and the run paused at the find of the second ("До конца текущего файла",
// then "Приостановить"):
// - "Продолжить" with its defaults, "Для всех файлов": the files are those of the run without the
//   pause. "Продолжить" again says there is no paused run to continue and edits nothing.
// - A new "Начать" run to the end in place of the continue: "Продолжить" first asks, saying that
//   another run has edited files since the pause; declined, nothing is edited.
// - The continued run paused again at the third file: the two files finished before, by the first
//   run and by the continuation, renamed during that pause to names the walk meets later, are not
//   edited again by the continue of the second pause.
TEST_F(RunProgressAcrossAPause, APauseIsSpentByTheRunThatContinuedItAndOvertakenByANewRun) {
  const TInPlace cases[] = {
      {"contexts in place, changed files copied", 0, true},
      {"contexts in place without copies", 0, false},
      {"Windows-1251 to KOI8-R in place without copies", 1, false},
  };
  const char* const files[] = {"0.txt", "a.txt", "b.txt", "c.txt", "d.txt", "под/e.txt", "под/f.txt"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = root + std::to_string(c.page) + (c.copies ? "с" : "без") + "/";
    const std::string in = base + "тексты/", bak = c.copies ? base + "копии/" : std::string();
    SetUpInPlace(c.page, in, bak);
    const auto fresh = [&] {
      fs::remove_all(ToFsPath(in));
      if (!bak.empty()) fs::remove_all(ToFsPath(bak));
      for (const char* f : files) Put(in + f, "кот\r\n");
      std::remove(PauseState(c.page).c_str());
      TestUi().Clear();
    };
    const auto trees = [&] { return std::make_pair(ReadTree(in), bak.empty() ? TTree{} : ReadTree(bak)); };
    const auto pauseInTheSecondFile = [&] {
      Begin(c.page, [](TFormEditControl2* d) {
        Press(d->sbRun2);
        ASSERT_TRUE(d->isVisible()) << "no find in the second file";
        Press(d->bbAbort);
      });
      ASSERT_TRUE(FileExists(PauseState(c.page))) << "the run was not paused";
    };
    const auto allFiles = [](TFormEditControl2* d) { Press(d->sbRun4); };

    fresh();
    Begin(c.page, allFiles);
    const auto whole = trees();
    const Lines wholeTold = TestUi().Texts("message");
    ASSERT_EQ(whole.first.size(), 8u) << "the seven files and their folder";
    ASSERT_NE(whole.first.at("a.txt"), "кот\r\n");

    // Continued to the end, and again.
    fresh();
    pauseInTheSecondFile();
    TestUi().Clear();
    PressContinue(c.page, allFiles);
    EXPECT_EQ(trees(), whole);
    EXPECT_EQ(TestUi().Texts("message"), wholeTold);
    TestUi().Clear();
    PressContinue(c.page, allFiles);
    EXPECT_EQ(trees(), whole) << "a second continue edited files again";
    EXPECT_TRUE(TestUi().Texts("ask").empty()) << TestUi().Texts("ask").front();
    EXPECT_EQ(TestUi().Texts("message"),
              Lines{"Нет приостановленного сеанса редактирования для продолжения:\r\n"
                    "приостановленный сеанс уже продолжен и закончен."});

    // A new run in place of the continue.
    fresh();
    pauseInTheSecondFile();
    Begin(c.page, allFiles);
    const auto afterNewRun = trees();
    TestUi().Clear();
    PressContinue(c.page, allFiles);
    EXPECT_EQ(trees(), afterNewRun) << "the continue after a new run edited files again";
    const Lines asked = TestUi().Texts("ask");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(),
              "После приостановки сеанса другой сеанс редактирования этой страницы изменил файлы.\r\n"
              "Продолжение может отредактировать их повторно.\r\nПродолжить приостановленный сеанс?");
    EXPECT_EQ(asked.size(), 1u) << asked.back();

    // Paused again in the continued run; the files finished before renamed during that pause.
    fresh();
    pauseInTheSecondFile();
    PressContinue(c.page, [](TFormEditControl2* d) {
      Press(d->sbRun2);
      ASSERT_TRUE(d->isVisible()) << "no find in the third file";
      Press(d->bbAbort);
    });
    ASSERT_TRUE(FileExists(PauseState(c.page))) << "the continued run was not paused";
    fs::rename(ToFsPath(in + "0.txt"), ToFsPath(in + "x0.txt"));
    fs::rename(ToFsPath(in + "a.txt"), ToFsPath(in + "xa.txt"));
    TestUi().Clear();
    PressContinue(c.page, allFiles);
    TTree renamed = whole.first;
    renamed["x0.txt"] = renamed.at("0.txt");
    renamed["xa.txt"] = renamed.at("a.txt");
    renamed.erase("0.txt");
    renamed.erase("a.txt");
    EXPECT_EQ(trees(), std::make_pair(renamed, whole.second)) << "a file finished before the second pause edited again";
    EXPECT_FALSE(Holds(TestUi().Texts("message"), "изменен после приостановки"));
  }
}

// Seven files in place, paused at the find of the second (the first finished), and continued with
// "Для всех файлов": Esc pressed while that step runs stops it, told as Esc, and leaves a pause of
// its own. "Продолжить" then offers it and finishes the files the stopped run did not reach: the
// files are those of the run without the pause and the stop, none edited twice ("кот22", or a
// KOI8-R text converted again).
TEST_F(RunProgressAcrossAPause, AContinueStoppedByEscLeavesAPauseThatFinishesTheRest) {
  for (const TInPlace& c : {TInPlace{"contexts in place without copies", 0, false},
                            TInPlace{"Windows-1251 to KOI8-R in place, changed files copied", 1, true}}) {
    SCOPED_TRACE(c.name);
    const std::string in = root + "esc" + std::to_string(c.page) + "/in/";
    const std::string bak = c.copies ? root + "esc" + std::to_string(c.page) + "/bak/" : std::string();
    SetUpInPlace(c.page, in, bak);
    const auto fresh = [&] {
      for (const std::string& dir : {in, bak})
        if (!dir.empty()) fs::remove_all(ToFsPath(dir));
      for (const char* f : {"0.txt", "a.txt", "b.txt", "c.txt", "d.txt", "под/e.txt", "под/f.txt"})
        Put(in + f, "кот\r\nкот\r\nкот\r\n");
      std::remove(PauseState(c.page).c_str());
      TestUi().Clear();
    };
    const auto trees = [&] { return std::make_pair(ReadTree(in), c.copies ? ReadTree(bak) : TTree{}); };
    const auto allFiles = [](TFormEditControl2* d) { Press(d->sbRun4); };
    fresh();
    Begin(c.page, allFiles);
    const auto whole = trees();
    ASSERT_NE(whole.first.at("под/f.txt"), "кот\r\nкот\r\nкот\r\n");

    fresh();
    Begin(c.page, [](TFormEditControl2* d) {
      Press(d->sbRun2);
      ASSERT_TRUE(d->isVisible()) << "no find in the second file";
      Press(d->bbAbort);
    });
    ASSERT_TRUE(FileExists(PauseState(c.page))) << "the run was not paused";
    TestUi().Clear();
    PressContinue(c.page, [](TFormEditControl2* d) {
      EscKeys().DoAtEvents(4, [] { EscKeys().PressEsc(); });
      Press(d->sbRun4);
    });
    EscKeys().CancelEscToCome();
    EXPECT_NE(trees(), whole) << "the Esc came after the last file";
    EXPECT_TRUE(Holds(TestUi().Texts("message"), "Процесс редактирования прерван по Esc"));
    ASSERT_EQ(PauseStandingOf(c.page), TPauseStanding::Open) << "the stopped continue left no pause";
    TestUi().Clear();
    PressContinue(c.page, allFiles);
    EXPECT_EQ(trees(), whole);
    EXPECT_FALSE(Holds(TestUi().Texts("ask"), "другой сеанс"));
  }
}

// "Продолжить" of the context page and of the code page that never paused (or whose pause files
// are gone) says at once that it cannot continue, before any question.
TEST_F(RunProgressAcrossAPause, AContinueOnAPageThatNeverPausedSaysSoAtOnce) {
  for (const int page : {0, 1}) {
    SCOPED_TRACE(page);
    w->pcComplexEdit->setCurrentIndex(page);
    std::remove(PauseState(page).c_str());
    std::remove(ProgramFile("_Efile" + std::to_string(page) + ".txt").c_str());
    TestUi().Clear();
    ModalDriver modal;
    QTest::mouseClick(Named<QPushButton>(w, page == 0 ? "bbContinue_0" : "bbContinue_1"), Qt::LeftButton);
    EXPECT_EQ(modal.Unexpected(), 0);
    EXPECT_TRUE(TestUi().Texts("ask").empty()) << TestUi().Texts("ask").front();
    EXPECT_EQ(TestUi().Texts("message"),
              Lines{"Продолжение редактирования невозможно\r\nиз-за отсутствия файлов восстановления"});
  }
}

// A run in place paused at the find of its second file; then "Начать" over another folder into
// another output folder, to its end. "Продолжить" of the pause asks nothing of another run having
// edited files (none of the paused run's files was written) and finishes the run as the run
// without the pause.
TEST_F(RunProgressAcrossAPause, ANewRunOverAnotherFolderLeavesThePauseToGoOnUnasked) {
  const std::string in = root + "тексты/", other = root + "другие/", out = root + "вывод/";
  const char* const files[] = {"a.txt", "b.txt", "c.txt"};
  const auto fresh = [&] {
    fs::remove_all(ToFsPath(in));
    for (const char* f : files) Put(in + f, "кот\r\n");
    std::remove(PauseState(0).c_str());
    TestUi().Clear();
  };
  SetUpInPlace(0, in, "");
  fresh();
  Begin(0, [](TFormEditControl2* d) { Press(d->sbRun4); });
  const TTree whole = ReadTree(in);
  fresh();
  Begin(0, [](TFormEditControl2* d) {
    Press(d->sbRun1);
    Press(d->bbAbort);
  });
  ASSERT_TRUE(FileExists(PauseState(0)));
  Put(other + "x.txt", "кот\r\n");
  SetUpIntoTree(other, out, "кот", "кит");
  Begin(0, [](TFormEditControl2* d) { Press(d->sbRun4); });
  ASSERT_EQ(Get(out + "x.txt"), "кит\r\n");
  SetUpInPlace(0, in, "");
  TestUi().Clear();
  PressContinue(0, [](TFormEditControl2* d) { Press(d->sbRun4); });
  EXPECT_FALSE(Holds(TestUi().Texts("ask"), "другой сеанс")) << TestUi().Texts("ask").front();
  EXPECT_EQ(ReadTree(in), whole);
}

// a.txt, b.txt, z_hard.txt (a hard link to a.txt) and z_link.txt (a symbolic link to it), "кот" ->
// "кот2", into an output tree or in place with copies: paused at the find of b.txt (a.txt
// finished) and continued at the paused position with "Для всех файлов", the run writes all four
// files, as the run without the pause does, and its end box says so.
TEST_F(RunProgressAcrossAPause, AFileMetUnderAnotherNameItHadAllAlongIsEditedAfterAContinue) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place, changed files copied" : "into an output tree");
    const std::string base = root + (inPlace ? "на месте/" : "в дерево/");
    const std::string in = base + "тексты/", out = base + (inPlace ? "копии/" : "вывод/");
    if (inPlace) SetUpInPlace(0, in, out);
    else SetUpIntoTree(in, out, "кот", "кот2");
    const auto fresh = [&] {
      fs::remove_all(ToFsPath(base));
      Put(in + "a.txt", "кот и кот\r\n");
      Put(in + "b.txt", "кот\r\n");
      fs::create_hard_link(ToFsPath(in + "a.txt"), ToFsPath(in + "z_hard.txt"));
      fs::create_symlink("a.txt", ToFsPath(in + "z_link.txt"));
      std::remove(PauseState(0).c_str());
      TestUi().Clear();
    };
    fresh();
    Begin(0, [](TFormEditControl2* d) { Press(d->sbRun4); });
    const TTree whole = ReadTree(base);
    const Lines wholeTold = TestUi().Texts("message");
    if (!inPlace) {
      ASSERT_EQ(whole.count("вывод/z_hard.txt"), 1u);
      ASSERT_EQ(whole.count("вывод/z_link.txt"), 1u);
    }

    fresh();
    Begin(0, [](TFormEditControl2* d) {
      Press(d->sbRun2);
      ASSERT_TRUE(d->isVisible()) << "no find in b.txt";
      Press(d->bbAbort);
    });
    ASSERT_TRUE(FileExists(PauseState(0)));
    TestUi().Clear();
    ContinueAtThePausedPosition(0, "b.txt");
    EXPECT_EQ(ReadTree(base), whole);
    EXPECT_EQ(TestUi().Texts("message"), wholeTold);
  }
}

// a.txt of the lines "ёёё", "aaaё", "aa", "a" (LF ends) and b.txt "ё", "ё" -> "a" into an output
// tree; every find of a.txt answered "Пропустить до конца файла", those of b.txt "Для всех
// файлов". "Приостановить" pressed at each moment the step of the first find lets the window's
// events through while the rest of a.txt is passed over, then "Продолжить" at the paused position
// answered the same way: the run writes the files of the run without the pause, and its end box
// counts the finds that run counts, none of the rest of a.txt.
TEST_F(RunProgressAcrossAPause, APausePressedWhileTheRestOfAFileIsPassedOverCountsNoFindOfIt) {
  const std::string in = root + "тексты/", out = root + "вывод/";
  SetUpIntoTree(in, out, "ё", "a");
  const auto answer = [](TFormEditControl2* d) {
    for (int k = 0; k < 8 && d->isVisible(); ++k)
      Press(FromQt(d->lbTitle2_2->text()) == "a.txt" ? d->sbIgn2 : d->sbRun4);
  };
  const auto fresh = [&] {
    fs::remove_all(ToFsPath(in));
    fs::remove_all(ToFsPath(out));
    Put(in + "a.txt", "ёёё\naaaё\naa\na\n");
    Put(in + "b.txt", "ё\n");
    std::remove(PauseState(0).c_str());
    TestUi().Clear();
  };
  fresh();
  Begin(0, answer);
  const TTree whole = ReadTree(out);
  const Lines wholeTold = TestUi().Texts("message");
  ASSERT_FALSE(wholeTold.empty());
  ASSERT_NE(wholeTold.back().find("найдено контекстов: 2"), std::string::npos) << wholeTold.back();
  int moments = 0;
  for (int at = 1; at < 60; ++at) {
    SCOPED_TRACE("paused at the step's events " + std::to_string(at));
    fresh();
    if (!BeginPausedInAStep(at, [](TFormEditControl2* d) { Press(d->sbIgn2); }, answer))
      break;  // the step was over before the moment came
    ++moments;
    ASSERT_TRUE(FileExists(PauseState(0))) << "a pause pressed before the last file was not taken";
    TestUi().Clear();
    PressContinue(0, answer);
    EXPECT_EQ(ReadTree(out), whole);
    EXPECT_EQ(TestUi().Texts("message"), wholeTold);
  }
  EXPECT_GE(moments, 4) << "the step let events through too seldom for the pause to fall inside it";
}

// The summary file of the edited lines: a.txt "ёa", "ёaёa" and b.txt "ёё", "ё" -> "e" into an
// output folder. The first find taken with "Для всех файлов", or left once ("Пропустить", the last
// find of its line) and the rest with "Для всех файлов"; "Приостановить" pressed at each moment
// that step lets the window's events through (between the passes over a line that has had its
// finds), then "Продолжить" at the paused position, "Для всех файлов": the summary file holds
// every line the run without the pause found in, the line the pause fell in too, and the
// protocol's statistics count it among the lines changed.
TEST_F(RunProgressAcrossAPause, APausePressedDuringAStepKeepsTheLineInHandInTheSummaryFile) {
  const std::string in = root + "тексты/", out = root + "вывод/";
  SetUpIntoTree(in, out, "ё", "e");
  Press(w->cbSharfile_0);
  ASSERT_TRUE(w->cbSharfile_0->isChecked());
  const struct {
    const char* name;
    bool leaveFirst;
    const char* summary;
  } cases[] = {
      {"the first find taken with the rest", false, "ea\r\neaea\r\nee\r\n"},
      {"the first find left", true, "ёa\r\neaea\r\nee\r\n"},
  };
  const auto rest = [](TFormEditControl2* d) {
    if (d->isVisible()) Press(d->sbRun4);
  };
  // The totals of the protocol's statistics as the last run wrote them, their counting time left
  // out: the lines changed among them.
  const auto totals = [] {
    std::string protocol;
    EXPECT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
    const Lines lines = SplitLinesAt(protocol, "\r\n");
    const auto at = std::find(lines.rbegin(), lines.rend(), "Итого:");
    Lines counts;
    if (at == lines.rend() || at == lines.rbegin()) return counts;
    std::istringstream row(*std::prev(at));
    for (std::string count; row >> count;) counts.push_back(count);
    if (!counts.empty()) counts.pop_back();
    return counts;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fresh = [&] {
      fs::remove_all(ToFsPath(in));
      fs::remove_all(ToFsPath(out));
      Put(in + "a.txt", "ёa\r\nёaёa\r\n");
      Put(in + "b.txt", "ёё\r\n");
      std::remove(PauseState(0).c_str());
      TestUi().Clear();
      TestUi().inputs = {std::string("sum.txt")};  // the summary file's short name
    };
    const auto firstStep = [&c](TFormEditControl2* d) { Press(c.leaveFirst ? d->sbIgn1 : d->sbRun4); };
    fresh();
    Begin(0, [&](TFormEditControl2* d) {
      firstStep(d);
      rest(d);
    });
    const TTree whole = ReadTree(out);
    const Lines wholeTold = TestUi().Texts("message");
    const Lines wholeTotals = totals();
    ASSERT_EQ(whole.count("sum.txt"), 1u);
    ASSERT_EQ(whole.at("sum.txt"), c.summary);
    ASSERT_GE(wholeTotals.size(), 2u);
    ASSERT_EQ(wholeTotals[1], "3") << "three lines changed";
    int moments = 0;
    for (int at = 1; at < 60; ++at) {
      SCOPED_TRACE("paused at the step's events " + std::to_string(at));
      fresh();
      if (!BeginPausedInAStep(at, firstStep, rest)) break;  // the step was over before the moment came
      if (!FileExists(PauseState(0))) {
        // The press came as the run ended: nothing was left to pause.
        EXPECT_EQ(ReadTree(out), whole);
        continue;
      }
      ++moments;
      EXPECT_FALSE(fs::exists(ToFsPath(out + "sum.txt"))) << "a paused run delivers no summary file";
      TestUi().Clear();
      PressContinue(0, rest);
      EXPECT_EQ(ReadTree(out), whole);
      EXPECT_EQ(TestUi().Texts("message"), wholeTold);
      EXPECT_EQ(totals(), wholeTotals);
    }
    EXPECT_GE(moments, 2) << "the step let events through too seldom for the pause to fall inside it";
  }
}

// A user's run (three files into an output folder) paused at its first find; "Тст", "Тест1"
// stepped in its run-step dialog, whose "Приостановить" says the self-test cannot be paused and
// leaves the test to go on; "Выйти". "Продолжить" then offers the user's paused file, asks
// nothing of another folder or masks, and writes what the run without the pause writes; the
// program's test file stays out of the user's folder.
TEST_F(RunProgressAcrossAPause, ASelfTestDuringAPauseLeavesThePauseToTheUsersRun) {
  CopySelfTestData();
  const std::string in = root + "вход/", out = root + "outctx/";
  Put(in + "a.txt", "кот и кот\r\n");
  Put(in + "b.txt", "кот\r\n");
  Put(in + "под/c.txt", "кот\r\n");
  w->pcComplexEdit->setCurrentIndex(0);
  {
    ModalDriver modal;
    SetUpPageByHand(w, 0, in, out, modal);
  }
  ContextTable t = w->TaskTable();
  t.Rows.assign(1, {"1", "кот", "пёс", ""});
  w->SetTaskTable(t);
  ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); }));
  const TTree whole = ReadTree(out);
  ASSERT_EQ(whole.size(), 4u);
  fs::remove_all(ToFsPath(out));
  ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->bbAbort, Qt::LeftButton); }));
  const std::string pause = Get(PauseState(0));
  ASSERT_FALSE(pause.empty());

  TestUi().Clear();
  {
    ModalDriver modal;
    modal
        .Then([](QWidget* d) {
          auto* test = qobject_cast<TFormTest*>(d);
          ASSERT_NE(test, nullptr);
          QTest::mouseClick(test->bbContextEdit[1], Qt::LeftButton);
          QTest::mouseClick(test->bbCancelTest, Qt::LeftButton);
        })
        .Then([](QWidget* s) {
          auto* dialog = qobject_cast<TFormEditControl2*>(s);
          ASSERT_NE(dialog, nullptr);
          QTest::mouseClick(dialog->bbAbort, Qt::LeftButton);
          EXPECT_TRUE(dialog->isVisible());
          QTest::mouseClick(dialog->sbRun4, Qt::LeftButton);
        });
    QTest::mouseClick(w->bbTest, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
  }
  EXPECT_TRUE(Holds(TestUi().Texts("message"), "Сеанс тестирования нельзя приостановить")) << "the refusal was not told";
  EXPECT_EQ(Get(PauseState(0)), pause);

  w->pcComplexEdit->setCurrentIndex(0);
  const std::string masks = FromQt(w->cmbInpfile_0->currentText());
  TestUi().Clear();
  ContinueAtThePausedPosition(0, "a.txt");
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u) << TestUi().Texts("ask").back();
  EXPECT_EQ(ReadTree(out), whole);
  EXPECT_EQ(FromQt(w->cmbInpfile_0->currentText()), masks);
}

}  // namespace
