// Random presses of the run-step dialog, run three ways and compared: a run of the pages 0 to 2
// made in the page-block window, answered find by find with random buttons ("Единичная замена"
// to "Для всех файлов", the four skips, "Закончить" with its question answered either way, and
// "Приостановить" at a random find followed by "Продолжить" with a random choice: the paused
// position, the start of the paused file, the start of a file chosen from the list of changed
// files), over a small random tree.
//
// - Recorded as a script and replayed unattended by the built program ("korvix ALL script" in a
//   fresh program folder): the replay ends as a finished script, writes the files the windowed
//   run wrote, byte for byte, and the same run protocol (its counts, its changed files), and
//   answers the questions the windowed run asked as the user answered them.
// - Run again, plain, after an earlier run of the same program that an Esc stopped or did not
//   stop: Esc pressed in the run-step dialog while it waits or during a step, or while the script
//   window replays the recorded script. The run writes the same files, asks the same questions,
//   says the same at its end (its count of finds) and writes the same protocol as the same
//   presses did before the Esc.
//
// The cases come from fixed seeds, each shown on a failure; KORVIX_RANDOM_PRESS_CASES=n runs n
// cases (12 by default).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "PageRunsByHand.h"
#include "app/Registration.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditContinue.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormListChangeFiles.h"
#include "pageblock/FormScriptEdit.h"
#include "pageblock/PageContinue.h"
#include "pageblock/RunDriver.h"
#include "pageblock/ScriptWriter.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const char* const kKeepQuestion = "Сохранить отредактированную часть текущего файла?";

// One case: the page, the tree, what the page does, and the presses. A press is a character:
// '1'..'4' the run buttons, 'a'..'d' the skips, 'x' and 'y' "Закончить" answered yes and no.
// Presses that run out take "Для всех файлов".
struct TCase {
  int page = 0;
  std::vector<std::pair<std::string, std::string>> files;  // path below the input folder, bytes
  std::string replacement;                                 // page 0: "кот" -> this cell
  bool ignoreCase = false;                                 // page 0
  int outputCode = 3;                                      // page 1: cmbOutcode_1
  int caseWork = CaseToUpper;                              // page 2
  std::string before, after;  // the presses before the pause and after the continue
  bool pause = false;
  int continueStart = ContinueAtPausedPosition;
  int chosenUp = 0;  // a chosen file: Up pressed that often in the list of changed files
};

