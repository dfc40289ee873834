// Runs of the page block started by "Начать" as a user starts them, steered in the real run-step
// dialog shown modally at the first find, its buttons pressed with the mouse at every offer:
// context replacements with several finds on a line, at the first and the last line, and code
// conversions of a folder. What the dialog leaves equals the run without it (every find taken),
// sed, Python and iconv, byte for byte, and every find is offered once, where it stands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "context/LineRanges.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/tests/ToolOutput.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/FormTest.h"
#include "pageblock/LineConvert.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"
#include "pageblock/SelfTest.h"
#include "support/PageBlockTesting.h"
#include "support/SelfTestData.h"

namespace {

// What the dialog showed at one offer: the line number, the find marked in the input line, and
// both line boxes.
struct TOffer {
  std::string line, found, input, output;
};

// Chooses the button pressed at offer n (from 0).
using TChooser = std::function<QAbstractButton*(TFormEditControl2*, int n)>;

QAbstractButton* EachOnce(TFormEditControl2* d, int) { return d->sbRun1; }
QAbstractButton* RestOfFile(TFormEditControl2* d, int) { return d->sbRun2; }
QAbstractButton* AllFiles(TFormEditControl2* d, int) { return d->sbRun4; }
QAbstractButton* FilesOfType(TFormEditControl2* d, int) { return d->sbRun3; }
// Every other find left: the first, the third ...
QAbstractButton* LeaveEveryOther(TFormEditControl2* d, int n) { return n % 2 == 0 ? d->sbIgn1 : d->sbRun1; }
// The first find left, the rest of its file taken.
QAbstractButton* LeaveFirstTakeRest(TFormEditControl2* d, int n) { return n == 0 ? d->sbIgn1 : d->sbRun2; }

// The line as a run leaves it when the user takes (take(n) true) or leaves each find n in turn:
// the search goes on right behind what a replacement wrote, or one character after a find that
// was left. n counts on over the lines.
std::string StepByStep(const std::string& text, const std::string& what, const std::string& by,
                       const std::function<bool(int)>& take, int& n) {
  std::string out;
  for (const std::string& line : SplitLines(text)) {
    std::string l = line;
    for (size_t at = l.find(what); at != std::string::npos;) {
      if (take(n++)) {
        l.replace(at, what.size(), by);
        at = l.find(what, at + by.size());
      } else {
        at = l.find(what, at + 1);
      }
    }
    out += l + "\r\n";
  }
  return out;
}

class StepDialogPageRun : public PageBlockTest {
 protected:
  void SetUp() override {
    PageBlockTest::SetUp();
    SetRunEventInterval(std::chrono::milliseconds(0));
    ConfigMode = "ALL";
    RegisterStepDialog();  // the real dialog, shown modally at the first find
  }
  void TearDown() override {
    delete FormEditControl2;
    ShowStepDialogModal = nullptr;
    SelfTestStepDialog = nullptr;
    PageBlockTest::TearDown();
  }
  // The page of a run set to walk the ".txt" files of in and write them into out.
  TFormComplexEdit* Page(int page, const TempTree& in, const TempTree& out) {
    WorkingDirectory(page, out.Root());
    TFormComplexEdit* w = Shown();
    w->pcComplexEdit->setCurrentIndex(page);
    QLineEdit* const inputs[] = {w->edInpdir_0, w->edInpdir_1, w->edInpdir_2};
    QComboBox* const masks[] = {w->cmbInpfile_0, w->cmbInpfile_1, w->cmbInpfile_2};
    QLineEdit* const outputs[] = {w->edOutdir_0, w->edOutdir_1, w->edOutdir_2};
    Type(inputs[page], in.Root());
    masks[page]->setEditText(QStringLiteral("*.txt"));
    Type(outputs[page], out.Root());
    return w;
  }
  static void Table(TFormComplexEdit* w, const std::string& search, const std::string& replace) {
    ContextTable t = w->TaskTable();
    t.Rows.assign(1, {"1", search, replace, ""});
    w->SetTaskTable(t);
  }
  // "Начать" of the page pressed; the dialog, once shown, gets the chosen button at every offer
  // until the run closes it. The offers it made.
  std::vector<TOffer> Press(QPushButton* begin, const TChooser& choose,
                            const std::function<void(TFormEditControl2*, int)>& before = nullptr) {
    std::vector<TOffer> offers;
    ModalDriver modal;
    modal.Then([&](QWidget* window) {
      auto* d = qobject_cast<TFormEditControl2*>(window);
      ASSERT_NE(d, nullptr);
      for (int n = 0; d->isVisible() && n < 60; ++n) {
        offers.push_back({FromQt(d->lbTitle2_4->text()), FromQt(d->reInpstr->textCursor().selectedText()),
                          FromQt(d->reInpstr->toPlainText()), FromQt(d->reOutstr->toPlainText())});
        if (before) before(d, n);
        QTest::mouseClick(choose(d, n), Qt::LeftButton);
      }
      if (d->isVisible()) {
        TestUi().answers = {UiAnswer::No};
        QTest::mouseClick(d->bbCancel, Qt::LeftButton);
      }
    });
    QTest::mouseClick(begin, Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    EXPECT_EQ(modal.Unexpected(), 0);
    EXPECT_FALSE(EDR);
    return offers;
  }
  // The same run with every find taken and nobody to ask, as a replayed script runs it.
  void RunWithoutDialog(QPushButton* begin) {
    ShowStepDialogModal = [] {
      while (EDR && EDR->LDir && !EDR->LDir->Empty()) RunEditStep(StepReplaceAll);
    };
    QTest::mouseClick(begin, Qt::LeftButton);
    RegisterStepDialog();
  }
};

// Two files, several finds on their first and last lines; a line that a replacement turns into
// a new occurrence of the context ("xккототy" with "кот" -> "к"). No line is left empty, which
// a page-block run would leave out of its file.
const char* const kFileA = "коткот.\r\nxккототy\r\nпёс\r\nкот и кот\r\nа коткот\r\n";
const char* const kFileB = "кот!\r\nни одного\r\nа кот\r\n";

struct TContextCase {
  const char* search;
  const char* cell;     // the replacement as typed into the table
  const char* written;  // what the replacement writes
};
const TContextCase kContextCases[] = {
    {"кот", "%", ""},
    {"кот", "\"к\"", "к"},
    {"кот", "к", "к"},
    {"кот", "\"кошка\"", "кошка"},
    {"кот", "кошка", "кошка"},
    {"от", "%", ""},
    {"от", "\"т\"", "т"},
};

struct TPressCase {
  const char* name;
  TChooser choose;
  std::function<bool(int)> take;  // which finds the presses take; all when empty
  bool offerPerFind;              // a press is one find (else one per file)
};

const std::vector<TPressCase>& PressCases() {
  static const std::vector<TPressCase> cases = {
      {"Единичная замена at each find", EachOnce, nullptr, true},
      {"До конца текущего файла at the first find of each file", RestOfFile, nullptr, false},
      {"Для файлов текущего типа at the first find", FilesOfType, nullptr, false},
      {"Для всех файлов at the first find", AllFiles, nullptr, false},
      {"Пропустить, Единичная замена by turns", LeaveEveryOther, [](int n) { return n % 2 == 1; }, true},
      {"Пропустить the first, then До конца текущего файла", LeaveFirstTakeRest, [](int n) { return n != 0; },
       false},
  };
  return cases;
}

// The finds of what in a file, as the dialog names them: the line numbers, in order.
std::vector<std::string> FindLines(const std::string& text, const std::string& what, const std::string& by,
                                   const std::function<bool(int)>& take) {
  std::vector<std::string> lines;
  int number = 0;
  for (const std::string& line : SplitLines(text)) {
    ++number;
    int n = 0, found = 0;
    StepByStep(line, what, by, [&](int k) { ++found; return take ? take(k) : true; }, n);
    for (int k = 0; k < found; ++k) lines.push_back(std::to_string(number));
  }
  return lines;
}

TEST_F(StepDialogPageRun, ContextRunsThroughTheDialogEqualTheRunWithoutItAndSed) {
  for (const TContextCase& c : kContextCases) {
    // The run without the dialog, sed and Python agree on every file.
    TempTree in, reference;
    in.Write("a.txt", kFileA);
    in.Write("b.txt", kFileB);
    TFormComplexEdit* w = Page(0, in, reference);
    Table(w, c.search, c.cell);
    RunWithoutDialog(w->bbBegin_0);
    for (const char* f : {"a.txt", "b.txt"}) {
      const std::string text = in.Read(f);
      ASSERT_EQ(reference.Read(f), SedReplaceAll(text, c.search, c.written)) << c.search << " -> " << c.cell << " " << f;
      ASSERT_EQ(reference.Read(f), PythonReplaceAll(text, c.search, c.written)) << f;
    }

    for (const TPressCase& p : PressCases()) {
      SCOPED_TRACE(std::string(c.search) + " -> " + c.cell + ": " + p.name);
      TempTree out;
      w = Page(0, in, out);
      Table(w, c.search, c.cell);
      const std::vector<TOffer> offers = Press(w->bbBegin_0, p.choose);

      int n = 0;
      const auto take = p.take ? p.take : [](int) { return true; };
      const std::string wantA = StepByStep(kFileA, c.search, c.written, take, n);
      const std::string wantB = StepByStep(kFileB, c.search, c.written, take, n);
      EXPECT_EQ(out.Read("a.txt"), wantA);
      EXPECT_EQ(out.Read("b.txt"), wantB);
      if (!p.take) {
        EXPECT_EQ(out.Read("a.txt"), reference.Read("a.txt"));
        EXPECT_EQ(out.Read("b.txt"), reference.Read("b.txt"));
      }
      // Every find is offered once, on its own line, marked as what was searched.
      if (p.offerPerFind) {
        std::vector<std::string> want = FindLines(kFileA, c.search, c.written, nullptr);
        for (const std::string& l : FindLines(kFileB, c.search, c.written, nullptr)) want.push_back(l);
        std::vector<std::string> lines, found;
        for (const TOffer& o : offers) {
          lines.push_back(o.line);
          found.push_back(o.found);
        }
        EXPECT_EQ(lines, want);
        EXPECT_EQ(found, std::vector<std::string>(want.size(), c.search));
      } else {
        ASSERT_FALSE(offers.empty());
        EXPECT_EQ(offers.front().line, "1");
        EXPECT_EQ(offers.front().found, c.search);
      }
    }
    delete FormComplexEdit;
  }
}

TEST_F(StepDialogPageRun, ACaretTheUserPutsInTheOutputLineIsWhereTheSearchGoesOn) {
  TempTree in, out;
  in.Write("a.txt", "кот кот кот кот\r\nа кот\r\n");
  TFormComplexEdit* w = Page(0, in, out);
  Table(w, "кот", "%");
  // At the first find the user clicks in the output line behind the first "кот" left there: that
  // one stays, the search goes on from the caret, and after each later step right behind what
  // the step deleted.
  const std::vector<TOffer> offers = Press(w->bbBegin_0, EachOnce, [](TFormEditControl2* d, int n) {
    if (n != 0) return;
    QTextCursor c = d->reOutstr->textCursor();
    c.setPosition(4);
    QTest::mouseClick(d->reOutstr->viewport(), Qt::LeftButton, {}, d->reOutstr->cursorRect(c).center());
    ASSERT_EQ(d->reOutstr->textCursor().position(), 4);
  });
  EXPECT_EQ(out.Read("a.txt"), " кот  \r\nа \r\n");
  std::vector<std::string> lines, outputs;
  for (const TOffer& o : offers) {
    lines.push_back(o.line);
    outputs.push_back(o.output);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "1", "1", "2"}));
  EXPECT_EQ(outputs, (std::vector<std::string>{" кот кот кот", " кот  кот", " кот  ", "а "}));
}

