// The editor's replacement ("Заменить ...", the search window's "Замена" page) steered in the real
// run-step dialog as a user steers it: the dialog comes up modally at the first find and its
// buttons are pressed with the mouse at every offer. Several finds on a line, on the first and
// the last line, each of the buttons the editor's run offers; the text left equals the run with
// nobody to ask, sed and Python, byte for byte, and every find is offered once, where it stands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compare/EditorSearch.h"
#include "compare/FormUpdateFile2.h"
#include "support/SearchDialogTesting.h"
#include "support/TestFiles.h"
#include "editor/OpenFiles.h"
#include "editor/StrucRec.h"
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
  std::vector<TOffer> Replace(const std::string& name, const std::string& text, const std::string& search,
                              const std::string& cell, const TChooser& choose) {
    return Replace(name, text, ContextTable::OneRow(search, cell), SearchFromStart, choose);
  }
  // The same with a table of several rows, in a direction of the page.
  std::vector<TOffer> Replace(const std::string& name, const std::string& text, const ContextTable& table,
                              int direction, const TChooser& choose, std::vector<int>* places = nullptr) {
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
        for (int n = 0; step->isVisible() && n < 60; ++n) {
          const QTextCursor found = step->reInpstr->textCursor();
          offers.push_back({FromQt(step->lbTitle2_4->text()), FromQt(found.selectedText())});
          if (places) places->push_back(found.selectionStart());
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

}  // namespace