TCase MakeCase(unsigned seed) {
  std::mt19937 r(seed);
  auto pick = [&](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
  static const char* const kWords[] = {"кот", "Кот", "ест", "и", "мышь", "КОТ", "котик"};
  TCase c;
  c.page = pick(3);
  static const char* const kNames[] = {"a.txt", "b.txt", "под/c.txt"};
  const int files = 1 + pick(3);
  for (int f = 0; f < files; ++f) {
    std::string text;
    for (int line = 0, lines = 1 + pick(3); line < lines; ++line) {
      for (int w = 0, words = 1 + pick(4); w < words; ++w) text += std::string(w ? " " : "") + kWords[pick(7)];
      text += "\r\n";
    }
    c.files.emplace_back(kNames[f], text);
  }
  static const char* const kReplacements[] = {"пёс", "%", "к", "кошка"};
  c.replacement = kReplacements[pick(4)];
  c.ignoreCase = pick(2) == 1;
  c.outputCode = 1 + pick(4);
  c.caseWork = pick(2) ? CaseToUpper : CaseToLower;
  static const char kPresses[] = "1111234aaabcdxy";
  auto presses = [&](int most) {
    std::string p;
    for (int k = 0, n = pick(most + 1); k < n; ++k) p += kPresses[pick(static_cast<int>(sizeof kPresses) - 1)];
    return p;
  };
  c.before = presses(5);
  c.pause = pick(3) == 0;
  if (c.pause) {
    // The pause comes before any press that ends the run.
    c.before.erase(std::remove_if(c.before.begin(), c.before.end(), [](char p) { return p == 'x' || p == 'y'; }),
                   c.before.end());
    c.continueStart = pick(3);
    c.chosenUp = pick(3);
    c.after = presses(4);
  }
  return c;
}

std::string Describe(unsigned seed, const TCase& c) {
  std::string d = "seed " + std::to_string(seed) + ": page " + std::to_string(c.page) + ", presses \"" + c.before + "\"";
  if (c.pause)
    d += ", paused, continued with " + std::to_string(c.continueStart) + " (up " + std::to_string(c.chosenUp) +
         "), then \"" + c.after + "\"";
  for (const auto& [name, text] : c.files) d += "\n" + Cp1251ToUtf8(name + ": " + text);
  return d;
}

// An Esc in the run-step dialog: at the offer At, pressed while it waits or during the step.
struct TEsc {
  int at = -1;
  bool duringStep = false;
  int checks = 1;  // during the step: the Esc check at which it comes
};

// What a run left and told.
struct TRunResult {
  TTree out;
  Lines asked, told, protocol;
  Lines keepAnswers;  // the answers to kKeepQuestion, as given where it was asked
};

class RandomPressesAcrossRuns : public TPageBlockRunsTest {
 protected:
  void SetUpCase(const TCase& c, const std::string& base, const std::string& in, const std::string& out) {
    for (const auto& [name, text] : c.files) Put(in + name, text);
    w->pcComplexEdit->setCurrentIndex(c.page);
    ModalDriver modal;
    SetUpPageByHand(w, c.page, in, out, modal);
    if (c.page == 0) {
      ContextTable t = w->TaskTable();
      t.Rows.assign(1, {"1", "кот", c.replacement, ""});
      w->SetTaskTable(t);
      if (w->cbCase_0->isChecked() != c.ignoreCase) QTest::mouseClick(w->cbCase_0, Qt::LeftButton, {}, QPoint(4, 6));
      TypeOver(w->cmbQuery_0, base + "запрос.tab");
      TestUi().answers = {UiAnswer::Yes};
      QTest::mouseClick(w->bbSavecntx_0, Qt::LeftButton);
    } else if (c.page == 1) {
      ChooseItem(w->cmbInpcode_1, 0);
      ChooseItem(w->cmbOutcode_1, c.outputCode);
    } else {
      ChooseItem(w->cmbWork_2, c.caseWork);
    }
  }

  // The presses given to the run-step dialog, one per offer, until the run is over or paused;
  // the Esc comes at its offer. Each answer to the question to keep the edited part goes into
  // answers.
  static ModalDriver::Action Presses(const std::string& presses, bool pauseAtEnd, const TEsc& esc, Lines& answers,
                                     bool* paused = nullptr) {
    return [presses, pauseAtEnd, esc, &answers, paused](QWidget* window) {
      auto* d = qobject_cast<TFormEditControl2*>(window);
      ASSERT_NE(d, nullptr);
      for (size_t n = 0; d->isVisible() && n < 200; ++n) {
        if (static_cast<int>(n) == esc.at) {
          if (esc.duringStep) EscKeys().PressEscAt(esc.checks);
          else EscKeys().PressEsc();
        }
        if (n == presses.size() && pauseAtEnd) {
          QTest::mouseClick(d->bbAbort, Qt::LeftButton);
          if (paused) *paused = true;
          break;
        }
        const char p = n < presses.size() ? presses[n] : '4';
        QAbstractButton* b = p == '1'   ? static_cast<QAbstractButton*>(d->sbRun1)
                             : p == '2' ? d->sbRun2
                             : p == '3' ? d->sbRun3
                             : p == '4' ? d->sbRun4
                             : p == 'a' ? d->sbIgn1
                             : p == 'b' ? d->sbIgn2
                             : p == 'c' ? d->sbIgn3
                             : p == 'd' ? d->sbIgn4
                                        : static_cast<QAbstractButton*>(d->bbCancel);
        if (p == 'x' || p == 'y') {
          const size_t asked = TestUi().Texts("ask").size();
          TestUi().answers = {p == 'x' ? UiAnswer::Yes : UiAnswer::No};
          QTest::mouseClick(b, Qt::LeftButton);
          if (TestUi().Texts("ask").size() > asked && TestUi().Texts("ask").back() == kKeepQuestion)
            answers.push_back(p == 'x' ? "Yes" : "No");
          break;
        }
        QTest::mouseClick(b, Qt::LeftButton);
      }
    };
  }

  // The case's run made with "Начать" (and, paused, "Продолжить"); while a script is recorded the
  // questions to record it are answered yes. The Esc (if any) comes in the run-step dialog of its
  // first part.
  TRunResult Run(const TCase& c, const std::string& out, const TEsc& esc = {}) {
    fs::remove_all(ToFsPath(out));
    TestUi().Clear();
    TRunResult r;
    bool paused = false;
    {
      ModalDriver modal;
      modal.Then(Presses(c.before, c.pause, esc, r.keepAnswers, &paused));
      TestUi().answers = {UiAnswer::Yes};  // the recording question, when asked
      QTest::mouseClick(Named<QPushButton>(w, "bbBegin_" + std::to_string(c.page)), Qt::LeftButton);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    EscKeys().CancelEscToCome();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (paused) {
      ModalDriver modal;
      modal.Then([&c](QWidget* window) {
        auto* d = qobject_cast<TFormEditContinue*>(window);
        ASSERT_NE(d, nullptr);
        QRadioButton* item = d->rgEdCont->Item(c.continueStart);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
        QTest::mouseClick(d->bbOk, Qt::LeftButton);
      });
      if (c.continueStart == ContinueAtChosenFile)
        modal.Then([&c](QWidget* window) {
          auto* l = qobject_cast<TFormListChangeFiles*>(window);
          ASSERT_NE(l, nullptr);
          l->sgListFiles->setFocus();
          // Up as often as the case says, but never onto the title row above the files.
          for (int k = 0; k < c.chosenUp && l->sgListFiles->currentRow() > 1; ++k)
            QTest::keyClick(l->sgListFiles, Qt::Key_Up);
          QTest::mouseClick(l->bbOk, Qt::LeftButton);
        });
      modal.Then(Presses(c.after, false, {}, r.keepAnswers));
      // "Будут восстановлены параметры редактирования ...", and the recording question.
      TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
      QTest::mouseClick(Named<QPushButton>(w, c.page == 2 ? "bbContinue1_2" : "bbContinue_" + std::to_string(c.page)),
                        Qt::LeftButton);
      EXPECT_EQ(modal.Unexpected(), 0);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    r.out = ReadTree(out);
    for (const std::string& q : TestUi().Texts("ask"))
      if (q.find("сценарий") == std::string::npos) r.asked.push_back(q);
    r.told = TestUi().Texts("message");
    r.protocol = Undated(Get(ProgramFile("_protoc.txt")));
    return r;
  }
};

int CaseCount() {
  const char* n = std::getenv("KORVIX_RANDOM_PRESS_CASES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 12;
}

// The answers the replay gave to the question to keep the edited part, from its script protocol.
Lines KeepAnswersOfReplay(const std::string& scriptProtocol) {
  const Lines lines = SplitLines(scriptProtocol);
  Lines answers;
  for (size_t k = 0; k + 1 < lines.size(); ++k)
    if (lines[k] == kKeepQuestion) answers.push_back(lines[k + 1]);
  return answers;
}

TEST_F(RandomPressesAcrossRuns, ReplayedAndAfterAnEscTheyDoWhatTheyDid) {
  for (int k = 0; k < CaseCount(); ++k) {
    const unsigned seed = 7919u + static_cast<unsigned>(k);
    const TCase c = MakeCase(seed);
    SCOPED_TRACE(Describe(seed, c));
    const std::string base = root + std::to_string(k) + "/";
    const std::string in = base + "вход/", out = base + "выход/", script = base + "сценарий.txt";
    SetUpCase(c, base, in, out);

    // Recorded in the window.
    ASSERT_TRUE(BeginScriptRecording(script, false));
    const TRunResult recorded = Run(c, out);
    ScriptRecording = false;

    // Replayed unattended.
    {
      QTemporaryDir home;
      fs::remove_all(ToFsPath(out));
      Put(home.path().toStdString() + "/сценарий.txt", Get(script));
      const TCommandLineReplay r = RunCommandLineScript(home.path(), "сценарий.txt");
      const std::string h = home.path().toStdString() + "/";
      ASSERT_TRUE(r.finished) << r.err;
      EXPECT_EQ(r.rc, 0) << r.err << Get(script);
      EXPECT_EQ(ReadTree(out), recorded.out) << Get(script);
      EXPECT_EQ(Undated(Get(h + "_protoc.txt")), recorded.protocol) << Get(script);
      EXPECT_EQ(KeepAnswersOfReplay(Get(h + "_protscr.txt")), recorded.keepAnswers) << Get(script);
    }

    // The same presses plain, before and after an earlier run that an Esc reached.
    const TRunResult plain = Run(c, out);
    EXPECT_EQ(plain.out, recorded.out);
    EXPECT_EQ(plain.protocol, recorded.protocol);
    std::mt19937 r(seed * 31u);
    const int way = static_cast<int>(r() % 3u);
    if (way < 2) {
      TEsc esc;
      esc.at = static_cast<int>(r() % (c.before.size() + 2));
      esc.duringStep = way == 1;
      esc.checks = 1 + static_cast<int>(r() % 6u);
      Run(c, out, esc);
    } else {
      ReplayInScriptWindow(w, script, [&] { EscKeys().PressEscAt(1 + static_cast<int>(r() % 30u)); });
      EscKeys().CancelEscToCome();
    }
    SCOPED_TRACE(way == 0 ? "after an Esc in the waiting run-step dialog"
                 : way == 1 ? "after an Esc during a step"
                            : "after an Esc during the script window's replay");
    const TRunResult again = Run(c, out);
    EXPECT_EQ(again.out, plain.out);
    EXPECT_EQ(again.asked, plain.asked);
    EXPECT_EQ(again.told, plain.told);
    EXPECT_EQ(again.protocol, plain.protocol);
    EXPECT_EQ(again.keepAnswers, plain.keepAnswers);
  }
}

}  // namespace
