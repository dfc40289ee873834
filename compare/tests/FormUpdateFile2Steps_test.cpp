// The editor's replacement ("Заменить ...", the search window's "Замена" page) steered in the real
// run-step dialog as a user steers it: the dialog comes up modally at the first find and its
// buttons are pressed with the mouse at every offer. Several finds on a line, on the first and
// the last line, each of the buttons the editor's run offers; the text left equals the run with
// nobody to ask, sed and Python, byte for byte, and every find is offered once, where it stands.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compare/EditorSearch.h"
#include "compare/FormUpdateFile2.h"
#include "support/SearchDialogTesting.h"
#include "support/TestFiles.h"
#include "context/DirectStep.h"
#include "context/LineInterpreter.h"
#include "pageblock/RunDriver.h"
#include "editor/OpenFiles.h"
#include "foundation/SharedState.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/ToolOutput.h"
#include "pageblock/FormEditControl2.h"

namespace {

// What the dialog showed at one offer: the line number and the find marked in the input line.
struct TOffer {
  std::string line, found;
  bool operator==(const TOffer&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TOffer& o) { return out << o.line << ":" << o.found; }

// The button pressed at offer n (from 0).
using TChooser = std::function<QAbstractButton*(TFormEditControl2*, int n)>;

// The text as a run leaves it when the user takes (take(n) true) or leaves each find n in turn:
// the search goes on right behind what a replacement wrote, or one character after a find that
// was left. The finds are noted as the dialog names them.
std::string StepByStep(std::string text, const std::string& what, const std::string& by,
                       const std::function<bool(int)>& take, std::vector<TOffer>* finds = nullptr) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; ++n) {
    if (finds) {
      int line = 1;
      for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
      finds->push_back({std::to_string(line), what});
    }
    if (take(n)) {
      text.replace(at, what.size(), by);
      at = text.find(what, at + by.size());
    } else {
      at = text.find(what, at + 1);
    }
  }
  return text;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  return CanonicalFilePath(WriteProgramFile(name, bytes));
}

class EditorReplaceSteps : public EditorSearchWindowTest {
 protected:
  // What the user does in the editor after the file is open, before "Заменить ...".
  std::function<void()> beforeSearch;

  // The file opened in the editor and "Заменить ..." run over it from its start with the table's
  // one row; the run-step dialog, once shown, gets the chosen button at every offer until the
  // run closes it. The offers it made; the editor's text is what the run left.
  // seen (when given) is told what the dialog shows at each offer, before the press.
  std::vector<TOffer> Replace(const std::string& name, const std::string& text, const std::string& search,
                              const std::string& cell, const TChooser& choose) {
    return Replace(name, text, ContextTable::OneRow(search, cell), SearchFromStart, choose);
  }
  // The same with a table of several rows, in a direction of the page; places (when given)
  // receives where the find marked in the input box begins at each offer.
  std::vector<TOffer> Replace(const std::string& name, const std::string& text, const ContextTable& table,
                              int direction, const TChooser& choose, std::vector<int>* places = nullptr,
                              const std::function<void(TFormEditControl2*, int n)>& seen = {}, int most = 60) {
    EXPECT_TRUE(w->ShowFile(WriteFile(name, text)));
    if (beforeSearch) beforeSearch();
    std::vector<TOffer> offers;
    QTimer::singleShot(0, [&] {
      TFormUpdateFile2* d = FormUpdateFile2;
      ASSERT_TRUE(d && d->isVisible());
      d->SetTable(1, table);
      d->cmbDrc[1]->setCurrentIndex(direction);
      if (choose) QTimer::singleShot(0, [&] {
        TFormEditControl2* step = FormEditControl2;
        ASSERT_TRUE(step && step->isVisible());
        for (int n = 0; step->isVisible() && n < most; ++n) {
          const QTextCursor found = step->reInpstr->textCursor();
          offers.push_back({FromQt(step->lbTitle2_4->text()), FromQt(found.selectedText())});
          if (places) places->push_back(found.selectionStart());
          if (seen) seen(step, n);
          QTest::mouseClick(choose(step, n), Qt::LeftButton);
        }
        if (step->isVisible()) QTest::mouseClick(step->bbCancel, Qt::LeftButton);
      });
      QTest::mouseClick(d->bbBegin, Qt::LeftButton);
    });
    w->Action("hmSrch_2")->trigger();
    return offers;
  }
};

