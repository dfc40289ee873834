// The line interpreter's direct step against its full walk: generated tables and lines are run
// the way the run driver runs them, once with the direct step and once with the full walk alone,
// and every call must leave the same line, position, run record and shared cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "context/ContextLists.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/DirectStep.h"
#include "context/LineInterpreter.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/testing/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using Table = std::vector<std::pair<std::string, std::string>>;

// A step dialog that counts the quiet finds it is told of and keeps what it is filled with.
class QuietView : public TEditStepView {
 public:
  int quiet = 0;
  std::vector<std::string> shown;
  void ShowFound(const TEditStepFill& f) override {
    shown.push_back("[" + f.SearchText + "] -> [" + f.ReplaceText + "] in [" + f.InputPreview + "] at " +
                    std::to_string(f.InputSelStart) + "+" + std::to_string(f.InputSelLength) + " out [" +
                    f.OutputPreview + "] at " + std::to_string(f.OutputSelStart) + "+" +
                    std::to_string(f.OutputSelLength) + (f.OutputIsMessage ? " message" : ""));
  }
  void ShowQuiet() override { ++quiet; }
  void TrimStatusAtBrace() override {}
};

// Everything a call leaves behind that the driver, the dialog or a later row can read.
std::string Snapshot(bool found, const std::string& out) {
  const TEditRec& e = *EDR;
  std::string s = std::string(found ? "found" : "none") + " out=[" + out + "] line=[" + e.OutputLine + "]";
  for (const auto& [name, v] :
       std::vector<std::pair<const char*, int>>{{"pos", e.LinePos},
                                                {"len", e.LineLength},
                                                {"row", e.RowIndex},
                                                {"column", e.OutputPos},
                                                {"start", e.MatchStart},
                                                {"shift", e.MatchShift},
                                                {"count", e.MatchCount},
                                                {"literal", e.LiteralScan},
                                                {"changed", e.StatementChangedLine},
                                                {"evaluated", e.GroupExpressionEvaluated},
                                                {"mode", e.StepMode},
                                                {"stop", e.StopRequested},
                                                {"groups", CurrentGroupCount},
                                                {"lastpos", LastMatchPos},
                                                {"cond", TrueConditionNumber},
                                                {"failed", ConditionFailed},
                                                {"crlf", LineEndsCRLF},
                                                {"setcn", SetcnPending},
                                                {"stacks", e.GroupStack != nullptr && e.ReturnStack != nullptr}})
    s += std::string(" ") + name + "=" + std::to_string(v);
  s += " status=[" + ReplaceStatus + "] lval=[" + CondValueLeft + "] rval=[" + CondValueRight + "]";
  return s;
}

struct Walk {
  std::vector<std::string> calls;  // a snapshot per call
  int direct = 0;                  // calls the direct step took
  int quiet = 0;                   // finds told to the quiet dialog
  std::vector<std::string> shown;  // finds the dialog was filled with
  std::vector<std::string> messages;
};

// The driver's row restart: the first row of the open group, or of group 0.
void RestartRow() {
  TEditRec& e = *EDR;
  const size_t hn = static_cast<size_t>(GetHeaderNumber(CurrentGroupHeader));
  e.RowIndex = hn < e.GroupFlags.size() && e.GroupFlags[hn] > 0 ? e.GroupFlags[hn] - 1 : 0;
}

