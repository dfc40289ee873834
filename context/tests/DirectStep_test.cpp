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
#include "context/DirectStepCore.h"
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

// Everything a call leaves behind that the driver, the dialog or a later row can read (line:
// the line the call proposes, the record's OutputLine unless the line is held elsewhere).
std::string Snapshot(bool found, const std::string& out, const std::string* line = nullptr) {
  const TEditRec& e = *EDR;
  std::string s = std::string(found ? "found" : "none") + " out=[" + out + "] line=[" + (line ? *line : e.OutputLine) + "]";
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
                                                {"stacks", e.GroupStack != nullptr && e.ReturnStack != nullptr},
                                                {"foundline", e.FoundLine},
                                                {"foundfirst", e.FoundFirstCol},
                                                {"foundlast", e.FoundLastCol}})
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
// editorSeed >= 0: the lines are the editor's text (a run of its replacement page), each line's
// search starting at a column drawn with that seed (the caret's column, or a backward run's start).
Walk Drive(const Table& rows, const Lines& lines, bool direct, bool ignoreCase, bool dialog, int waiting = 0,
           bool skips = true, int editorSeed = -1) {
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
  std::mt19937 columns(static_cast<unsigned>(std::max(editorSeed, 0)));
  if (editorSeed >= 0) {
    e.EditorDriven = true;
    e.ProtocolKind = 1;
  }
  e.StepMode = dialog ? (waiting ? waiting : StepReplaceAll) : StepStart;
  QuietView view;
  if (dialog) EditStepView = &view;
  SetDirectLineSteps(false);
  SetLineSkips(skips);
  e.FileLineCount = static_cast<int>(lines.size());
  for (e.LineNumber = 1; e.LineNumber <= e.FileLineCount && e.StepMode != StepStop; ++e.LineNumber) {
    e.InputLine = lines[static_cast<size_t>(e.LineNumber - 1)];
    e.LinePos = e.InputLine.empty() ? 0 : 1;
    if (editorSeed >= 0 && !e.InputLine.empty()) e.LinePos = 1 + static_cast<int>(columns() % e.InputLine.size());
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
const std::vector<std::string> Replaces = {"",     "Z",   "#2#1", "#1",       "\"\"", "\"q\"", "A#1B",  "#1-",
                                           "лето", "#2",  "@#13@#10", "X#2Y#1", "#1#1", "\"a#13\"", "%", "a$b",
                                           "#2%",  "$#1", "#1$%"};
// Replacements only the full walk builds.
const std::vector<std::string> GeneralReplaces = {"#[\"v\"]", "#*"};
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

TEST(DirectStep, OverTheEditorsTextGivesWhatTheFullWalkGives) {
  // The editor's replacement page runs its table over the editor's text: row conditions are not
  // evaluated there, boundary rows are searched as any other, a line's search begins at a column
  // (the caret's, or where a backward run goes on), and the found context becomes the editor's
  // selection. The direct step takes such runs as the full walk does.
  std::mt19937 rng(45);
  long direct = 0, calls = 0;
  for (int round = 0; round < 6000; ++round) {
    const Table t = MakeTable(rng, round % 10 == 0);
    const Lines lines = MakeLines(rng);
    const bool ignoreCase = round % 3 == 0;
    const bool dialog = round % 4 == 1;
    const int waiting = round % 8 == 5 ? StepReplaceOnce : 0;
    const int seed = static_cast<int>(rng() % 1000);
    const Walk full = Drive(t, lines, false, ignoreCase, dialog, waiting, true, seed);
    const Walk fast = Drive(t, lines, true, ignoreCase, dialog, waiting, true, seed);
    ASSERT_EQ(fast.calls, full.calls) << Describe(t, lines) << "\nignore case " << ignoreCase << ", seed " << seed;
    ASSERT_EQ(fast.shown, full.shown) << Describe(t, lines);
    ASSERT_EQ(fast.messages, full.messages) << Describe(t, lines);
    ASSERT_EQ(fast.quiet, full.quiet) << Describe(t, lines);
    direct += fast.direct;
    calls += static_cast<long>(fast.calls.size());
  }
  EXPECT_GT(direct, calls / 2) << direct << " of " << calls;
}

namespace {

// How the passes over one line take the line a step proposed as the line of the next pass.
enum class Take {
  Copy,    // InputLine := OutputLine, the whole line
  Accept,  // AcceptProposedLine: what the step changed
  Sweep,   // the line held in a sweep from the first direct find on
};

struct LineWalk {
  std::vector<std::string> passes;  // a snapshot per pass
  std::string input, output;        // the record's lines after the passes
  long swept = 0;                   // passes the sweep took
};

// Where a backward pass begins: the last position up to the cut where a row matches in the
// line's first `cut` characters (the driver's own search, position by position).
int LastStart(const char* text, int size, int cut, bool fold) {
  cut = std::min(cut, size);
  for (int q = cut; q >= 1; --q)
    for (const auto& pat : SearchPatList) {
      TMatchSpans m;
      int resume = 0;
      if (pat && MatchSpansAt(*pat, text, cut, q, fold, m, resume)) return q;
    }
  return 0;
}

// One line through its passes as the run driver takes them to the line's end (step mode 14),
// forward from `start`, or backward over its first `start` characters (over the editor's text).
LineWalk DriveLine(const Table& rows, const std::string& text, bool ignoreCase, bool editor, bool backward, bool dialog,
                   int start, Take take) {
  LineWalk r;
  LangRun = TLangRunState{};
  ResetContextStateForTests();
  CreateEditRec();
  CreateSysStores();
  TestUi().Clear();
  ContextTable t;
  t.Titles = {"", "Поиск", "Замена", ""};
  for (const auto& [s, p] : rows) t.Rows.push_back({"", s, p, ""});
  if (!Raise(BuildContextLists(t))) {
    r.passes.push_back("no table");
    FreeEditRec();
    return r;
  }
  TEditRec& e = *EDR;
  ResetEditFileState();
  e.IgnoreCase = ignoreCase;
  e.EditorDriven = editor;
  e.ProtocolKind = editor ? 1 : 0;
  e.StepMode = StepReplaceAll;
  QuietView view;
  if (dialog) EditStepView = &view;
  e.FileLineCount = e.LineNumber = 1;
  e.InputLine = e.SavedInputLine = text;
  e.LinePos = backward ? start : std::max(start, 1);
  e.LineLength = backward ? start : static_cast<int>(text.size());
  RestartRow();
  TLineSweep sweep;
  std::string line, before = text;
  for (int pass = 0; pass < 3000; ++pass) {
    int q = 0;
    if (backward) {
      const int size = sweep.Active() ? sweep.Size() : static_cast<int>(e.InputLine.size());
      const char* front = sweep.Active() ? sweep.Front(std::min(e.LineLength, size)) : e.InputLine.data();
      q = LastStart(front, size, e.LineLength, ignoreCase);
      if (q == 0) break;
      e.LinePos = q;
    }
    bool found = false;
    ForgetLastStep();
    const bool taken = sweep.Active() && sweep.Step(found);
    if (taken) ++r.swept;
    if (sweep.Active() && !taken) sweep.End();
    if (!taken) found = ApplyContextsToRunLine(SearchPatList, ReplacePatList);
    if (sweep.Active()) sweep.CopyTo(line);
    else line = e.OutputLine;
    r.passes.push_back(Snapshot(found, "", &line));
    if (!found || e.StepMode == StepStop) break;
    // What the step says of the line it left: the same characters or others; the sweep's word
    // on the line as read.
    const int kept = LastStepKeptLine();
    if (kept >= 0) {
      EXPECT_EQ(kept == 1, line == before) << "way " << static_cast<int>(take) << " pass " << pass << " [" << before << "] -> [" << line << "] " << Describe(rows, {text});
    }
    if (sweep.Active()) {
      EXPECT_EQ(sweep.SameAsRead(), line == e.SavedInputLine) << "pass " << pass;
    }
    before = line;
    if (backward) {
      e.LinePos = e.LineLength = std::max(q - 1, 0);
      if (e.LineLength <= 0) break;
    } else if (static_cast<int>(line.size()) < e.LinePos) {
      break;
    }
    switch (take) {
      case Take::Copy:
        e.InputLine = e.OutputLine;
        break;
      case Take::Accept:
        AcceptProposedLine(e);
        break;
      case Take::Sweep:
        if (sweep.Active()) sweep.Accept();
        else if (kept < -1 || !sweep.Begin(SearchPatList, ReplacePatList, line == e.SavedInputLine ? 1 : 0))
          AcceptProposedLine(e);
        break;
    }
    RestartRow();
  }
  if (sweep.Active()) sweep.End();
  r.input = e.InputLine;
  r.output = e.OutputLine;
  // The sweep tells the step dialog once that its finds go on quietly.
  r.passes.push_back("quiet " + std::to_string(view.quiet > 0) + " messages " + std::to_string(TestUi().Texts("message").size()));
  EditStepView = nullptr;
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeSysLists();
  FreeEditRec();
  return r;
}

// Words for long lines: the codes "#13" and "#10" the found lines turn into CR and LF among them.
const std::vector<std::string> LongLineWords = {"кот", "Кот", "собака", "12:45", "ab", "abc", "cd", "x123", "год", "дом",
                                                "a", "#13#10", "#13", "#10", "3#10", "#1", "Иван", "Petr", "ab#1",
                                                "1:2:3", "мой", "abab", "b", "x", "9", "\"q\""};

std::string LongLine(std::mt19937& rng) {
  const std::vector<std::string>& pool = rng() % 2 ? LongLineWords : NeededWords;
  std::string line;
  for (int w = static_cast<int>(rng() % 60) + 10; w > 0; --w) {
    if (!line.empty()) line += rng() % 5 == 0 ? "  " : " ";
    line += pool[rng() % pool.size()];
  }
  return line;
}

}  // namespace

TEST(DirectStep, PassesOverALineGiveTheSameHoweverTheLineIsTakenOn) {
  // A run to the end of a line takes each find's proposal as the line of the next pass: by a
  // copy of the whole line, by patching only what the step changed, or held in a sweep with a
  // gap where the search goes on. Forward and backward, over files and over the editor's text,
  // every pass must leave the same line, positions, run record and cells, and the record the
  // same lines at the end; the sweep's word on whether the line is the line as read, and the
  // step's on whether it kept the line's characters, must be true.
  std::mt19937 rng(61);
  // Two tables in three without row conditions: a sweep over a file's line leaves a table whose
  // conditions read the whole line to the record's strings.
  // Rows needing a literal among them: where it stands on the line is kept from step to step.
  std::vector<std::string> plain = NeededSearches;
  for (const std::string& c : Searches)
    if (c.find('[') == std::string::npos || c[0] != '|') plain.push_back(c);
  long swept = 0, passes = 0;
  // One round in four a table of one literal replaced by one literal, which the sweep takes
  // by a step of its own.
  const std::vector<std::string> literals = {"кот", "Кот", "ab", "a", "#1", "3", "\"q\"", "x1"};
  const std::vector<std::string> values = {"пёс", "Z", "\"\"", "\"q\"", "\"a#13\"", "abab", "\"#13#10\"", "x", "#"};
  for (int round = 0; round < 800; ++round) {
    const Table t = round % 4 == 0 ? Table{{literals[rng() % literals.size()], values[rng() % values.size()]}}
                                   : MakeTable(rng, round % 12 == 0, round % 3 ? plain : Searches);
    const std::string text = LongLine(rng);
    const bool ignoreCase = round % 3 == 0;
    const bool backward = round % 4 == 3;
    const bool editor = backward || round % 4 == 2;
    const bool dialog = round % 5 == 1;
    const int start = 1 + static_cast<int>(rng() % text.size());
    const LineWalk copy = DriveLine(t, text, ignoreCase, editor, backward, dialog, start, Take::Copy);
    for (const Take take : {Take::Accept, Take::Sweep}) {
      const LineWalk other = DriveLine(t, text, ignoreCase, editor, backward, dialog, start, take);
      const std::string what = Describe(t, {text}) + "\nignore case " + std::to_string(ignoreCase) + ", backward " +
                               std::to_string(backward) + ", editor " + std::to_string(editor) + ", start " +
                               std::to_string(start) + ", way " + std::to_string(static_cast<int>(take));
      ASSERT_EQ(other.passes, copy.passes) << what;
      ASSERT_EQ(other.input, copy.input) << what;
      ASSERT_EQ(other.output, copy.output) << what;
      if (take == Take::Sweep) swept += other.swept;
    }
    passes += static_cast<long>(copy.passes.size());
  }
  // The comparison means something only when the sweep took most of the passes.
  EXPECT_GT(swept, passes / 3) << swept << " of " << passes;
}