// Several finds on the first and the last line; lines with CR LF and with LF; a line that a
// replacement turns into a new occurrence of the context ("xккототy" with "кот" -> "к"), and a
// line that a deletion leaves empty.
const char* const kTexts[] = {
    "коткот\r\nxккототy\r\nпёс\r\nкот и кот\r\nкоткот\r\n",
    "котик и кот\nxккототy\nкоткот",
};

struct TReplaceCase {
  const char* search;
  const char* cell;     // the replacement as typed into the table
  const char* written;  // what it writes
};
const TReplaceCase kCases[] = {
    {"кот", "%", ""},         {"кот", "\"к\"", "к"}, {"кот", "к", "к"}, {"кот", "\"кошка\"", "кошка"},
    {"кот", "кошка", "кошка"}, {"от", "%", ""},        {"от", "\"т\"", "т"},
};

struct TPress {
  const char* name;
  TChooser choose;
  std::function<bool(int)> take;  // the finds the presses take
  bool offerPerFind;              // each find is offered (else only the first)
  bool userEnds = false;          // "Закончить" ends the run: nothing is said to be not found
};

const std::vector<TPress>& Presses() {
  static const std::vector<TPress> presses = {
      {"Единичная замена at each find", [](TFormEditControl2* d, int) { return d->sbRun1; },
       [](int) { return true; }, true},
      {"До конца текущего файла at the first find", [](TFormEditControl2* d, int) { return d->sbRun2; },
       [](int) { return true; }, false},
      {"Пропустить and Единичная замена by turns",
       [](TFormEditControl2* d, int n) { return n % 2 == 0 ? d->sbIgn1 : d->sbRun1; },
       [](int n) { return n % 2 == 1; }, true},
      {"Пропустить the first, then До конца текущего файла",
       [](TFormEditControl2* d, int n) { return n == 0 ? d->sbIgn1 : d->sbRun2; }, [](int n) { return n != 0; },
       false},
      {"Единичная замена, then До конца текущего файла",
       [](TFormEditControl2* d, int n) { return n == 0 ? d->sbRun1 : d->sbRun2; }, [](int) { return true; },
       false},
      {"Единичная замена, then Закончить",
       [](TFormEditControl2* d, int n) -> QAbstractButton* {
         if (n == 0) return d->sbRun1;
         return d->bbCancel;
       },
       [](int n) { return n == 0; }, false, true},
  };
  return presses;
}

TEST_F(EditorReplaceSteps, EveryButtonLeavesTheTextOfTheRunWithoutTheDialogAndOffersEachFindOnce) {
  int file = 0;
  for (const char* text : kTexts) {
    for (const TReplaceCase& c : kCases) {
      // Nobody to ask: the run goes to the end of the text; sed and Python agree.
      const auto exec = EditorSearchHost.ExecStepDialog;
      EditorSearchHost.ExecStepDialog = nullptr;
      Replace("ref" + std::to_string(file++) + ".txt", text, c.search, c.cell, nullptr);
      EditorSearchHost.ExecStepDialog = exec;
      const std::string reference = Text();
      ASSERT_EQ(reference, SedReplaceAll(text, c.search, c.written)) << c.search << " -> " << c.cell;
      ASSERT_EQ(reference, PythonReplaceAll(text, c.search, c.written));

      for (const TPress& p : Presses()) {
        SCOPED_TRACE(std::string(c.search) + " -> " + c.cell + ": " + p.name + " over " + text);
        TestUi().Clear();
        const std::vector<TOffer> offers = Replace("f" + std::to_string(file++) + ".txt", text, c.search, c.cell, p.choose);
        std::vector<TOffer> finds;
        EXPECT_EQ(Text(), StepByStep(text, c.search, c.written, p.take, &finds));
        if (p.name == Presses().front().name) {
          EXPECT_EQ(Text(), reference);
        }
        ASSERT_FALSE(offers.empty());
        if (p.offerPerFind) {
          EXPECT_EQ(offers, finds);
        } else {
          EXPECT_EQ(offers.front(), finds.front());
        }
        EXPECT_EQ(TestUi().Texts("message"),
                  p.userEnds ? std::vector<std::string>{}
                             : std::vector<std::string>{"Контекст \"" + std::string(c.search) + "\"\r\nбольше не найден!"});
      }
    }
  }
}