TEST_F(StepDialogPageRun, FinishingKeepsWhatWasTakenInTheLineInHand) {
  TempTree in, out;
  in.Write("a.txt", "кот и кот\r\nкот\r\n");
  TFormComplexEdit* w = Page(0, in, out);
  Table(w, "кот", "\"пёс\"");
  TestUi().answers = {UiAnswer::Yes};  // "Сохранить отредактированную часть текущего файла?"
  // The first "кот" taken, then "Закончить" while the second is offered.
  const std::vector<TOffer> offers = Press(w->bbBegin_0, [](TFormEditControl2* d, int n) -> QAbstractButton* {
    if (n == 0) return d->sbRun1;
    return d->bbCancel;
  });
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[1].output, "пёс и пёс");
  EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{"Сохранить отредактированную часть текущего файла?"});
  EXPECT_EQ(out.Read("a.txt"), "пёс и кот\r\n");
}

// Editing in place, "Закончить" with the edited part kept puts that part in place of the file and
// keeps its original: renamed to ".bak" beside it, with a copy kept in the working folder or
// without; nothing else is left in the folder.
TEST_F(StepDialogPageRun, FinishingInPlaceKeepsTheEditedPartAndTheOriginal) {
  for (const bool copies : {true, false}) {
    SCOPED_TRACE(copies ? "Сохранить копию, Только изменяемые файлы" : "no copies");
    TestUi().Clear();
    TempTree in, work;
    in.Write("a.txt", "кот и кот\r\nкот\r\n");
    TFormComplexEdit* w = Page(0, in, in);
    ActivateOutdirPage(0);
    OutdirOptions = TOutdirOptions{};
    OutdirOptions.RegWorkInd = RegWorkToSourceDir;
    OutdirOptions.Outdir = in.Root();
    OutdirOptions.SaveCopy = copies;
    OutdirOptions.ContDirInd = ContDirChangedFiles;
    OutdirOptions.Rabdir = copies ? work.Root() : std::string();
    SaveOutdirOptions(false);
    Type(w->edRabdir_0, OutdirOptions.Rabdir);
    Table(w, "кот", "\"пёс\"");
    TestUi().answers = {UiAnswer::Yes};  // "Сохранить отредактированную часть текущего файла?"
    Press(w->bbBegin_0, [](TFormEditControl2* d, int n) -> QAbstractButton* {
      if (n == 0) return d->sbRun1;
      return d->bbCancel;
    });
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Редакторский диалог закончен"});
    EXPECT_EQ(in.Read("a.txt"), "пёс и кот\r\n");
    EXPECT_EQ(in.Read("a.bak"), "кот и кот\r\nкот\r\n");
    EXPECT_EQ(in.List(), (std::vector<std::string>{"a.bak", "a.txt"}));
    delete FormComplexEdit;
  }
}