// One file of lines through ApplyContextsToLine as the driver calls it, with or without the
// direct step. dialog: a step dialog exists and the run goes on without asking (step mode 14),
// or, with a waiting step mode (10, 11, 21), the dialog waits for the finds.
// skips: the full walk passes over positions where no row can begin.
Walk Drive(const Table& rows, const Lines& lines, bool direct, bool ignoreCase, bool dialog, int waiting = 0,
           bool skips = true) {
  Walk r;
  LangRun = TLangRunState{};
  ResetContextStateForTests();
  CreateEditRec();
  CreateSysStores();
  TestUi().Clear();
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  for (const auto& [s, p] : rows) t.Rows.push_back({"", s, p, ""});
  if (!Raise(BuildContextLists(t))) {
    r.calls.push_back("no table");
    FreeEditRec();
    return r;
  }
  TEditRec& e = *EDR;
  ResetEditFileState();
  e.IgnoreCase = ignoreCase;
  e.StepMode = dialog ? (waiting ? waiting : StepReplaceAll) : StepStart;
  QuietView view;
  if (dialog) EditStepView = &view;
  SetDirectLineSteps(false);
  SetLineSkips(skips);
  e.FileLineCount = static_cast<int>(lines.size());
  for (e.LineNumber = 1; e.LineNumber <= e.FileLineCount && e.StepMode != StepStop; ++e.LineNumber) {
    e.InputLine = lines[static_cast<size_t>(e.LineNumber - 1)];
    e.LinePos = e.InputLine.empty() ? 0 : 1;
    RestartRow();
    for (int pass = 0; pass < 200; ++pass) {
      std::string shown;
      bool found = false;
      bool taken = false;
      if (direct) taken = DirectLineStep(SearchPatList, ReplacePatList, shown, found);
      if (taken) ++r.direct;
      else found = ApplyContextsToLine(SearchPatList, ReplacePatList, shown, false);
      r.calls.push_back(Snapshot(found, shown));
      if (!found || e.StepMode == StepStop) break;
      if (static_cast<int>(e.OutputLine.size()) < e.LinePos) break;
      e.InputLine = e.OutputLine;
      RestartRow();
    }
  }
  r.quiet = view.quiet;
  r.shown = view.shown;
  r.messages = TestUi().Texts("message");
  EditStepView = nullptr;
  SetDirectLineSteps(true);
  SetLineSkips(true);
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeSysLists();
  FreeEditRec();
  return r;
}

// Search contexts: literals, sets and groups the direct step takes, rows it passes over while no
// group is open, and rows only the full walk takes.
const std::vector<std::string> Searches = {
    "кот", "собака", "ab", "a", "год", "\"q\"", "Кот", "{[0-9]+}:{[0-9]+}", "{[а-я]+} {[a-z]+}",
    "{[А-Яа-яЁё]+} {[A-Za-z]+}", "[0-9]+", "x{[0-9]+}", "{[a-z]+}", "[~ ]+", "a?*c", "%ab", "ab$", "%ab|cd",
    "{a}{b}", "{a}~{b}", "[abc]*x", "ab+", "{[0-9]*}:", "f(@@e)", "{[a-z]+}b", "[а-я]+ой", "|*|кот",
    "|[fline<>1]|дом", "|[{1}=12::else]|{[0-9]+}", "|[a=b]|z", "|1|кот", "|1|$$x", "<!>x", "{ab}+",
};
// Rows that need the full walk; a table holding one of them is walked fully.
const std::vector<std::string> GeneralSearches = {"|1|%%кот", "|[1^^xy=1]|ab"};
const std::vector<std::string> Replaces = {"",     "Z",   "#2#1", "#1",       "\"\"", "\"q\"", "A#1B",
                                           "#1-",  "лето", "#2",  "@#13@#10", "X#2Y#1", "#1#1", "\"a#13\""};
// Replacements only the full walk builds.
const std::vector<std::string> GeneralReplaces = {"#[\"v\"]", "%", "a$b", "#*"};
const std::vector<std::string> Words = {"кот", "Кот", "собака", "12:45", "ab", "abc", "cd", "x123", "\"q\"", "год",
                                        "дом", "a", "zz", "f(a+1)", "#13#10", "Иван", "Petr", "ёж", "ABC", "1:2:3",
                                        "мой", "abab", "acc", "b", "ёлка", "x", "9"};

// Rows holding literals every match needs (repeated, quoted, folded, beside sets and groups), the
// direct step looks for before trying the row; and rows where an alternative makes them optional.
const std::vector<std::string> NeededSearches = {
    "{[а-я]+} и {[а-я]+}", "[0-9]+ г", "ab*c", "b*c", "abb+", "{[a-z]+}\"q\"", "x?*cd", "%[~ ]+ ab",
    "%ab|cd", "x{[0-9]+}ab|cd", "[аи]+ и", "{[0-9]+}:ab", "И {[а-я]+}",
};
const std::vector<std::string> NeededWords = {"и", "И", "кот", "собака", "ab", "abbb", "ac", "abc", "x", "xcd",
                                              "\"q\"", "12", "г", "1:ab", "бел", "мир", "ии", "aby", "xy", "q", "c", "bc"};