// The dialog's titles at every offer: "Вид редакции:" names the kind of run, "Кодировка:" the
// code page the editor reads the text in (and writes it back in), the captions of the search and
// replacement shown.
TEST_F(EditorReplaceSteps, TheDialogNamesTheKindOfRunAndTheCodePages) {
  const struct {
    const char* codeAction;  // the editor's "Кодировка" item chosen before the run (none: as opened)
    const char* codes;
  } cases[] = {{nullptr, "WIN --> WIN"}, {"aKOI8r", "KOI --> KOI"}, {"aDOS", "DOS --> DOS"}};
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes);
    beforeSearch = [&] {
      if (c.codeAction) w->Action(c.codeAction)->trigger();
    };
    std::vector<std::string> titles;
    Replace("titles" + std::to_string(file++) + ".txt", "a cat and a cat\r\ncat\r\n", ContextTable::OneRow("cat", "dog"),
            SearchFromStart, [](TFormEditControl2* d, int) { return d->sbRun1; }, nullptr,
            [&](TFormEditControl2* d, int) {
              titles.push_back(FromQt(d->lbTitle0_1->text() + d->lbTitle0_2->text() + QLatin1Char('|') +
                                      d->lbTitle0_3->text() + d->lbTitle0_4->text()) +
                               (d->lbTitle3_1->isVisible() && d->lbTitle4_1->isVisible() ? "" : " (no patterns)"));
            });
    const std::string shown = "Вид редакции:Контекстная замена символов|Кодировка:" + std::string(c.codes);
    EXPECT_EQ(titles, (std::vector<std::string>{shown, shown, shown}));
    EXPECT_EQ(Text(), "a dog and a dog\r\ndog\r\n");
  }
  beforeSearch = nullptr;
}

