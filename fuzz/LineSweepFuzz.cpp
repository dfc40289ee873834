// Drives the passes of a replacement run over one line from the fuzz input, taken on three ways
// beside each other: the proposal of every pass copied whole into the line of the next pass, only
// what the step changed patched in (AcceptProposedLine), and the line held in a sweep with a gap
// where the search goes on (TLineSweep: its passes taken by the direct step, or by the full walk
// over the held line where the direct step does not take the table or the run's state). After every pass the line, the positions, the run record
// and the shared cells must be the same, and so must the record's lines at the end.
// With bit 4 of the options the run asks about every find, the step dialog shows each, and the
// finds are answered "Единичная замена" or "Пропустить" by the bits of byte 2 in turn: then a
// fourth way holds the line in a sweep across the answers (TLineSweep::BeginAnswered), and what
// the dialog was shown must be the same too.
// Input: byte 0 the options (bit 0 letter case ignored, bit 1 over the editor's text, bit 2
// backward over the editor's text, bit 3 a step dialog told of the quiet finds, bit 4 every find
// answered), bytes 1 and 2 the column the search starts at; then the table, a row a line
// "search<TAB>replacement" (at most four), and after the separator "\x01\x02" the line.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "context/ContextLists.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/DirectStep.h"
#include "context/LineInterpreter.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"

namespace {

class QuietView : public TEditStepView {
 public:
  int quiet = 0;
  std::string shown;  // what the dialog was shown of the last find
  void ShowFound(const TEditStepFill& f) override {
    shown = f.FileName + "|" + f.LineText + "|" + f.SearchText + "|" + f.ReplaceText + "|" + f.InputPreview + "|" +
            std::to_string(f.InputSelStart) + "," + std::to_string(f.InputSelLength) + "|" +
            std::to_string(f.OutputIsMessage) + f.OutputPreview + "|" + std::to_string(f.OutputSelStart) + "," +
            std::to_string(f.OutputSelLength);
  }
  void ShowQuiet() override { ++quiet; }
  void TrimStatusAtBrace() override {}
};

enum class Take { Copy, Accept, Sweep, Answered };

// The line as a number (FNV-1a): the snapshots of long lines stay short.
std::string LineDigest(const std::string& line) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char c : line) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return std::to_string(line.size()) + ":" + std::to_string(h);
}

std::string Snapshot(bool found, const std::string& line) {
  const TEditRec& e = *EDR;
  std::string s = std::string(found ? "found" : "none") + " [" + LineDigest(line) + "]";
  for (const int v : {e.LinePos, e.LineLength, e.RowIndex, e.OutputPos, e.MatchStart, e.MatchShift, e.MatchCount,
                      static_cast<int>(e.LiteralScan), static_cast<int>(e.StatementChangedLine),
                      static_cast<int>(e.GroupExpressionEvaluated), e.StepMode, static_cast<int>(e.StopRequested),
                      CurrentGroupCount, LastMatchPos, TrueConditionNumber, static_cast<int>(ConditionFailed),
                      static_cast<int>(LineEndsCRLF), static_cast<int>(SetcnPending), e.FoundLine, e.FoundFirstCol,
                      e.FoundLastCol})
    s += " " + std::to_string(v);
  return s + " [" + ReplaceStatus + "] [" + CondValueLeft + "] [" + CondValueRight + "]";
}

// Where a backward pass begins: the last position up to the cut where a row matches in the
// line's first `cut` characters.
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

struct Walk {
  std::vector<std::string> passes;
  std::string input, output;
};