Lines MakeLines(std::mt19937& rng, const std::vector<std::string>& pool = Words) {
  Lines lines;
  const int count = static_cast<int>(rng() % 5) + 1;
  for (int i = 0; i < count; ++i) {
    std::string line;
    const int words = static_cast<int>(rng() % 9);
    for (int w = 0; w < words; ++w) {
      if (w) line += rng() % 5 == 0 ? "  " : " ";
      line += pool[rng() % pool.size()];
    }
    lines.push_back(line);
  }
  return lines;
}

// The groups a replacement refers to: the most of its "#" count and its group digits.
int GroupsNamed(const std::string& replace) {
  int hashes = 0, most = 0;
  for (size_t i = 0; i + 1 < replace.size(); ++i)
    if (replace[i] == '#' && (i == 0 || replace[i - 1] != '@')) {
      ++hashes;
      if (replace[i + 1] >= '1' && replace[i + 1] <= '9') most = std::max(most, replace[i + 1] - '0');
    }
  return std::max(hashes, most);
}

Table MakeTable(std::mt19937& rng, bool withGeneral, const std::vector<std::string>& searches = Searches) {
  Table t;
  const int rows = static_cast<int>(rng() % 4) + 1;
  for (int i = 0; i < rows; ++i) {
    const std::string search = searches[rng() % searches.size()];
    const int groups = static_cast<int>(std::count(search.begin(), search.end(), '{'));
    std::string replace = Replaces[rng() % Replaces.size()];
    // Mostly references the row can take; now and then one that fails the build.
    while (GroupsNamed(replace) > groups && rng() % 8 != 0) replace = Replaces[rng() % Replaces.size()];
    if (rng() % 20 == 0) replace = GeneralReplaces[rng() % GeneralReplaces.size()];
    t.push_back({search, replace});
  }
  if (withGeneral) t.push_back({GeneralSearches[rng() % GeneralSearches.size()], ""});
  return t;
}

std::string Describe(const Table& t, const Lines& lines) {
  std::string s = "table:";
  for (const auto& [a, b] : t) s += " [" + a + " -> " + b + "]";
  s += "\nlines:";
  for (const auto& l : lines) s += " [" + l + "]";
  return s;
}

}  // namespace

TEST(DirectStep, GivesWhatTheFullWalkGivesOnGeneratedTablesAndLines) {
  std::mt19937 rng(18);
  long direct = 0, calls = 0, quiet = 0;
  for (int round = 0; round < 10000; ++round) {
    const Table t = MakeTable(rng, round % 10 == 0);
    const Lines lines = MakeLines(rng);
    const bool ignoreCase = round % 3 == 0;
    const bool dialog = round % 4 == 1;
    const Walk full = Drive(t, lines, false, ignoreCase, dialog);
    const Walk fast = Drive(t, lines, true, ignoreCase, dialog);
    ASSERT_EQ(fast.calls, full.calls) << Describe(t, lines) << "\nignore case " << ignoreCase;
    ASSERT_EQ(fast.messages, full.messages) << Describe(t, lines);
    ASSERT_EQ(fast.quiet, full.quiet) << Describe(t, lines);
    direct += fast.direct;
    calls += static_cast<long>(fast.calls.size());
    quiet += fast.quiet;
  }
  // The comparison means something only when the direct step took most of the calls.
  EXPECT_GT(direct, calls / 2) << direct << " of " << calls;
  EXPECT_GT(quiet, 0);
}