// A line far longer than the boxes show whole: at every offer, forward and backward, each box
// shows the text around the find in hand with the find (in the output box its replacement)
// marked, so the finds of a line that repeats itself are told apart by what stands beside them
// and by where they stand. The text left is the one the presses make.
TEST_F(EditorReplaceSteps, ALongLineShowsEachFindWithItsSurroundingsMarked) {
  constexpr int kUnits = 900;  // "<k> кот " about 8 characters each: a line of some 7,000
  std::string text;
  std::vector<size_t> at;  // where each find begins
  for (int k = 0; k < kUnits; ++k) {
    text += std::to_string(k) + " ";
    at.push_back(text.size());
    text += "кот ";
  }
  ASSERT_GT(text.size(), 4096u * 1.5);
  // The text of a box in front of its marked (coloured) stretch, and the stretch: the input box
  // marks the find, the output box its replacement.
  auto marked = [](QTextEdit* box, size_t before) {
    const QString all = box->toPlainText();
    int from = -1, to = -1;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QColor c = f.charFormat().foreground().color();
        if (f.charFormat().hasProperty(QTextFormat::ForegroundBrush) &&
            (c == QColor(Qt::magenta) || c == QColor(Qt::blue)) && from < 0) {
          from = f.position();
          to = f.position() + f.length();
        }
      }
    if (from < 0) return std::make_pair(std::string(), std::string());
    const int start = std::max(0, from - static_cast<int>(before));
    return std::make_pair(FromQt(all.mid(start, from - start)), FromQt(all.mid(from, to - from)));
  };
  struct TWay {
    const char* name;
    int direction;
    TChooser choose;
    std::function<bool(int)> take;
  };
  const TWay ways[] = {
      {"forward, Пропустить and Единичная замена by turns", SearchFromStart,
       [](TFormEditControl2* d, int n) { return n % 2 == 0 ? d->sbIgn1 : d->sbRun1; }, [](int n) { return n % 2 == 1; }},
      {"backward, Единичная замена", SearchFromEnd, [](TFormEditControl2* d, int) { return d->sbRun1; },
       [](int) { return true; }},
  };
  constexpr int kOffers = 12;
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.name);
    const bool backward = way.direction == SearchFromEnd;
    std::vector<std::string> places;
    std::vector<std::string> seen;  // what was wrong, offer by offer
    const auto offers = Replace(
        std::string("long") + (backward ? "b" : "f") + ".txt", text, ContextTable::OneRow("кот", "котище"),
        way.direction,
        [&](TFormEditControl2* d, int n) -> QAbstractButton* { return n + 1 < kOffers ? way.choose(d, n) : d->bbCancel; },
        nullptr,
        [&](TFormEditControl2* d, int n) {
          const int k = backward ? kUnits - 1 - n : n;
          const std::string unit = std::to_string(k) + " ";
          const auto [in, inFind] = marked(d->reInpstr, unit.size());
          const auto [out, outFind] = marked(d->reOutstr, unit.size());
          if (in != unit || inFind != "кот" || out != unit || outFind != "котище")
            seen.push_back("offer " + std::to_string(n) + ": input \"" + in + "[" + inFind + "]\", output \"" + out +
                           "[" + outFind + "]\"");
          // Where it stands is told too: the boxes of two finds never read the same.
          places.push_back(FromQt(d->reInpstr->toPlainText()) + "|" + FromQt(d->reOutstr->toPlainText()));
        },
        kOffers);
    EXPECT_EQ(offers.size(), static_cast<size_t>(kOffers));
    EXPECT_EQ(seen, std::vector<std::string>{});
    std::vector<std::string> distinct = places;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // The presses before "Закончить" made their replacements, and only they.
    std::vector<size_t> taken;
    for (int n = 0; n + 1 < kOffers; ++n)
      if (way.take(n)) taken.push_back(at[static_cast<size_t>(backward ? kUnits - 1 - n : n)]);
    std::sort(taken.rbegin(), taken.rend());
    std::string expected = text;
    for (size_t p : taken) expected.replace(p, 3, "котище");
    EXPECT_EQ(Text(), expected);
  }
}

}  // namespace

namespace {

ContextTable Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
  ContextTable t;
  for (const auto& [search, replace] : rows) t.Rows.push_back({"", search, replace, ""});
  return t;
}

// The presses of a run that takes every find: none (nobody to ask), "Единичная замена" at each
// find, "До конца текущего файла" at the first.
struct TTakeAll {
  const char* name;
  TChooser choose;  // null: no dialog
  bool offerPerFind;
};
const TTakeAll kTakeAll[] = {
    {"nobody to ask", nullptr, false},
    {"Единичная замена at each find", [](TFormEditControl2* d, int) { return d->sbRun1; }, true},
    {"До конца текущего файла at the first find", [](TFormEditControl2* d, int) { return d->sbRun2; }, false},
};

TEST_F(EditorReplaceSteps, ABackwardRunSearchesOnlyBeforeItsLastFindAndLeavesTheForwardRunsText) {
  // "кокот": the last find "кот" becomes "ток"; the step before it sees "ко" only, where "к" is
  // found at 1 and "кот" must not match over the "т" just written. The table with a replacement
  // by an expression is walked fully.
  const ContextTable tables[] = {Rows({{"кот", "ток"}, {"к", "пёс"}}), Rows({{"{кот}", "#[\"ток\"]"}, {"к", "пёс"}})};
  int file = 0;
  for (const ContextTable& table : tables) {
    for (const std::string end : {"", "\r\n"}) {
      for (const int direction : {SearchFromStart, SearchFromEnd}) {
        for (const TTakeAll& p : kTakeAll) {
          SCOPED_TRACE(table.Rows.front().Replace + (end.empty() ? " without a line end" : " with CR LF") +
                       (direction == SearchFromEnd ? ", from the end: " : ", from the start: ") + p.name);
          const auto exec = EditorSearchHost.ExecStepDialog;
          if (!p.choose) EditorSearchHost.ExecStepDialog = nullptr;
          const std::vector<TOffer> offers =
              Replace("b" + std::to_string(file++) + ".txt", "кокот" + end, table, direction, p.choose);
          EditorSearchHost.ExecStepDialog = exec;
          EXPECT_EQ(Text(), "пёсоток" + end);
          if (p.offerPerFind) {
            const std::vector<TOffer> want = direction == SearchFromEnd
                                                 ? std::vector<TOffer>{{"1", "кот"}, {"1", "к"}}
                                                 : std::vector<TOffer>{{"1", "к"}, {"1", "кот"}};
            EXPECT_EQ(offers, want);
          }
        }
      }
    }
  }
}