Walk Drive(const ContextTable& table, const std::string& text, unsigned options, int start, unsigned answers,
           Take take) {
  Walk r;
  FreshFuzzState();
  InitSharedState();
  LangRun = TLangRunState{};
  ResetContextStateForTests();
  CreateEditRec();
  CreateSysStores();
  ContextTable t = table;
  if (!BuildContextLists(t).Ok()) {
    r.passes.push_back("no table");
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeSysLists();
    FreeEditRec();
    return r;
  }
  TEditRec& e = *EDR;
  ResetEditFileState();
  const bool fold = options & 1, backward = options & 4, editor = backward || (options & 2);
  e.IgnoreCase = fold;
  e.EditorDriven = editor;
  e.ProtocolKind = editor ? 1 : 0;
  const bool asked = options & 16;
  e.StepMode = asked ? StepReplaceOnce : StepReplaceAll;
  QuietView view;
  if (options & 8 || asked) EditStepView = &view;
  e.FileLineCount = e.LineNumber = 1;
  e.InputLine = e.SavedInputLine = text;
  e.LinePos = backward ? start : std::max(start, 1);
  e.LineLength = backward ? start : static_cast<int>(text.size());
  e.RowIndex = 0;
  TLineSweep sweep;
  std::string line;
  // A replacement that makes its context again in front of the place the search goes on keeps
  // the line growing: the passes end at a bound of their own.
  for (int pass = 0; pass < 600; ++pass) {
    int q = 0;
    if (backward) {
      const int size = sweep.Active() ? sweep.Size() : static_cast<int>(e.InputLine.size());
      const char* front = sweep.Active() ? sweep.Front(std::min(e.LineLength, size)) : e.InputLine.data();
      q = LastStart(front, size, e.LineLength, fold);
      if (q == 0) break;
      e.LinePos = q;
    }
    bool found = false;
    ForgetLastStep();
    if (take == Take::Answered && !sweep.Active()) sweep.BeginAnswered(SearchPatList, ReplacePatList, -1);
    const bool taken = sweep.Active() && sweep.Step(found);
    if (sweep.Active() && !taken) sweep.End();
    if (!taken) found = ApplyContextsToRunLine(SearchPatList, ReplacePatList);
    if (sweep.Active()) sweep.CopyTo(line);
    else line = e.OutputLine;
    r.passes.push_back(Snapshot(found, line) + (asked ? " shown " + view.shown : std::string()));
    view.shown.clear();
    if (!found || e.StepMode == StepStop || line.size() > 8192) break;
    if (backward) {
      e.LinePos = e.LineLength = std::max(q - 1, 0);
      if (e.LineLength <= 0) break;
    } else if (static_cast<int>(line.size()) < e.LinePos) {
      break;
    }
    if (asked && !((answers >> (pass % 8)) & 1)) {
      // "Пропустить": the line stays as the step read it; forward the search goes on one
      // character after the find's start.
      if (take == Take::Answered && sweep.Active()) sweep.Reject();
      else if (take == Take::Copy) e.OutputLine = e.InputLine;
      else RejectProposedLine(e);
      if (!backward) e.LinePos = (e.MatchStart > 0 ? e.MatchStart : e.OutputPos) + 1;
      e.RowIndex = 0;
      continue;
    }
    switch (take) {
      case Take::Copy:
        e.InputLine = e.OutputLine;
        break;
      case Take::Answered:
        if (sweep.Active()) sweep.Accept();
        else AcceptProposedLine(e);
        break;
      case Take::Accept:
        AcceptProposedLine(e);
        break;
      case Take::Sweep:
        if (sweep.Active()) sweep.Accept();
        else if (!sweep.Begin(SearchPatList, ReplacePatList, line == e.SavedInputLine ? 1 : 0))
          AcceptProposedLine(e);
        break;
    }
    e.RowIndex = 0;
  }
  if (sweep.Active()) sweep.End();
  r.input = e.InputLine;
  r.output = e.OutputLine;
  r.passes.push_back("quiet " + std::to_string(view.quiet > 0));
  EditStepView = nullptr;
  FreeContextLists(SearchPatList, ReplacePatList);
  FreeSysLists();
  FreeEditRec();
  return r;
}

[[noreturn]] void Differ(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "line sweep: %s differ:\n  copied:  %s\n  other:   %s\n", what, a.c_str(), b.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzProgramFolder("sweep");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const unsigned options = data[0];
  const std::string rest = FuzzBytes(data + 3, size - 3);
  const size_t cut = rest.find("\x01\x02");
  if (cut == std::string::npos) return 0;
  ContextTable table;
  table.Titles = {"", "Поиск", "Замена", ""};
  for (size_t at = 0; at < cut && table.Rows.size() < 4;) {
    size_t end = rest.find('\n', at);
    if (end == std::string::npos || end > cut) end = cut;
    const std::string row = rest.substr(at, end - at);
    const size_t tab = row.find('\t');
    table.Rows.push_back({"", row.substr(0, tab), tab == std::string::npos ? std::string() : row.substr(tab + 1), ""});
    at = end + 1;
  }
  if (table.Rows.empty()) return 0;
  const std::string text = rest.substr(cut + 2, 2048);
  if (text.empty()) return 0;
  const int start = 1 + static_cast<int>((data[1] | data[2] << 8) % text.size());
  const unsigned answers = data[2];
  const Walk copied = Drive(table, text, options, start, answers, Take::Copy);
  for (const Take take : {Take::Accept, Take::Sweep, Take::Answered}) {
    if (take == Take::Answered && !(options & 16)) continue;
    const Walk other = Drive(table, text, options, start, answers, take);
    const size_t n = std::min(copied.passes.size(), other.passes.size());
    for (size_t k = 0; k < n; ++k)
      if (other.passes[k] != copied.passes[k]) Differ("passes", copied.passes[k], other.passes[k]);
    if (other.passes.size() != copied.passes.size()) Differ("pass counts", std::to_string(copied.passes.size()),
                                                             std::to_string(other.passes.size()));
    if (other.input != copied.input) Differ("input lines", copied.input, other.input);
    if (other.output != copied.output) Differ("output lines", copied.output, other.output);
  }
  return 0;
}