// A line longer than the dialog shows whole, between two short ones, its finds far apart: the
// presses leave the text they make, every find is offered with its surroundings and marked, and
// "Закончить" in the middle of the long line keeps what was taken in it.
TEST_F(StepDialogPageRun, ALongLineAnsweredFindByFindInTheDialog) {
  std::string longLine;
  for (int k = 0; k < 6; ++k) longLine += "кот" + std::string(900, '-') + std::to_string(k);
  const std::string text = "кот\r\n" + longLine + "\r\nа кот\r\n";
  TempTree in;
  in.Write("a.txt", text);
  struct TCase {
    const char* cell;
    const char* written;
    TChooser choose;
    std::function<bool(int)> take;
  };
  const TCase cases[] = {
      {"%", "", LeaveEveryOther, [](int n) { return n % 2 == 1; }},
      {"\"кошка\"", "кошка", EachOnce, [](int) { return true; }},
      {"\"к\"", "к", LeaveFirstTakeRest, [](int n) { return n != 0; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.cell);
    TempTree out;
    TFormComplexEdit* w = Page(0, in, out);
    Table(w, "кот", c.cell);
    const std::vector<TOffer> offers = Press(w->bbBegin_0, c.choose);
    int n = 0;
    EXPECT_EQ(out.Read("a.txt"), StepByStep(text, "кот", c.written, c.take, n));
    ASSERT_FALSE(offers.empty());
    for (const TOffer& o : offers) EXPECT_EQ(o.found, "кот") << o.line << ": " << o.input;
    // The long line's finds are told apart by what follows them.
    for (size_t k = 1; k < offers.size() && k < 7; ++k)
      EXPECT_NE(offers[k].input.find("кот" + std::string(26, '-')), std::string::npos) << offers[k].input;
    delete FormComplexEdit;
  }
  // The first find of the long line taken, "Закончить" at its third: the file keeps the line as
  // edited so far.
  TempTree out;
  TFormComplexEdit* w = Page(0, in, out);
  Table(w, "кот", "\"пёс\"");
  TestUi().answers = {UiAnswer::Yes};  // "Сохранить отредактированную часть текущего файла?"
  const std::vector<TOffer> offers = Press(w->bbBegin_0, [](TFormEditControl2* d, int n) -> QAbstractButton* {
    if (n < 2) return n == 1 ? d->sbRun1 : d->sbIgn1;
    if (n == 2) return d->sbIgn1;
    return d->bbCancel;
  });
  ASSERT_EQ(offers.size(), 4u);
  std::string edited = longLine;
  edited.replace(0, 3, "пёс");
  EXPECT_EQ(out.Read("a.txt"), "кот\r\n" + edited + "\r\n");
}

// ---- Code conversion ----

// Windows-1251 lines: Cyrillic of both cases, "ё", a line that stays as it is (nothing to offer).
const char* const kLinesA = "Вложенная папка: ЖЗИЙ жзий\r\nabc 123\r\nЁлка, ёж и Щука\r\nПоследняя строка\r\n";
const char* const kLinesB = "Привет\r\nмир\r\n";

struct TCodeCase {
  const char* name;
  int inputCode, outputCode;
  const char* fromName;  // iconv's names of the file's code and the output's
  const char* toName;
};
const TCodeCase kCodeCases[] = {
    {"Windows-1251 -> KOI8-R", InCodeWin, OutCodeKoi, "CP1251", "KOI8-R"},
    {"DOS -> Windows-1251", InCodeDos, OutCodeWin, "CP866", "CP1251"},
};

// The lines of a Windows-1251 text that a conversion changes: their numbers.
std::vector<std::string> ChangedLines(const std::string& text) {
  std::vector<std::string> lines;
  int n = 0;
  for (const std::string& l : SplitLines(text)) {
    ++n;
    for (char ch : l)
      if (static_cast<unsigned char>(ch) >= 0x80) {
        lines.push_back(std::to_string(n));
        break;
      }
  }
  return lines;
}

// The caret put somewhere in the output line, as a user clicks there, before the press.
void ClickInTheOutputLine(TFormEditControl2* d, int) {
  QTest::mouseClick(d->reOutstr->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
}

TEST_F(StepDialogPageRun, CodeConversionsThroughTheDialogConvertEachLineOnceAsIconvDoes) {
  for (const TCodeCase& c : kCodeCases) {
    TempTree in;
    const std::string a = Iconv(kLinesA, "CP1251", c.fromName), b = Iconv(kLinesB, "CP1251", c.fromName);
    in.Write("a.txt", a);
    in.Write("sub/b.txt", b);
    const std::string wantA = Iconv(a, c.fromName, c.toName), wantB = Iconv(b, c.fromName, c.toName);
    ASSERT_NE(wantA, a);

    struct TConvertPress {
      const char* name;
      TChooser choose;
      std::function<void(TFormEditControl2*, int)> before;
      bool offerPerLine;
    };
    const TConvertPress presses[] = {
        {"Единичная замена at each line", EachOnce, nullptr, true},
        {"Единичная замена with the caret moved first", EachOnce, ClickInTheOutputLine, true},
        {"До конца текущего файла", RestOfFile, nullptr, false},
        {"Для всех файлов after a look at the first line", AllFiles, ClickInTheOutputLine, false},
    };
    for (const TConvertPress& p : presses) {
      SCOPED_TRACE(std::string(c.name) + ": " + p.name);
      TempTree out;
      TFormComplexEdit* w = Page(1, in, out);
      w->cbSubdir_1->setChecked(true);
      Choose(w->cmbInpcode_1, c.inputCode);
      Choose(w->cmbOutcode_1, c.outputCode);
      const std::vector<TOffer> offers = Press(w->bbBegin_1, p.choose, p.before);
      EXPECT_EQ(out.Read("a.txt"), wantA);
      EXPECT_EQ(out.Read("sub/b.txt"), wantB);
      ASSERT_FALSE(offers.empty());
      // The line's own number, and both lines as they read in Windows-1251.
      EXPECT_EQ(offers.front().line, "1");
      EXPECT_EQ(offers.front().input, "Вложенная папка: ЖЗИЙ жзий");
      EXPECT_EQ(offers.front().output, "Вложенная папка: ЖЗИЙ жзий");
      if (p.offerPerLine) {
        std::vector<std::string> want = ChangedLines(kLinesA), lines;
        for (const std::string& l : ChangedLines(kLinesB)) want.push_back(l);
        for (const TOffer& o : offers) lines.push_back(o.line);
        EXPECT_EQ(lines, want);
      }
      delete FormComplexEdit;
    }
  }
}

TEST_F(StepDialogPageRun, ACaseConversionThroughTheDialogOffersEachLineOnce) {
  // DOS lines to upper case, as Python makes them.
  TempTree in, out;
  const std::string dos = Iconv(kLinesA, "CP1251", "CP866");
  in.Write("a.txt", dos);
  const std::string want = ToolOutput(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('cp866').upper().encode('cp866'))")},
      dos);
  TFormComplexEdit* w = Page(2, in, out);
  Choose(w->cmbInpcode_2, InCodeDos);
  Choose(w->cmbWork_2, CaseToUpper);
  const std::vector<TOffer> offers = Press(w->bbBegin_2, EachOnce, ClickInTheOutputLine);
  EXPECT_EQ(out.Read("a.txt"), want);
  std::vector<std::string> lines, outputs;
  for (const TOffer& o : offers) {
    lines.push_back(o.line);
    outputs.push_back(o.output);
  }
  // "abc 123" becomes "ABC 123", a line like the others.
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "3", "4"}));
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers.front().input, "Вложенная папка: ЖЗИЙ жзий");
  EXPECT_EQ(offers.front().output, "ВЛОЖЕННАЯ ПАПКА: ЖЗИЙ ЖЗИЙ");
}