TEST_F(EditorReplaceSteps, ABackwardRunFromTheCaretFindsNothingThatReachesOverTheCaret) {
  // The caret after "к" of "кот": backward only that "к" is before it.
  beforeSearch = [this] { QTest::keyClick(w, Qt::Key_Right); };
  const auto exec = EditorSearchHost.ExecStepDialog;
  EditorSearchHost.ExecStepDialog = nullptr;
  Replace("caret.txt", "кот\r\n", Rows({{"кот", "ток"}, {"к", "пёс"}}), SearchBackward, nullptr);
  EditorSearchHost.ExecStepDialog = exec;
  EXPECT_EQ(Text(), "пёсот\r\n");
}

TEST_F(EditorReplaceSteps, ABackwardRunOffersEveryFindOfALineOnceFromTheEndWhateverIsAnswered) {
  struct TCase {
    const char* text;
    std::vector<bool> take;    // the answers in turn: "Единичная замена" (true) or "Пропустить"
    std::vector<TOffer> offers;
    std::vector<int> places;   // where the find stands in the dialog's input line
    const char* left;
  };
  const TCase cases[] = {
      {"т т т", {false, true, false}, {{"1", "т"}, {"1", "т"}, {"1", "т"}}, {4, 2, 0}, "т y т"},
      {"x т\r\nт т т", {false, false, true, false}, {{"2", "т"}, {"2", "т"}, {"2", "т"}, {"1", "т"}}, {4, 2, 0, 2},
       "x т\r\ny т т"},
      {"т т т\r\n", {true, false, false}, {{"1", "т"}, {"1", "т"}, {"1", "т"}}, {4, 2, 0}, "т т y\r\n"},
      {"тт", {false, false}, {{"1", "т"}, {"1", "т"}}, {1, 0}, "тт"},
  };
  int file = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TestUi().Clear();
    std::vector<int> places;
    const std::vector<TOffer> offers = Replace(
        "s" + std::to_string(file++) + ".txt", c.text, Rows({{"т", "y"}}), SearchFromEnd,
        [&](TFormEditControl2* d, int n) -> QAbstractButton* {
          if (n >= static_cast<int>(c.take.size())) return d->bbCancel;
          return c.take[static_cast<size_t>(n)] ? d->sbRun1 : d->sbIgn1;
        },
        &places);
    EXPECT_EQ(offers, c.offers);
    EXPECT_EQ(places, c.places);
    EXPECT_EQ(Text(), c.left);
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Контекст \"т\"\r\nбольше не найден!"});
  }
}