TEST(DirectStep, LinesWithoutAFindTakeItWhileTheStepDialogWaits) {
  // Before a run's first find (and after a single replacement or skip) the dialog waits for the
  // next find: the lines before it take the direct step, the line with it the full walk, which
  // fills the dialog exactly as it would alone.
  std::mt19937 rng(33);
  long direct = 0, shown = 0;
  for (int round = 0; round < 6000; ++round) {
    const Table t = MakeTable(rng, round % 10 == 0);
    const Lines lines = MakeLines(rng);
    const bool ignoreCase = round % 3 == 0;
    const int waiting = std::vector<int>{StepStart, StepReplaceOnce, StepSkipOnce}[round % 3];
    const Walk full = Drive(t, lines, false, ignoreCase, true, waiting);
    const Walk fast = Drive(t, lines, true, ignoreCase, true, waiting);
    ASSERT_EQ(fast.calls, full.calls) << Describe(t, lines) << "\nmode " << waiting;
    ASSERT_EQ(fast.shown, full.shown) << Describe(t, lines) << "\nmode " << waiting;
    ASSERT_EQ(fast.messages, full.messages) << Describe(t, lines);
    ASSERT_EQ(fast.quiet, full.quiet) << Describe(t, lines);
    direct += fast.direct;
    shown += static_cast<long>(fast.shown.size());
  }
  EXPECT_GT(direct, 1000);
  EXPECT_GT(shown, 1000);
  // A file whose third line holds the first find: two lines and the rest of the third after the
  // find go the direct way, the find is shown once.
  const Walk fast = Drive({{"кот", "пёс"}}, {"нет", "тоже нет", "кот и мышь", "мышь"}, true, false, true, StepStart);
  EXPECT_EQ(fast.direct, 4);
  ASSERT_EQ(fast.shown.size(), 1u);
  EXPECT_NE(fast.shown[0].find("[кот] -> [пёс]"), std::string::npos) << fast.shown[0];
}

TEST(DirectStep, RowsNeedingALiteralGiveWhatTheFullWalkGives) {
  // A row is left alone for the rest of a line that lacks a literal every match of it holds;
  // tables of such rows, alone and beside others, against the full walk.
  for (const std::string& context : NeededSearches) {
    TSearchPat1 pat;
    TReplacePat1 replace;
    ASSERT_TRUE(CompileContext(context, "", pat, false, &replace).Ok()) << context;
  }
  std::mt19937 rng(21);
  std::vector<std::string> searches = NeededSearches;
  searches.insert(searches.end(), {"кот", "{[0-9]+}:{[0-9]+}", "[а-я]+ой"});
  long direct = 0, calls = 0;
  for (int round = 0; round < 5000; ++round) {
    const Table t = MakeTable(rng, false, searches);
    const Lines lines = MakeLines(rng, NeededWords);
    const bool ignoreCase = round % 3 == 0;
    const Walk full = Drive(t, lines, false, ignoreCase, false);
    const Walk fast = Drive(t, lines, true, ignoreCase, false);
    ASSERT_EQ(fast.calls, full.calls) << Describe(t, lines) << "\nignore case " << ignoreCase;
    ASSERT_EQ(fast.messages, full.messages) << Describe(t, lines);
    direct += fast.direct;
    calls += static_cast<long>(fast.calls.size());
  }
  EXPECT_GT(direct, calls / 2) << direct << " of " << calls;
}

TEST(DirectStep, LeavesTablesWithStructureToTheFullWalk) {
  ResetContextStateForTests();
  CreateEditRec();
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  t.Rows = {{"", "|1|%%кот", "", ""}, {"", "собака", "#[\"v\"]", ""}};
  ASSERT_TRUE(Raise(BuildContextLists(t)));
  EDR->InputLine = "кот и собака";
  EDR->LinePos = 1;
  std::string out;
  bool found = false;
  EXPECT_FALSE(DirectLineStep(SearchPatList, ReplacePatList, out, found));
  // Each row alone: the edit-block row and the expression need the full walk.
  for (const auto& p : SearchPatList) EXPECT_EQ(p->Direct, DirectRowKind::General) << p->Text;
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeEditRec();
}