// "Вид редакции:" names the kind of run of the page, "Кодировка:" the code pages of the file in
// hand: an input left to "Auto" shows the code page found for each file, the output following it
// where the page writes a file back in its own code page.
TEST_F(StepDialogPageRun, TheDialogNamesTheKindOfRunAndTheCodePagesOfEachFile) {
  const struct {
    int page;
    int inputCode, outputCode;  // page 1's output; page 2 turns letters to upper case
    const char* codeA;          // iconv's names of the code pages of a.txt and b.txt
    const char* codeB;
    std::vector<std::string> shown;  // file: kind | code names, as the offers go
  } cases[] = {
      {0, 3, 0, "CP1251", "KOI8-R",
       {"a.txt: Контекстная замена символов|WIN --> WIN", "b.txt: Контекстная замена символов|KOI --> KOI"}},
      {0, InCodeDos, 0, "CP866", "CP866",
       {"a.txt: Контекстная замена символов|DOS --> DOS", "b.txt: Контекстная замена символов|DOS --> DOS"}},
      {1, InCodeDos, OutCodeKoi, "CP866", "CP866",
       {"a.txt: Преобразование кодов символов|DOS --> KOI", "b.txt: Преобразование кодов символов|DOS --> KOI"}},
      {1, InCodeAuto, OutCodeWin, "CP866", "KOI8-R",
       {"a.txt: Преобразование кодов символов|DOS --> WIN", "b.txt: Преобразование кодов символов|KOI --> WIN"}},
      {2, 3, 0, "CP866", "CP1251",
       {"a.txt: Преобразование регистра символов|DOS --> DOS", "b.txt: Преобразование регистра символов|WIN --> WIN"}},
  };
  QPushButton* TFormComplexEdit::*const begins[] = {&TFormComplexEdit::bbBegin_0, &TFormComplexEdit::bbBegin_1,
                                                    &TFormComplexEdit::bbBegin_2};
  for (const auto& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + ", input " + std::to_string(c.inputCode) + ": " + c.codeA +
                 ", " + c.codeB);
    TempTree in, out;
    in.Write("a.txt", Iconv(kLinesA, "CP1251", c.codeA));
    in.Write("b.txt", Iconv(kLinesA, "CP1251", c.codeB));
    TFormComplexEdit* w = Page(c.page, in, out);
    QComboBox* const inputs[] = {w->cmbInpcode_0, w->cmbInpcode_1, w->cmbInpcode_2};
    Choose(inputs[c.page], c.inputCode);
    if (c.page == 0) Table(w, "папка", "\"ящик\"");
    if (c.page == 1) Choose(w->cmbOutcode_1, c.outputCode);
    if (c.page == 2) Choose(w->cmbWork_2, CaseToUpper);
    std::vector<std::string> shown;
    Press(w->*begins[c.page], EachOnce, [&](TFormEditControl2* d, int) {
      const std::string s = FromQt(d->lbTitle2_2->text() + QStringLiteral(": ") + d->lbTitle0_2->text() +
                                   QLatin1Char('|') + d->lbTitle0_4->text());
      if (shown.empty() || shown.back() != s) shown.push_back(s);
    });
    EXPECT_EQ(shown, c.shown);
    delete FormComplexEdit;
  }
}