// One long line answered find by find in the dialog the ways a user answers (every find
// "Пропустить", the two by turns, every find "Единичная замена"), with a replacement as long as
// the find, longer, shorter and empty, forward and backward: the text is what the answers make,
// and the run's work on the line (LineWorkDone: the characters its passes copied, moved,
// compared or searched through) grows with the line: four times the line, at most five times
// the work. Every answer had copied or moved the rest of the line.
TEST_F(EditorReplaceSteps, AnswersInOneLongLineWorkInProportionToTheLine) {
  // No events in between: what the passes do is all that is counted.
  SetRunEventInterval(std::chrono::hours(24));
  SetLineEventInterval(std::chrono::hours(24));
  enum { kSkip, kByTurns, kTake };
  struct TWay {
    const char* name;
    int direction, answers;
    const char* cell;     // the replacement as typed into the table
    const char* written;  // what it writes
  };
  const TWay ways[] = {
      {"forward, every find Пропустить", SearchFromStart, kSkip, "кот", "кот"},
      {"forward, by turns, longer", SearchFromStart, kByTurns, "котище", "котище"},
      {"forward, every find Единичная замена, shorter", SearchFromStart, kTake, "к", "к"},
      {"forward, every find Единичная замена, deleted", SearchFromStart, kTake, "%", ""},
      {"backward, every find Пропустить, longer", SearchFromEnd, kSkip, "котище", "котище"},
      {"backward, by turns, deleted", SearchFromEnd, kByTurns, "%", ""},
      {"backward, every find Единичная замена, the same", SearchFromEnd, kTake, "кот", "кот"},
      {"backward, by turns, shorter", SearchFromEnd, kByTurns, "к", "к"},
  };
  int file = 0;
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.name);
    auto take = [&way](int n) { return way.answers == kTake || (way.answers == kByTurns && n % 2 == 1); };
    std::int64_t work[2] = {0, 0};
    for (int units : {600, 2400}) {
      std::string text, expected;
      for (int k = 0; k < units; ++k) {
        text += "xx кот yy ";
        expected += take(way.direction == SearchFromEnd ? units - 1 - k : k) ? "xx " + std::string(way.written) + " yy "
                                                                               : "xx кот yy ";
      }
      const std::int64_t before = LineWorkDone();
      const auto offers = Replace(
          "work" + std::to_string(file++) + ".txt", text, ContextTable::OneRow("кот", way.cell), way.direction,
          [&](TFormEditControl2* d, int n) { return take(n) ? d->sbRun1 : d->sbIgn1; }, nullptr, {}, units + 1);
      work[units == 2400] = LineWorkDone() - before;
      EXPECT_EQ(offers.size(), static_cast<size_t>(units));
      EXPECT_EQ(Text(), expected);
    }
    EXPECT_LE(work[1], 5 * work[0]) << "work " << work[0] << " for one line, " << work[1] << " for four times it";
  }
}

}  // namespace

namespace {

// The test's port: at the program's n-th Esc check from now the user does something (presses a
// button of the dialog while its step runs), as a press at that moment would come.
class TActAtCheckPort : public QueuedUiPort {
 public:
  void ActAt(int checksFromNow, std::function<void()> action) {
    at_ = escChecks + checksFromNow;
    action_ = std::move(action);
  }
  // What was still to come is not done after all (its run ended before the check).
  void CancelAction() {
    at_ = -1;
    action_ = nullptr;
  }
  bool EscPressed() override {
    const bool esc = QueuedUiPort::EscPressed();
    if (at_ >= 0 && escChecks >= at_) {
      at_ = -1;
      const std::function<void()> action = std::move(action_);
      if (action) action();
    }
    return esc;
  }