TEST(DirectStep, LeadingRunLetsTheSearchGoOnBehindIt) {
  // A failed match of a context beginning with a repeated set fails at every start inside the
  // set's run, so the search may resume behind it; checked against every start.
  for (const char* context : {"{[а-я]+} {[a-z]+}", "[0-9]+:", "[~ ]+x", "{[a-z]+}{[0-9]}"}) {
    TSearchPat1 pat;
    ASSERT_TRUE(CompileContext(context, "", pat, true, nullptr).Ok()) << context;
    ASSERT_NE(pat.LeadRun, nullptr) << context;
    std::mt19937 rng(7);
    const char alphabet[] = "абвa b1:x2";
    for (int n = 0; n < 2000; ++n) {
      std::string line;
      for (int k = static_cast<int>(rng() % 14); k > 0; --k) line += alphabet[rng() % (sizeof alphabet - 1)];
      TMatchSpans m;
      for (int start = 1; start <= static_cast<int>(line.size()); ++start) {
        int resume = 0;
        if (MatchSpansAt(pat, line.data(), static_cast<int>(line.size()), start, false, m, resume)) continue;
        ASSERT_GT(resume, start);
        for (int s = start; s < resume && s <= static_cast<int>(line.size()); ++s) {
          int r = 0;
          EXPECT_FALSE(MatchSpansAt(pat, line.data(), static_cast<int>(line.size()), s, false, m, r))
              << context << " on [" << line << "] at " << s << ", resume " << resume;
        }
      }
    }
  }
  // An alternative beside the beginning, or a repeated group, gives no such run.
  for (const char* context : {"[0-9]+|x", "{[a-z]+}*", "{[a-z]+|x}y", "ab+"}) {
    TSearchPat1 pat;
    ASSERT_TRUE(CompileContext(context, "", pat, true, nullptr).Ok()) << context;
    EXPECT_EQ(pat.LeadRun, nullptr) << context;
  }
}

namespace {

// Rows of tables with structure: edit blocks opened by a search, on line 1 or never closed,
// their end rows (searched, at once, on the last line), block rows, rows of one group, of two and
// of all, row conditions that hold, fail or depend on the line, rows that begin at line starts
// and ends, and block functions that move the search or jump.
const std::vector<std::string> StructuredSearches = {
    "|1|%%кот", "|1|%%%", "|1|%%ab", "|1|$$$", "|1|$$", "|1|$$x", "|1|$$собака", "|1|%$", "|1|кот",
    "|1[fline>0]|кот", "|1[fline<>2]|ab", "|1.2|a", "|2|%%год", "|2|дом", "|2|$$$", "|*|x", "|[fline=1]|дом",
    "|[{1}=12::else]|{[0-9]+}", "|1|%ab", "|1|ab$", "кот", "ab", "|1|{[а-я]+} {[a-z]+}", "|1[a=b]|z", "<!>x",
};
const std::vector<std::string> StructuredReplaces = {
    "",      "Z",  "пёс", "#1", "\"\"", "X#1Y", "#[BLOCKOPER(\"setst\", \"\", \"\", \"+0\")]",
    "A#[BLOCKOPER(\"setcn\", \"\", \"\", \"2\")]", "#[\"v\"]", "@#13@#10",
    // The line and position from before the find come back, and the scan goes on there.
    "B#[BLOCKOPER(\"setst\", \"\", \"\", \"0\")]",
};

Table MakeStructuredTable(std::mt19937& rng) {
  Table t;
  const int rows = static_cast<int>(rng() % 6) + 2;
  for (int i = 0; i < rows; ++i)
    t.push_back({StructuredSearches[rng() % StructuredSearches.size()],
                 StructuredReplaces[rng() % StructuredReplaces.size()]});
  return t;
}

}  // namespace

TEST(DirectStep, TheFullWalkPassingOverPositionsGivesWhatItGivesPositionByPosition) {
  // Tables with structure take the full walk; where a position can begin no row of the scan it
  // goes on at once to the next one that can. Every call must leave what the walk position by
  // position leaves: the line, the positions, the progress column, the run record and the cells.
  std::mt19937 rng(33);
  long calls = 0, found = 0;
  for (int round = 0; round < 6000; ++round) {
    const Table t = MakeStructuredTable(rng);
    const Lines lines = MakeLines(rng);
    const bool ignoreCase = round % 3 == 0;
    const bool dialog = round % 4 == 1;
    const Walk slow = Drive(t, lines, false, ignoreCase, dialog, 0, false);
    const Walk skipping = Drive(t, lines, false, ignoreCase, dialog, 0, true);
    ASSERT_EQ(skipping.calls, slow.calls) << Describe(t, lines) << "\nignore case " << ignoreCase;
    ASSERT_EQ(skipping.messages, slow.messages) << Describe(t, lines);
    ASSERT_EQ(skipping.quiet, slow.quiet) << Describe(t, lines);
    calls += static_cast<long>(skipping.calls.size());
    for (const std::string& c : skipping.calls) found += c.rfind("found", 0) == 0;
  }
  // The comparison means something only when the tables find: about a third of the calls do.
  EXPECT_GT(found, calls / 5) << found << " of " << calls;
}