TEST_F(StepDialogPageRun, ALineLeftOrTypedByHandInACodeConversion) {
  TempTree in, out;
  in.Write("a.txt", kLinesA);
  TFormComplexEdit* w = Page(1, in, out);
  Choose(w->cmbInpcode_1, InCodeWin);
  Choose(w->cmbOutcode_1, OutCodeKoi);
  // Line 1 left as it is, line 3 typed anew, line 4 taken.
  const std::vector<TOffer> offers = Press(w->bbBegin_1, [](TFormEditControl2* d, int n) -> QAbstractButton* {
    return n == 0 ? d->sbIgn1 : d->sbRun1;
  }, [](TFormEditControl2* d, int n) {
    if (n != 1) return;
    d->reOutstr->setFocus();
    d->reOutstr->selectAll();
    for (const QChar ch : ToQt("Ёжик в тумане"))
      QTest::sendKeyEvent(QTest::Click, d->reOutstr, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(d->reOutstr, Qt::Key_Return);  // a line break at the end ends the line
  });
  ASSERT_EQ(offers.size(), 3u);
  EXPECT_EQ(offers[1].line, "3");
  EXPECT_EQ(offers[2].line, "4");
  const std::string lines = "Вложенная папка: ЖЗИЙ жзий\r\nabc 123\r\n" + Iconv("Ёжик в тумане\r\n", "CP1251", "KOI8-R") +
                            Iconv("Последняя строка\r\n", "CP1251", "KOI8-R");
  EXPECT_EQ(out.Read("a.txt"), lines);
}

// Characters that code page 866 lacks become "?", and the protocol counts those of the lines that
// went out converted: not those of a line the user left as it was. The dialog shows the line as
// it will read in 866, its box-drawing and its signs as they are.
TEST_F(StepDialogPageRun, CharactersTheTargetLacksAreCountedForTheLinesTaken) {
  TempTree in, out;
  // « » and the dash are not in 866; № and ° are.
  in.Write("a.txt", "«Ёлка» — 1\r\n№ 5° «x»\r\n");
  TFormComplexEdit* w = Page(1, in, out);
  Choose(w->cmbInpcode_1, InCodeWin);
  Choose(w->cmbOutcode_1, OutCodeDos);
  const std::vector<TOffer> offers = Press(w->bbBegin_1, [](TFormEditControl2* d, int n) -> QAbstractButton* {
    return n == 0 ? d->sbIgn1 : d->sbRun1;
  });
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].output, "?Ёлка? ? 1");
  EXPECT_EQ(offers[1].output, "№ 5° ?x?");
  EXPECT_EQ(out.Read("a.txt"), "«Ёлка» — 1\r\n" + Iconv("№ 5° ", "CP1251", "CP866") + "?x?\r\n");
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
  EXPECT_NE(protocol.find("~~Знаков, которых нет в выходной кодировке, записано как \"?\": 2\r\n"), std::string::npos)
      << protocol;
}

}  // namespace

namespace {

// A last line without its line end that the run empties leaves the file (the run's rule for an
// emptied line); the line before it keeps its own line end. A last line the run writes keeps
// having none.
TEST_F(StepDialogPageRun, AnEmptiedLastLineWithoutItsEndLeavesTheLineBeforeItWhole) {
  struct TCase {
    const char* text;
    const char* search;
    const char* want;
  };
  const TCase cases[] = {
      {"к\r\nо", "о", "к\r\n"},
      {"\r\nо", "о", "\r\n"},
      {"к\nоо", "о", "к\n"},
      {"к\r\nоx", "о", "к\r\nx"},
      {"о\r\nк", "о", "к"},
  };
  const struct {
    const char* name;
    TChooser choose;  // null: nobody to ask
  } presses[] = {{"nobody to ask", nullptr}, {"Единичная замена", EachOnce}, {"Для всех файлов", AllFiles}};
  for (const TCase& c : cases) {
    for (const auto& p : presses) {
      SCOPED_TRACE(std::string(c.text) + ": " + p.name);
      TempTree in, out;
      in.Write("a.txt", c.text);
      TFormComplexEdit* w = Page(0, in, out);
      Table(w, c.search, "%");
      if (p.choose) Press(w->bbBegin_0, p.choose);
      else RunWithoutDialog(w->bbBegin_0);
      EXPECT_EQ(out.Read("a.txt"), c.want);
      delete FormComplexEdit;
    }
  }
}

}  // namespace