 private:
  int at_ = -1;
  std::function<void()> action_;
};

// The run looks for Esc at every line and at every row of a line's scan.
struct TEveryCheck {
  TEveryCheck() {
    SetRunEventInterval(std::chrono::milliseconds(0));
    SetLineEventInterval(std::chrono::milliseconds(0));
  }
  ~TEveryCheck() {
    SetRunEventInterval(std::chrono::milliseconds(50));
    SetLineEventInterval(std::chrono::milliseconds(50));
  }
};

// "До конца текущего файла" stopped while it runs, by Esc or by "Закончить", at whichever check
// of the run the press comes (the scan of a line and the check between lines among them):
// forward over a Windows-1251 text (rewritten through the run's work file), over a KOI8-R text,
// and backward. One box and the status panel say that it stopped and at which line; the lines
// the run passed before that line are replaced, those beyond it are as they were.
TEST_F(EditorReplaceSteps, AReplacementToTheEndStoppedWhileItRunsSaysWhereItStopped) {
  constexpr int kLines = 200;
  // The text of kLines lines, and its lines as read from a text (without their line ends).
  const auto textOf = [](const char* animal) {
    std::string text;
    for (int n = 1; n <= kLines; ++n) text += "строка " + std::to_string(n) + " " + animal + "\r\n";
    return text;
  };
  const auto linesOf = [](const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    return lines;
  };
  const std::string text = textOf("кот");
  const struct {
    const char* name;
    const char* codeAction;  // the editor's "Кодировка" item the text is read in
    int direction;
    bool finish;  // "Закончить" pressed, else Esc
  } cases[] = {
      {"Esc, forward", "aWIN1251", SearchFromStart, false},
      {"Закончить, forward", "aWIN1251", SearchFromStart, true},
      {"Esc, forward over KOI8-R", "aKOI8r", SearchFromStart, false},
      {"Esc, backward", "aWIN1251", SearchFromEnd, false},
      {"Закончить, backward", "aWIN1251", SearchFromEnd, true},
  };
  SetUiPort(std::make_unique<TActAtCheckPort>());
  auto& port = dynamic_cast<TActAtCheckPort&>(TestUi());
  const TEveryCheck everyCheck;
  int file = 0;
  for (const auto& c : cases) {
    const bool koi = std::string(c.codeAction) == "aKOI8r";
    const auto coded = [koi](const std::string& s) { return koi ? Iconv(s, "CP1251", "KOI8-R") : s; };
    const std::string original = coded(text);
    const std::vector<std::string> before = linesOf(original), after = linesOf(coded(textOf("пёс")));
    ASSERT_EQ(before.size(), static_cast<size_t>(kLines));
    ASSERT_EQ(after.size(), static_cast<size_t>(kLines));
    beforeSearch = [&] { w->Action(c.codeAction)->trigger(); };
    for (int check = 1; check <= 8; ++check) {
      SCOPED_TRACE(std::string(c.name) + ", at check " + std::to_string(check));
      TestUi().Clear();
      Replace("stop" + std::to_string(file++) + ".txt", original, ContextTable::OneRow("кот", "пёс"), c.direction,
              [](TFormEditControl2* d, int) { return d->sbRun2; }, nullptr, [&](TFormEditControl2* d, int n) {
                if (n > 0) return;
                if (c.finish) port.ActAt(check, [d] { QTest::mouseClick(d->bbCancel, Qt::LeftButton); });
                else TestUi().escAfter = TestUi().escChecks + check;
              });
      port.CancelAction();
      const std::vector<std::string> messages = TestUi().Texts("message");
      ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages.back());
      const std::string how = c.finish ? "Процесс поиска/замены контекстов закончен пользователем"
                                       : "Процесс поиска/замены контекстов прерван по Esc";
      const std::string where = "Замена остановлена на строке ";
      const std::string tail = " из " + std::to_string(kLines);
      const std::string& box = messages[0];
      ASSERT_EQ(box.rfind(how + "\r\n" + where, 0), 0u) << box;
      ASSERT_TRUE(box.size() > tail.size() && box.compare(box.size() - tail.size(), tail.size(), tail) == 0) << box;
      const std::string number = box.substr(how.size() + 2 + where.size(),
                                            box.size() - tail.size() - how.size() - 2 - where.size());
      const int stopped = std::stoi(number);
      EXPECT_EQ(w->PanelText(4), std::string(c.finish ? "Замена закончена пользователем на строке "
                                                      : "Замена прервана по Esc на строке ") +
                                     number + tail);
      // The lines the run passed are replaced, those beyond the line it stopped at are not; some
      // are left as they were.
      const std::vector<std::string> now = linesOf(Text());
      ASSERT_EQ(now.size(), static_cast<size_t>(kLines));
      int unchanged = 0;
      for (int n = 1; n <= kLines; ++n) {
        const std::string& got = now[static_cast<size_t>(n - 1)];
        const bool replaced = got == after[static_cast<size_t>(n - 1)];
        ASSERT_TRUE(replaced || got == before[static_cast<size_t>(n - 1)]) << n;
        unchanged += !replaced;
        const bool passed = c.direction == SearchFromStart ? n < stopped : n > stopped;
        const bool beyond = c.direction == SearchFromStart ? n > stopped : n < stopped;
        if (passed) {
          EXPECT_TRUE(replaced) << "line " << n << " before the stop at " << stopped;
        }
        if (beyond) {
          EXPECT_FALSE(replaced) << "line " << n << " after the stop at " << stopped;
        }
      }
      EXPECT_GT(unchanged, 0);
      EXPECT_TRUE(StrucRec.Modified);
    }
  }
  beforeSearch = nullptr;
}

