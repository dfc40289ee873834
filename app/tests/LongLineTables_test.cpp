// One long line through tables the line interpreter's full walk takes (a variable, a group
// expression that computes, a system variable, a block function, a replacement inside the
// replacement, a row condition of an open edit block, a row that can find the empty text), run
// from the page block as the user runs it: "Начать", and "Для всех файлов" at the first find.
// The file written is what a plain model of the table makes of the line, and the run's work on the
// line (LineWorkDone: the characters its passes copied, moved, compared or searched through)
// grows with the line and its finds: four times the line, at most five times the work. Every find
// had copied the whole line several times over, so the work grew with the square of the line
// (sixteen times for four times the line). Esc pressed in the middle of such a line stops the run
// there.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PageRunsByHand.h"
#include "context/DirectStep.h"
#include "context/LineInterpreter.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/RunDriver.h"

namespace {

namespace fs = std::filesystem;

// The line: a word, a "ж" and a number in every nine characters.
const std::string kUnit = "дом ж 42 ";

std::string Repeat(const std::string& s, int times) {
  std::string r;
  for (int k = 0; k < times; ++k) r += s;
  return r;
}

// Each "ж" doubled; the numbers as the row computes them.
std::string EachZhDoubled(const std::string& line) {
  std::string out;
  for (const char c : line) out += c == '\xE6' ? std::string("жж") : std::string(1, c);
  return out;
}
std::string EachNumber(const std::string& line, const std::function<long(long)>& f) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] < '0' || line[i] > '9') {
      out += line[i++];
      continue;
    }
    size_t j = i;
    while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
    out += std::to_string(f(std::stol(line.substr(i, j - i))));
    i = j;
  }
  return out;
}
// "<>" in front of every character but "ж", every run of "ж" in "<" and ">", nothing at the end.
std::string EmptyFindsMarked(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] != '\xE6') {
      out += "<>" + line.substr(i, 1);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < line.size() && line[j] == '\xE6') ++j;
    out += "<" + line.substr(i, j - i) + ">";
    i = j;
  }
  return out;
}

struct TKind {
  const char* name;
  std::vector<std::pair<std::string, std::string>> rows;
  std::function<std::string(const std::string&)> model;
};

const std::vector<TKind>& Kinds() {
  static const std::vector<TKind> kinds = {
      {"variable", {{"<var>|*|", "#[q=\"жж\"]"}, {"{ж}", "#[q]"}}, EachZhDoubled},
      {"group expression", {{"{[0-9]+}", "#[{1} + 1]"}}, [](const std::string& l) { return EachNumber(l, [](long v) { return v + 1; }); }},
      {"system variable", {{"<var>|*|", "#[q=\"жж\"]"}, {"{ж}", "#[sysvar0]"}}, EachZhDoubled},
      {"block function",
       {{"{[0-9]+}", "#[{1}//sysvar1; BlockEval(\"sysvar1*2\", \"sysvar1\"); sysvar1]"}},
       [](const std::string& l) { return EachNumber(l, [](long v) { return v * 2; }); }},
      {"replacement inside the replacement", {{"{ж}", "#[BlockRepl(\"жж\")]"}}, EachZhDoubled},
      {"row condition of an open edit block", {{"|1|%%ж", "жж"}, {"|1[fline>0]|ж", "жж"}}, EachZhDoubled},
      {"empty find", {{"{ж*}", "<#1>"}}, EmptyFindsMarked},
  };
  return kinds;
}

class LongLineTables : public TPageBlockRunsTest {
 protected:
  void SetUp() override {
    TPageBlockRunsTest::SetUp();
    // The program's shared state as it starts: a declared variable and a declared list are told
    // apart by its markers.
    InitSharedState();
    // No events in between: what the passes do is all that is counted.
    SetRunEventInterval(std::chrono::hours(24));
    SetLineEventInterval(std::chrono::hours(24));
  }
  void TearDown() override {
    SetLineEventInterval(std::chrono::milliseconds(50));
    TPageBlockRunsTest::TearDown();
  }

  // Page 0 set by hand over in into out with the table's rows.
  void SetUpPage(const std::string& in, const std::string& out, const TKind& kind) {
    w->pcComplexEdit->setCurrentIndex(0);
    ModalDriver modal;
    SetUpPageByHand(w, 0, in, out, modal);
    EXPECT_EQ(modal.Left(), 0u);
    ContextTable t = w->TaskTable();
    t.Rows.clear();
    for (const auto& [search, replace] : kind.rows)
      t.Rows.push_back({std::to_string(t.Rows.size() + 1), search, replace, ""});
    w->SetTaskTable(t);
  }

  // "Начать", and "Для всех файлов" at the first find.
  void RunToTheEnd() {
    fs::remove_all(ToFsPath(root + "out/"));
    TestUi().Clear();
    EXPECT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); }))
        << "the run-step dialog did not come";
  }
};

TEST_F(LongLineTables, EachTableWritesTheModelsLineWithWorkInProportionToTheLine) {
  const std::string in = root + "in/", out = root + "out/";
  for (const TKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    std::int64_t work[2] = {0, 0};
    for (int units : {1000, 4000}) {
      const std::string line = Repeat(kUnit, units);
      Put(in + "a.txt", line);
      SetUpPage(in, out, kind);
      const std::int64_t before = LineWorkDone();
      RunToTheEnd();
      work[units == 4000] = LineWorkDone() - before;
      EXPECT_EQ(Get(out + "a.txt"), kind.model(line));
      EXPECT_EQ(TestUi().Texts("ask"), std::vector<std::string>{});
    }
    EXPECT_LE(work[1], 5 * work[0]) << "work " << work[0] << " for one line, " << work[1] << " for four times it";
  }
}

// Esc pressed while the walk is in the middle of the long line (the walk looking for it at every
// row here) stops the run there: the run says so, and nothing is written.
TEST_F(LongLineTables, EscInTheMiddleOfTheLineStopsTheRun) {
  SetLineEventInterval(std::chrono::milliseconds(0));
  const std::string in = root + "in/", out = root + "out/";
  const std::string line = Repeat(kUnit, 2000);
  Put(in + "a.txt", line);
  for (const TKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    SetUpPage(in, out, kind);
    // The checks of a whole run (counted from the cleared port it starts with), then a run with
    // Esc at half of them.
    RunToTheEnd();
    const int checks = EscKeys().escChecks;
    ASSERT_EQ(Get(out + "a.txt"), kind.model(line));
    ASSERT_GE(checks, 2000) << "the walk looks for Esc as it goes along the line";
    fs::remove_all(ToFsPath(out));
    TestUi().Clear();
    EXPECT_TRUE(BeginWithPresses(w, 0, [checks](TFormEditControl2* d) {
      EscKeys().PressEscAt(checks / 2);
      QTest::mouseClick(d->sbRun4, Qt::LeftButton);
    }));
    EscKeys().CancelEscToCome();
    EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"Процесс редактирования прерван по Esc"});
    EXPECT_FALSE(fs::exists(ToFsPath(out + "a.txt")));
    EXPECT_EQ(Get(in + "a.txt"), line);
  }
}

}  // namespace