namespace {

// ---- What the dialog shows ----

// The page block's "Тст", and in the self-test window the presses of press (its own modal windows
// answered by then), then "Выйти".
void InTheSelfTestWindow(TFormComplexEdit* w, const std::function<void(TFormTest*)>& press,
                         const std::vector<ModalDriver::Action>& then = {}) {
  CopySelfTestData();
  ModalDriver modal;
  modal.Then([&](QWidget* window) {
    auto* t = qobject_cast<TFormTest*>(window);
    ASSERT_NE(t, nullptr);
    press(t);
    QTest::mouseClick(t->bbCancelTest, Qt::LeftButton);
  });
  for (const ModalDriver::Action& a : then) modal.Then(a);
  QTest::mouseClick(w->bbTest, Qt::LeftButton);
  EXPECT_EQ(modal.Left(), 0u);
  EXPECT_EQ(modal.Unexpected(), 0);
  EXPECT_FALSE(FormTest && FormTest->isVisible());
}

// A context self-test started by its own button is stepped in the dialog, which names a context
// replacement of a Windows-1251 file and shows the pattern lines: on a fresh start, and after a
// code conversion from Windows-1251 to KOI8-R left its own names in the window.
TEST_F(StepDialogPageRun, TheSelfTestsStepDialogNamesAContextReplacementWhateverRanBefore) {
  for (const bool codeRunFirst : {false, true}) {
    SCOPED_TRACE(codeRunFirst ? "after a code conversion" : "on a fresh start");
    TempTree in, out;
    in.Write("a.txt", kLinesA);
    TFormComplexEdit* w = Page(1, in, out);
    if (codeRunFirst) {
      Choose(w->cmbInpcode_1, InCodeWin);
      Choose(w->cmbOutcode_1, OutCodeKoi);
      Press(w->bbBegin_1, AllFiles);
      ASSERT_TRUE(out.Exists("a.txt"));
    }
    std::vector<std::string> shown;
    InTheSelfTestWindow(w, [](TFormTest* t) { QTest::mouseClick(t->bbContextEdit[1], Qt::LeftButton); },
                        {[&](QWidget* window) {
                          auto* d = qobject_cast<TFormEditControl2*>(window);
                          ASSERT_NE(d, nullptr);
                          for (QLabel* l : {d->lbTitle0_1, d->lbTitle0_2, d->lbTitle0_3, d->lbTitle0_4})
                            shown.push_back(FromQt(l->text()));
                          for (QLabel* l : {d->lbTitle3_1, d->lbTitle4_1})
                            shown.push_back(FromQt(l->text()) + (l->isVisibleTo(d) ? " shown" : " hidden"));
                          QTest::mouseClick(d->sbRun4, Qt::LeftButton);
                        }});
    EXPECT_EQ(shown, (std::vector<std::string>{"Вид редакции:", "Контекстная замена символов", "Кодировка:",
                                               "WIN --> WIN", "Шаблон поиска: shown", "Шаблон замены: shown"}));
    delete FormComplexEdit;
  }
}

// The context self-tests write contexts into the archive of cells; a run started afterwards that
// writes none says nothing of the archive at any step.
TEST_F(StepDialogPageRun, AfterTheContextSelfTestsARunSaysNothingOfTheArchive) {
  TempTree in, out;
  in.Write("a.txt", "кот и кот\r\nкот\r\n");
  TFormComplexEdit* w = Page(0, in, out);
  InTheSelfTestWindow(w, [](TFormTest* t) {
    t->seFrom->setValue(1);
    t->seTo->setValue(7);
    QTest::mouseClick(t->bbCntTest, Qt::LeftButton);
    EXPECT_TRUE(t->MemoLines().size() > 7);
  });
  Table(w, "кот", "пёс");
  std::vector<std::string> panels;
  Press(w->bbBegin_0, EachOnce, [&](TFormEditControl2* d, int) { panels.push_back(d->Panel(0)); });
  EXPECT_EQ(panels, (std::vector<std::string>{"Выберите клавишу редактирования",
                                              "Выберите клавишу для продолжения редакции",
                                              "Выберите клавишу для продолжения редакции"}));
  EXPECT_EQ(out.Read("a.txt"), "пёс и пёс\r\nпёс\r\n");
}

// A row with text before its first group replaces the whole find, and the dialog marks the whole
// find in the input line, in a line it shows whole and in a long one it shows in part; a context
// that ends with a group has no whole span, and its mark runs from its first group.
TEST_F(StepDialogPageRun, TheDialogMarksTheWholeFindOfARowWithTextBeforeItsGroup) {
  const std::string longLine = std::string(5000, '-') + " окт";
  const struct {
    const char* search;
    const char* replace;
    std::string text;
    bool ignoreCase;
    std::vector<std::string> marked;
    std::string written;
  } cases[] = {
      {"о{к}т", "кк", "кОтоктккКотко \n", false, {"окт"}, "кОтккккКотко \n"},
      {"о{к}т", "кк", "ОКТ окт\n", true, {"ОКТ", "окт"}, "кк кк\n"},
      {"а{б}в{г}д", "#2#1", "xабвгдy\r\nабвгд\r\n", false, {"абвгд", "абвгд"}, "xагвбдy\r\nагвбд\r\n"},
      {"о{к}т", "кк", longLine + "\r\n", false, {"окт"}, std::string(5000, '-') + " кк\r\n"},
      {"к{о}т{ы}", "", "xкоты кот\r\n", false, {"оты"}, "xкоты кот\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.search) + (c.ignoreCase ? " ignoring case" : "") + " over " +
                 c.text.substr(0, std::min<size_t>(c.text.size(), 20)));
    TempTree in, out;
    in.Write("a.txt", c.text);
    TFormComplexEdit* w = Page(0, in, out);
    w->cbCase_0->setChecked(c.ignoreCase);
    Table(w, c.search, c.replace);
    std::vector<std::string> marked;
    for (const TOffer& o : Press(w->bbBegin_0, EachOnce)) marked.push_back(o.found);
    EXPECT_EQ(marked, c.marked);
    if (c.written != c.text) {
      EXPECT_EQ(out.Read("a.txt"), c.written);
    }
    delete FormComplexEdit;
  }
}

// ---- Rows that can match the empty text ----

// A page of the context table, its rows in order.
void Rows(TFormComplexEdit* w, const std::vector<std::pair<std::string, std::string>>& rows) {
  ContextTable t = w->TaskTable();
  t.Rows.clear();
  for (size_t k = 0; k < rows.size(); ++k) t.Rows.push_back({std::to_string(k + 1), rows[k].first, rows[k].second, ""});
  w->SetTaskTable(t);
}

// A row that finds the empty text takes each place of a line once and the run ends, whichever
// way the user answers: each find taken in turn, the whole run at once, or nobody to ask. Rows
// that cannot match the empty text beside it are found where they were found before.
TEST_F(StepDialogPageRun, ARowThatCanMatchTheEmptyTextTakesEachPlaceOnceAndTheRunEnds) {
  const struct {
    std::vector<std::pair<std::string, std::string>> rows;
    const char* text;
    const char* written;
    size_t offers;
  } cases[] = {
      {{{"@", "X"}}, "abc\r\nde\r\n", "XaXbXc\r\nXdXe\r\n", 5},
      {{{"@", "%"}}, "ab\r\nc\r\n", "ab\r\nc\r\n", 3},
      {{{"a*", "-"}}, "aab\r\nba\r\n", "--b\r\n-b-\r\n", 4},
      {{{"%[ ]*", "%"}}, "  ab\r\ncd\r\n", "ab\r\ncd\r\n", 3},
      {{{"%", ">>"}, {"a", "b"}}, "abc\r\nxa\r\n", ">>bbc\r\n>>xb\r\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.front().first + " -> " + c.rows.front().second + " over " + c.text);
    TempTree in;
    in.Write("a.txt", c.text);
    {
      // Bounded: Press ends the run with "Закончить" after 60 offers.
      TempTree out;
      TFormComplexEdit* w = Page(0, in, out);
      Rows(w, c.rows);
      const std::vector<TOffer> offers = Press(w->bbBegin_0, EachOnce);
      ASSERT_EQ(offers.size(), c.offers);
      ASSERT_EQ(out.Read("a.txt"), c.written);
      delete FormComplexEdit;
    }
    for (const bool dialog : {true, false}) {
      TempTree out;
      TFormComplexEdit* w = Page(0, in, out);
      Rows(w, c.rows);
      if (dialog) EXPECT_EQ(Press(w->bbBegin_0, AllFiles).size(), 1u);
      else RunWithoutDialog(w->bbBegin_0);
      EXPECT_EQ(out.Read("a.txt"), c.written) << (dialog ? "Для всех файлов" : "nobody to ask");
      delete FormComplexEdit;
    }
  }
}

// A port that lets the windows' events happen while a run looks at them, as the program's does.
class EventsPort : public QueuedUiPort {
 public:
  void ProcessEvents() override { QCoreApplication::processEvents(); }
};

// Esc, "Закончить", "Приостановить" and the window's close pressed while "Для всех файлов" runs
// stop the run where it is, from the first moment the step runs, on the context and the code
// page: the files after it are not edited, and the protocol, the box and the page say why:
// stopped by Esc; ended by the user as "Закончить" ends a run (the close as well); or paused, the
// protocol holding the user's stop alone, as a pause between steps leaves it. Only an Esc is
// told as an Esc.
TEST_F(StepDialogPageRun, AStopPressedWhileAStepRunsStopsTheRunAndSaysWhatStoppedIt) {
  const struct {
    const char* name;
    std::function<void(TFormEditControl2*)> press;
    const char* protocolLines;
    const char* told;
    const char* status;
  } presses[] = {
      {"Esc", [](TFormEditControl2* d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); },
       "\r\n\r\nПроцесс прерван по Esc\r\n", "Процесс редактирования прерван по Esc",
       "Процесс редактирования прерван по Esc"},
      {"Закончить", [](TFormEditControl2* d) { QTest::mouseClick(d->bbCancel, Qt::LeftButton); },
       "\r\n\r\n~~~ Сеанс закончен пользователем ~~~\r\n", "Редакторский диалог закончен",
       "Процесс редактирования остановлен"},
      // As the window manager's close box or Alt+F4 asks the window to close.
      {"the window closed", [](TFormEditControl2* d) { d->windowHandle()->close(); },
       "\r\n\r\n~~~ Сеанс закончен пользователем ~~~\r\n", "Редакторский диалог закончен",
       "Процесс редактирования остановлен"},
      {"Приостановить", [](TFormEditControl2* d) { QTest::mouseClick(d->bbAbort, Qt::LeftButton); },
       "\r\n~~~ Сеанс прерван пользователем ~~~\r\n", "Редакторский диалог закончен",
       "Процесс редактирования остановлен"},
  };
  for (const int page : {0, 1}) {
    for (const auto& p : presses) {
      SCOPED_TRACE(std::string(p.name) + " on page " + std::to_string(page));
      SetUiPort(std::make_unique<EventsPort>());
      TempTree in, out;
      for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt"}) in.Write(f, "кот\r\nкот и кот\r\nкот\r\n");
      TFormComplexEdit* w = Page(page, in, out);
      if (page == 0) {
        Table(w, "кот", "пёс");
      } else {
        Choose(w->cmbInpcode_1, InCodeWin);
        Choose(w->cmbOutcode_1, OutCodeKoi);
      }
      bool pressed = false;
      Press(page == 0 ? w->bbBegin_0 : w->bbBegin_1, [&](TFormEditControl2* d, int) -> QAbstractButton* {
        // At the first moment the step lets the windows' events happen.
        QTimer::singleShot(0, d, [&pressed, d, &p] {
          pressed = true;
          p.press(d);
        });
        return d->sbRun4;
      });
      EXPECT_TRUE(pressed);
      EXPECT_FALSE(out.Exists("d.txt"));
      std::string protocol;
      ASSERT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), protocol));
      EXPECT_NE(protocol.find(p.protocolLines), std::string::npos) << protocol;
      EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{p.told});
      const std::vector<std::string> status = TestUi().Texts("status");
      EXPECT_NE(std::find(status.begin(), status.end(), p.status), status.end());
      if (std::string(p.name) != "Esc") {
        EXPECT_EQ(protocol.find("Esc"), std::string::npos) << protocol;
        for (const std::string& shown : status) EXPECT_EQ(shown.find("Esc"), std::string::npos) << shown;
      }
      delete FormComplexEdit;
    }
  }
}