// The editor's replacement over a KOI8-R or 866 text, to the end of the text: a search character
// the code page lacks finds nothing there (its box drawing is no quotation mark), a row that
// would write one is refused with a message naming the character, and the characters no row
// touches are saved as they were.
TEST_F(EditorReplaceSteps, AKoiOrDosTextIsSearchedAndWrittenByItsCharacters) {
  const struct {
    const char* name;
    const char* codeAction;
    const char* codePage;  // iconv's name
    const char8_t* text;
    std::vector<std::pair<const char*, const char*>> rows;
    const char8_t* result;
    std::vector<std::string> messages;
  } cases[] = {
      {"refused", "aKOI8r", "KOI8-R", u8"кот и кот ┌─┐\r\n", {{"кот", "№«»—"}}, u8"кот и кот ┌─┐\r\n",
       {"Контекст не применяется, знака \"№\" нет в кодировке файла KOI8-R:\r\nкот",
        "Контекст \"кот\"\r\nбольше не найден!"}},
      // A computed replacement is refused the same way when the run meets it, under its own row
      // (a variable's row too, not the row that declares the variable).
      {"refused, computed", "aKOI8r", "KOI8-R", u8"кот и кот\r\n", {{"{кот}", "#[\"№\"]"}}, u8"кот и кот\r\n",
       {"Контекст не применяется, знака \"№\" нет в кодировке файла KOI8-R:\r\n{кот}",
        "Контекст \"{кот}\"\r\nбольше не найден!"}},
      {"refused, a variable", "aKOI8r", "KOI8-R", u8"кот и кот\r\n", {{"<var>|*|", "#[q=\"№\"]"}, {"{кот}", "#[q]"}},
       u8"кот и кот\r\n",
       {"Контекст не применяется, знака \"№\" нет в кодировке файла KOI8-R:\r\n{кот}",
        "Контекст \"{кот}\"\r\nбольше не найден!"}},
      {"clean-up", "aDOS", "CP866", u8"╔═══╗ кот\r\n╚═══╝ ─ ░\r\n", {{"“", "\""}, {"—", "-"}, {"«", "\""}},
       u8"╔═══╗ кот\r\n╚═══╝ ─ ░\r\n", {"Контекст \"“\"\r\nбольше не найден!"}},
      {"letters", "aKOI8r", "KOI8-R", u8"┌кот┐ ░ кот\r\n", {{"кот", "пёс"}, {"“", "x"}}, u8"┌пёс┐ ░ пёс\r\n",
       {"Контекст \"кот\"\r\nбольше не найден!"}},
  };
  // The program's shared state as it starts: a declared variable and a declared list are told
  // apart by its markers.
  InitSharedState();
  const auto exec = EditorSearchHost.ExecStepDialog;
  EditorSearchHost.ExecStepDialog = nullptr;  // nobody to ask: the run goes to the end of the text
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Iconv(reinterpret_cast<const char*>(c.text), "UTF-8", c.codePage);
    const std::string result = Iconv(reinterpret_cast<const char*>(c.result), "UTF-8", c.codePage);
    ASSERT_FALSE(text.empty());
    beforeSearch = [&] { w->Action(c.codeAction)->trigger(); };
    TestUi().Clear();
    const std::string name = "pages" + std::to_string(file++) + ".txt";
    ContextTable table;
    for (const auto& [search, replace] : c.rows) table.Rows.push_back({"", search, replace, ""});
    Replace(name, text, table, SearchFromStart, nullptr);
    EXPECT_EQ(Text(), result);
    EXPECT_EQ(TestUi().Texts("message"), c.messages);
    w->Action("aSave")->trigger();
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(ProgramFile(name), saved));
    EXPECT_EQ(saved, result);
  }
  beforeSearch = nullptr;
  EditorSearchHost.ExecStepDialog = exec;
}

}  // namespace