// The mouse comes to rest on a control: as it enters the control and the controls around it, each
// that has a long hint sends it on (as Qt's handling of the mouse's entering does), and the
// program's hint handler shows it.
void MouseOnto(QWidget* control) {
  std::vector<QWidget*> entered;
  for (QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) entered.insert(entered.begin(), w);
  for (QWidget* w : entered) {
    if (w->statusTip().isEmpty()) continue;
    QStatusTipEvent tip(w->statusTip());
    QApplication::sendEvent(w, &tip);
  }
}

// The first step of every run shows the window's own prompt, as a fresh program does, whatever
// the run before left in the window: the hint of the button it was ended with, the mouse resting
// on it (on "Закончить", on "Для всех файлов"), on the context, code and case pages.
TEST_F(StepDialogPageRun, EveryRunStartsWithThePromptOfAFreshWindow) {
  // What the status bar shows: a control's hint over the panels, or the first panel.
  const auto shown = [](TFormEditControl2* d) {
    const QString hint = d->sbMesg->currentMessage();
    return FromQt(hint.isEmpty() ? d->sbMesgPanel0->text() : hint);
  };
  const auto finish = [](TFormEditControl2* d) -> QAbstractButton* { return d->bbCancel; };
  const auto allFiles = [](TFormEditControl2* d) -> QAbstractButton* { return d->sbRun4; };
  const struct {
    int page;
    std::function<QAbstractButton*(TFormEditControl2*)> last;  // the button that ends the run, under the mouse
    const char* hint;  // what the status bar shows with the mouse there
  } runs[] = {
      {0, finish, "Завершение процесса редактирования"},
      {1, allFiles, "Блок выполнения шага редакции"},
      {2, allFiles, "Блок выполнения шага редакции"},
      {0, allFiles, "Блок выполнения шага редакции"},
  };
  QPushButton* TFormComplexEdit::*const begins[] = {&TFormComplexEdit::bbBegin_0, &TFormComplexEdit::bbBegin_1,
                                                    &TFormComplexEdit::bbBegin_2};
  TempTree in, out;
  in.Write("a.txt", "кот и кот\r\nкот\r\n");
  std::vector<std::string> first, hints;
  for (const auto& r : runs) {
    TFormComplexEdit* w = Page(r.page, in, out);
    Table(w, "кот", "пёс");
    Choose(w->cmbOutcode_1, OutCodeKoi);
    Choose(w->cmbWork_2, CaseToUpper);
    // The mouse crosses the page block on its way to "Начать": its hint handler is the program's.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    TestUi().answers = {UiAnswer::No};  // "Сохранить отредактированную часть текущего файла?"
    // The output folder that the run before wrote into is emptied on "Да".
    if (!std::filesystem::is_empty(ToFsPath(out.Root()))) TestUi().answers.insert(TestUi().answers.begin(), UiAnswer::Yes);
    Press(w->*begins[r.page], [&](TFormEditControl2* d, int n) -> QAbstractButton* {
      if (n == 0) first.push_back(shown(d));
      QAbstractButton* last = r.last(d);
      MouseOnto(last);
      hints.push_back(shown(d));
      return last;
    });
  }
  EXPECT_EQ(first, std::vector<std::string>(std::size(runs), "Выберите клавишу редактирования"));
  // The window did show the hints the runs were ended under.
  std::vector<std::string> wanted;
  for (const auto& r : runs) wanted.push_back(r.hint);
  EXPECT_EQ(hints, wanted);
}

// A run whose input is the clipboard, or a list read by its content, edits it through a work file
// of the program folder: the dialog names the input the user chose, with no folder, not that
// file, on its file line and on its line of the file templates.
TEST_F(StepDialogPageRun, TheDialogNamesTheClipboardOrTheListARunReadsByItsContent) {
  const struct {
    int page;
    int input;
    const char* named;
  } cases[] = {
      {0, InputFromClipboard, "Буфер Clipboard"},
      {1, InputFromClipboard, "Буфер Clipboard"},
      {1, InputFromLeftList, "Левый список"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.named) + " on page " + std::to_string(c.page));
    TempTree in, out;
    TFormComplexEdit* w = Page(c.page, in, out);
    QComboBox* const inputs[] = {w->cmbInpText_0, w->cmbInpText_1};
    Choose(inputs[c.page], c.input);
    if (c.input != InputFromClipboard) Choose(w->cmbRegim_1, RegimeByContent);
    if (c.page == 0) Table(w, "кот", "пёс");
    else Choose(w->cmbOutcode_1, OutCodeKoi);
    TestUi().clipboard = "кот и кот\r\n";
    SideLists.Exists = true;
    SideLists.Left = {"кот и кот"};
    TestUi().inputs = {"clip.txt"};  // "Задайте краткое имя выходного файла записи"
    std::vector<std::string> shown;
    Press(c.page == 0 ? w->bbBegin_0 : w->bbBegin_1, AllFiles, [&](TFormEditControl2* d, int) {
      shown = {FromQt(d->lbTitle1_2->text()), FromQt(d->lbTitle2_2->text()), FromQt(d->lbTitle2_6->text())};
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"", c.named, c.named}));
    delete FormComplexEdit;
  }
}

}  // namespace
