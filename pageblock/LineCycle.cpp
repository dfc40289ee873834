#include "pageblock/LineCycle.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "context/ContextLists.h"
#include "context/ContextMatcher.h"
#include "context/ContextState.h"
#include "context/DirectStep.h"
#include "context/DirectStepCore.h"
#include "context/LineInterpreter.h"
#include "context/LineSpan.h"
#include "context/StepDialogFill.h"
#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/EditRec.h"
#include "pageblock/LineConvert.h"
#include "pageblock/LineIO.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/RunAnswers.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"

namespace {

const char* const kCrLf = "\r\n";

std::chrono::milliseconds EventInterval{50};
std::chrono::steady_clock::time_point NextEvents{};
unsigned EventCalls = 0;

bool EndsWithCRLF(const std::string& s) { return s.size() >= 2 && s[s.size() - 2] == '\r' && s.back() == '\n'; }

// Backward over the editor's text: the start of the last context of the table that begins in
// the first `cut` characters of the line, tried from the cut towards the line's start, so the
// cost is the distance from the cut to that context; 0 when none.
//
//   line:  [ ........ ctx ....... ctx ...... | ........ ]
//                              ^ found       ^ cut
//
// With lines joined behind the line (a context that runs on over line ends) a context begins on
// the line itself and, when the cut is the joined text's end, may run on into the joined lines.
// The line is read through `text` only up to the cut (it may hold the line's first `cut`
// characters only); `size` is the line's length.
int LastContextStart(const TEditRec& e, const char* text, int size, int cut) {
  cut = std::min(cut, size);
  const int spanEnd = SpanFirstLineLength();
  const int from = spanEnd > 0 ? std::min(cut, spanEnd) : cut;
  // What is known of the table, made again only when the table changes (a run answered find by
  // find comes here at every find): the characters any of its contexts can begin with (when each
  // of them says), so that a position whose character none of them begins with is passed over
  // without trying them, as each of them would refuse it first; the one such character, when
  // there is one; and for a table whose one context is one literal, the literal as the matcher
  // compares it, which is then compared at a position in place of the matcher's walk.
  static std::vector<std::pair<const TSearchPat1*, std::uint64_t>> madeFor;
  static TCharSet firsts;
  static bool byFirst = false;
  static int onlyExact = -1, onlyFolded = -1;
  static const TSearchPat1* literalOf = nullptr;
  static std::string literal;
  bool same = madeFor.size() == SearchPatList.size() && !madeFor.empty();
  for (size_t k = 0; same && k < SearchPatList.size(); ++k) {
    const TSearchPat1* pat = SearchPatList[k].get();
    same = madeFor[k].first == pat && (!pat || madeFor[k].second == pat->Serial);
  }
  if (!same) {
    madeFor.clear();
    firsts = TCharSet{};
    byFirst = !SearchPatList.empty();
    for (const auto& pat : SearchPatList) {
      madeFor.emplace_back(pat.get(), pat ? pat->Serial : 0);
      if (!pat) continue;
      if (!pat->First) byFirst = false;
      if (!byFirst) continue;
      for (int w = 0; w < 4; ++w) {
        firsts.Exact[w] |= pat->First->Exact[w];
        firsts.Folded[w] |= pat->First->Folded[w];
      }
    }
    auto onlyOf = [](const std::uint64_t* bits) {
      int only = -1, count = 0;
      for (int w = 0; w < 4; ++w)
        if (bits[w]) {
          count += std::popcount(bits[w]);
          only = w * 64 + std::countr_zero(bits[w]);
        }
      return count == 1 ? only : -1;
    };
    onlyExact = onlyOf(firsts.Exact);
    onlyFolded = onlyOf(firsts.Folded);
    // As the matcher takes a literal: one written in double quotes without its first and last
    // character, and no repetition after it.
    literalOf = nullptr;
    const TSearchPat1* pat = SearchPatList.size() == 1 ? SearchPatList[0].get() : nullptr;
    if (pat && !pat->StartOnly && pat->Elems.size() == 2 && pat->Elems[0].Kind == SearchElemKind::Literal &&
        pat->Elems[0].Repeat == SearchElemKind::End && pat->Elems[1].Kind == SearchElemKind::End) {
      const std::string& text = pat->Elems[0].Text;
      literal = text.size() > 1 && text[0] == '"' ? text.substr(1, text.size() - 2) : text;
      if (!literal.empty()) literalOf = pat;
    }
  }
  const bool fold = e.IgnoreCase;
  const std::uint64_t* bits = fold ? firsts.Folded : firsts.Exact;
  // One such character (a literal context): the positions holding it are found by the C
  // library's backward search.
  const int only = fold ? onlyFolded : onlyExact;
  const unsigned char* low = fold ? LowerCaseTable().data() : nullptr;
  auto literalAt = [&](int q) {
    const int n = static_cast<int>(literal.size());
    if (q - 1 + n > cut) return false;
    if (literalOf->First && !literalOf->First->Has(static_cast<unsigned char>(text[q - 1]), fold)) return false;
    if (!fold) return std::memcmp(text + q - 1, literal.data(), literal.size()) == 0;
    for (int i = 0; i < n; ++i)
      if (low[static_cast<unsigned char>(text[q - 1 + i])] != low[static_cast<unsigned char>(literal[i])]) return false;
    return true;
  };
  static TMatchSpans spans;
  // The characters passed over count as the run's work on the line.
  int q = from;
  struct Passed {
    const int from;
    const int& at;
    ~Passed() { AddLineWork(from - std::max(at, 0)); }
  } passed{from, q};
  for (; q >= 1; --q) {
    if (byFirst) {
      if (only >= 0) {
        const void* f = ::memrchr(text, only, static_cast<size_t>(q));
        if (!f) {
          q = 0;
          return 0;
        }
        q = static_cast<int>(static_cast<const char*>(f) - text) + 1;
      } else {
        const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(q) - 1]);
        if (!((bits[c >> 6] >> (c & 63)) & 1u)) continue;
      }
    }
    if (literalOf) {
      if (literalAt(q)) return q;
      continue;
    }
    for (const auto& pat : SearchPatList) {
      int resume = 0;
      if (pat && MatchSpansAt(*pat, text, cut, q, e.IgnoreCase, spans, resume)) return q;
    }
  }
  return 0;
}

// The position info the progress, the step dialog and the block functions read: directory, file
// name and line number (at most the line count), refilled before every pass without allocating.
void FillPositionInfo(TEditRec& e) {
  if (!e.CurrentFileParts) e.CurrentFileParts = std::make_unique<TStringList>();
  TStringList& p = *e.CurrentFileParts;
  while (p.Count() < 3) p.Add({});
  if (e.LDir && !e.LDir->Empty()) {
    const std::string& top = (*e.LDir)[e.LDir->Count() - 1];
    if (!SameBytes(p[0], top)) p[0] = top;
  }
  if (!SameBytes(p[1], e.CurrentFileName)) p[1] = e.CurrentFileName;
  char buf[16];
  const int n = e.FileLineCount > 0 && e.LineNumber > e.FileLineCount ? e.FileLineCount : e.LineNumber;
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  p[2].assign(buf, static_cast<size_t>(r.ptr - buf));
}

// The "~~Каталог: " line of the current directory (relative to the base directory).
std::string DirHeading() { return ProtocolText("~~Каталог: ") + GetCurrentFileDir(false); }

// The line protocol of a line with a find (protocol kind 1 writes the line's previews).
void WriteLineProtocol(TEditRec& e) {
  if (ProtocolOff || !e.LineChanged) return;
  if (e.StatisticsOn && !e.Statistics.empty()) ++e.Statistics[static_cast<size_t>(e.StatisIndex)].ChangedLines;
  if (e.ProtocolKind == 1) {
    if (!e.FileHeadingWritten) {
      if (!e.DirHeadingWritten) {
        AppendProtocolLine(DirHeading());
        e.DirHeadingWritten = true;
      }
      AppendProtocolLine(ProtocolText("~~Файл изменен: ") + e.CurrentFileName);
      if (e.EditorDriven) {
        char buf[64];
        const long long off = static_cast<long long>(e.LineStartOffset);
        std::snprintf(buf, sizeof buf, " %lld($%.2llX)", off, static_cast<unsigned long long>(off));
        AppendProtocolLine(ProtocolText("~~Смещение по файлу: ") + buf + ProtocolText(" байт"));
      }
      AppendProtocolLine(std::string(15, '~'));
    }
    // The line's entry goes to the protocol in one write: a run that changes many lines pays
    // for a write (and the protocol's check) per line, not per protocol line.
    // The line read without the line end a table that searches CR was given it with.
    // (A copy of it only then: a long line is not copied to be cut to its preview.)
    const std::string end = ContextHasCR ? SearchedLineEnd() : std::string();
    std::string cut;
    const bool withEnd = !end.empty() && e.SavedInputLine.ends_with(end);
    if (withEnd) cut.assign(e.SavedInputLine, 0, e.SavedInputLine.size() - end.size());
    const std::string& read = withEnd ? cut : e.SavedInputLine;
    const int width = e.ProtLineWidth;
    std::string entry = ProtocolText("~~Строка: ") + std::to_string(e.LineNumber) + "\r\n";
    entry += TextPreview(read, e.OutputLine, width, width - 25);
    entry += "\r\n";
    if (e.OutputLine != e.SavedInputLine) entry += TextPreview(e.OutputLine, read, width, width - 25) + "\r\n";
    AppendProtocolLine(entry);
  }
  e.FileHeadingWritten = true;
}

enum class Pass { LineDone, Interactive, RunEnd, RecordGone };

// One transformer step over the line; true when it found (and, outside mode 22, changed) something.
bool Transform(TEditRec& e, std::string& out) {
  switch (e.PageIndex) {
    case 1: return DecodeEditLine(out);
    case 2: return ConvertLineCase(out);
    default: return ApplyContextsToRunLine(SearchPatList, ReplacePatList);
  }
}

// The passes of a run to the end of a line hold the line in a sweep from the second pass on, when
// the first one found a context (a direct step or the full walk): a pass then costs what it
// reads and changes. The record's InputLine and OutputLine stand for the line again whenever
// anything else may read them (events, a question, the way out of the passes).
TLineSweep& LineSweep() {
  static TLineSweep sweep;
  return sweep;
}

// A run that asks about every find holds a line in a sweep across the questions when the step
// dialog cannot show it whole anyway: a line it shows whole is the one the user may type over,
// which the record's strings hold.
bool HoldsAcrossAnswers(const TEditRec& e) {
  return (e.StepMode == StepStart || e.StepMode == StepReplaceOnce || e.StepMode == StepSkipOnce) &&
         e.PageIndex == 0 && DirectLineStepsOn() && e.InputLine.size() > static_cast<size_t>(kStepPreviewWidth);
}

// The passes over the current line (step 4 of the line cycle). freshLine: the line has just been
// read (InputLine is the line as read).
Pass RunPasses(TEditRec& e, bool freshLine) {
  static std::string out;  // kept between lines: no allocation per line
  TLineSweep& sweep = LineSweep();
  // The record stands for the line again.
  auto give = [&sweep] {
    if (sweep.Active()) sweep.End();
  };
  // Whether the line in hand is the line as read: 1, 0, or -1 when not known (a resumed line is
  // compared when it matters).
  int inputSame = freshLine ? 1 : -1;
  bool sweepRefused = false;  // the sweep declined a step of this line: the passes stay with the record
  for (;;) {
    // The windows may read the record while events run: the record stands for the line again,
    // unless the line is held across the answers, as it is held while the dialog waits for one.
    const bool answering = sweep.HoldsAnswered(e);
    const bool due = RunEventsDue() && (!sweep.Active() || answering || sweep.MayPause());
    if (due) {
      const bool held = sweep.Active() && !answering;
      if (!answering) give();
      if (!ProcessRunEvents()) {
        sweep.Drop();
        return Pass::RecordGone;
      }
      // The sweep takes the line back at once where the events left it as they found it: the
      // next pass costs what it reads again, not a pass over the record's strings (which costs
      // the full walk the line's length several times).
      if (held && !e.StopRequested && !e.PauseRequested) {
        AddLineWork(static_cast<std::int64_t>(e.InputLine.size()));
        if (e.InputLine == e.OutputLine) sweep.Begin(SearchPatList, ReplacePatList, inputSame);
      }
    }
    TakeStopAsPause(e);
    if (e.StopRequested || (e.PauseRequested && e.StepMode != StepSkipFile)) {
      // A pause pressed during the step is taken between two passes: the line in hand holds the
      // replacements of the passes before, and the next pass begins at LinePos.
      give();
      TakeRequestedPause();
      if (!EDR) return Pass::RecordGone;
      // A pause that could not be written lets the step go on (told).
      if (!e.StopRequested) continue;
      Ui().BusyCursor(false);
      e.StepMode = StepStop;
      // The line leaves as it stands: the passes before the stop are kept, nothing is lost.
      e.OutputLine = e.InputLine;
      return Pass::LineDone;
    }
    FillPositionInfo(e);
    if (due) ShowEditProgress();
    bool found = false;
    int backStart = 0;
    if (BackwardEditorRun(e) && e.StepMode != StepSkipFile) {
      // The pass starts where the last context before the cut begins; none ends the line.
      if (sweep.Active()) {
        const int cut = std::min(e.LineLength, sweep.Size());
        backStart = LastContextStart(e, sweep.Front(cut), sweep.Size(), e.LineLength);
      } else {
        backStart = LastContextStart(e, e.InputLine.data(), static_cast<int>(e.InputLine.size()), e.LineLength);
      }
      if (backStart == 0) {
        give();
        e.OutputLine = e.InputLine;
        return Pass::LineDone;
      }
      e.LinePos = backStart;
    }
    if (e.StepMode == StepSkipFile) {
      // The rest of the file stays as it is (replacements accepted earlier in the line stay).
      give();
      e.OutputLine = e.InputLine;
      found = false;
    } else {
      ForgetLastStep();
      bool taken = false;
      if (!sweep.Active() && !sweepRefused && HoldsAcrossAnswers(e))
        sweep.BeginAnswered(SearchPatList, ReplacePatList, inputSame);
      if (sweep.Active()) {
        taken = sweep.Step(found);
        if (!taken) {
          sweepRefused = true;
          give();
        }
      }
      if (!taken) found = Transform(e, out);
      if (!EDR) {
        sweep.Drop();
        return Pass::RecordGone;
      }
      // Stopped in the middle of its scan, the line leaves as it stands.
      if (!found && e.StepMode == StepStop) {
        give();
        e.OutputLine = e.InputLine;
      }
      if (ReplaceStatus.find("ERR") != std::string::npos) {
        give();
        const std::string q = TranslateStr("Ошибка редактирования:") + kCrLf + ReplaceStatus + kCrLf +
                              TranslateStr("Прервать редактирование?");
        // Nobody at the screen can judge the error: an unattended run stops for it.
        if (AskRunQuestion(q, UiAnswer::Yes) == UiAnswer::Yes) {
          // The line leaves as it stands (the passes before the error are kept, nothing is lost),
          // and the run ends told as stopped by the error.
          e.StopRequested = true;
          if (e.StopError.empty()) e.StopError = ReplaceStatus.substr(ReplaceStatus.find("ERR") + 5);
          Ui().BusyCursor(false);
          e.StepMode = StepStop;
          e.OutputLine = e.InputLine;
          return Pass::LineDone;
        }
        // The run goes on, the pass taken as one without a find.
        e.StopRequested = false;
        e.StopError.clear();
        found = false;
        ReplaceStatus.clear();
      }
    }
    const int kept = LastStepKeptLine();
    if (found) {
      if (e.StatisticsOn && !e.Statistics.empty()) ++e.Statistics[static_cast<size_t>(e.StatisIndex)].FoundContexts;
      ++e.FoundCount;
      e.FileChanged = true;
      e.LineChanged = true;
      // Whether the line now is the line as read matters only until the file's text has been
      // found changed (or for a group expression's find); a step that kept the line's characters
      // leaves it as the line before it was.
      int same = -1;
      if (!e.FileAltered || e.GroupExpressionEvaluated) {
        // A conversion finds a line only where what it writes differs from what it read: a UTF-16
        // line written in Windows-1251 is the same text, not the same file.
        if (e.PageIndex == 1 || e.PageIndex == 2) same = 0;
        else if (sweep.Active()) same = sweep.SameAsRead() ? 1 : 0;
        else if (kept == 1 && inputSame >= 0) same = inputSame;
        else if (kept == 0 && inputSame == 1) same = 0;
        else {
          AddLineWork(static_cast<std::int64_t>(e.OutputLine.size()));
          same = e.OutputLine == e.SavedInputLine ? 1 : 0;
        }
      }
      if (!(same == 1 && e.GroupExpressionEvaluated)) e.LineTouched = true;
      if (same == 0) e.FileAltered = true;
      inputSame = same;
    } else {
      RestartTableRow(false);
    }
    if (e.StepMode == StepStart) CurrentFileType = FileTypeOf(e.CurrentFileName);
    if (found && e.EditorDriven) {
      e.LastFoundLine = e.LineNumber;
      // Backward the next pass looks only before the context just found.
      if (BackwardEditorRun(e)) e.LinePos = e.LineLength = std::max(backStart - 1, 0);
    }
    if (found && (e.StepMode == StepStart || e.StepMode == StepReplaceOnce || e.StepMode == StepSkipOnce)) {
      // A line held across the answers stays held: the answer is taken there (AnswerHeldFind).
      if (!sweep.HoldsAnswered(e)) give();
      if (e.EditorDriven) e.ChoicePending = e.ProtocolKind >= 0;
      return Pass::Interactive;
    }
    // The proposal becomes the line the next pass reads.
    auto accept = [&] {
      if (sweep.Active()) {
        sweep.Accept();
      } else if (sweepRefused || e.PageIndex != 0 || !DirectLineStepsOn() ||
                 !sweep.Begin(SearchPatList, ReplacePatList, inputSame)) {
        AcceptProposedLine(e);
      }
    };
    if (BackwardEditorRun(e)) {
      if (!found || e.LineLength <= 0 || e.StepMode == StepSkipFile) {
        give();
        return Pass::LineDone;
      }
      accept();
      RestartTableRow(true);
      continue;
    }
    const int outSize = sweep.Active() ? sweep.Size() : static_cast<int>(e.OutputLine.size());
    if (outSize < e.LinePos || e.StepMode == StepSkipFile || !found) {
      give();
      return Pass::LineDone;
    }
    const int column = static_cast<int>(e.SavedInputLine.size()) + e.LinePos - outSize;
    if (column > e.OutputPos) e.OutputPos = column;
    accept();
    RestartTableRow(true);
  }
}

}  // namespace

bool AnswerHeldFind(int code) {
  TLineSweep& sweep = LineSweep();
  if (!EDR || !sweep.HoldsAnswered(*EDR)) {
    if (sweep.Active()) sweep.End();
    return false;
  }
  if (code == StepReplaceOnce) {
    sweep.Accept();
    return true;
  }
  if (code == StepSkipOnce) {
    sweep.Reject();
    return true;
  }
  sweep.End();
  return false;
}

bool RunEventsDue() {
  if (EventInterval.count() == 0) return true;
  if ((++EventCalls & 15) != 0) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < NextEvents) return false;
  NextEvents = now + EventInterval;
  return true;
}

bool ProcessRunEvents() {
  // What the user may look at while the events run holds every line written so far.
  FlushProtocolLines();
  Ui().ProcessEvents();
  RecheckWorkProtocol();
  if (!EDR) return false;
  if (Ui().EscPressed() || EscPressed) EDR->StopRequested = true;
  TakeStopAsPause(*EDR);
  return true;
}

void SetRunEventInterval(std::chrono::milliseconds interval) {
  EventInterval = interval;
  NextEvents = {};
}

void RestartTableRow(bool clearJump) {
  TEditRec& e = *EDR;
  if (SetcnPending) {
    e.RowIndex = std::atoi(SetcnShift.c_str()) - 1;
    if (e.RowIndex < 0) e.RowIndex = 0;
    if (clearJump) SetcnPending = false;
    return;
  }
  const size_t hn = static_cast<size_t>(GetHeaderNumber(CurrentGroupHeader));
  e.RowIndex = hn < e.GroupFlags.size() && e.GroupFlags[hn] > 0 ? e.GroupFlags[hn] - 1 : 0;
}

bool WriteCycleLine(const std::string& lineIn, bool toFile) {
  TEditRec& e = *EDR;
  // A converted line's characters that its code page lacks count when it goes out as converted.
  if (e.LineLostChars > 0) {
    if (lineIn == e.LineLostOutput) e.LostChars += e.LineLostChars;
    e.LineLostChars = 0;
  }
  // The line is written as it comes; only an edit block's paths change it, in a copy of their own.
  static std::string changed;
  const std::string* line = &lineIn;
  auto own = [&]() -> std::string& {
    if (line != &changed) {
      changed = lineIn;
      line = &changed;
    }
    return changed;
  };
  // An end row that already added this line to the block: nothing more for the line that began it.
  if (e.BlockComplete && BlockEndLineAdded) {
    BlockEndLineAdded = false;
    if (e.LineNumber == BlockStartLine) return false;
  }
  // Lines of an open edit block also go into the block.
  if ((e.GroupOpen && (!ReturnPending || ReturnKeepsBlock)) || BlockClosedOnLine) {
    if (e.GroupOpen && (ContextHasCR || ContextHasLF) && EndsWithCRLF(*line)) own().resize(line->size() - 2);
    if (!e.BlockList) e.BlockList = std::make_unique<TStringList>();
    if (BlockReplaced && HoldOutputLines) {
      BlockReplaced = false;
      const int held = HeldOutputLines.Count();
      const int from = e.BlockList->Count() - (held - static_cast<int>(e.OutputMark));
      std::string block;
      for (int i = std::max(from, 0); i < e.BlockList->Count(); ++i) {
        if (i > std::max(from, 0)) block += kCrLf;
        block += (*e.BlockList)[i];
      }
      std::string input = e.InputLine;
      if ((ContextHasCR || ContextHasLF) && EndsWithCRLF(input)) input.resize(input.size() - 2);
      if (EncodeLineBreaks(block, 0) == EncodeLineBreaks(input, 0) && !e.InputLine.empty()) return false;
    }
    if (!(DropEmptyLine && line->empty())) e.BlockList->Add(*line);
    BlockClosedOnLine = false;
    if (e.GroupDepth == 0 && e.BlockComplete && e.SummaryFileOn) {
      if (BlockReplaced) return false;
      std::string text = e.BlockList->Text();
      if (EndsWithCRLF(text)) text.resize(text.size() - 2);
      own() = text;
      LineEndOwed = true;
      SummaryHasOutput = true;
      e.BlockList->Clear();
    }
  }
  DropEmptyLine = false;
  if (!toFile) return false;
  if (ReturnPending && !e.LineChanged) return false;
  if (e.SummaryFileOn && !(e.LineChanged && !e.GroupOpen)) return false;
  if (WriteEditLine(RunOutput, *line)) {
    e.StepMode = StepStop;
    return true;
  }
  return false;
}

namespace {

// A line of the editor's text longer than this is searched by the search page's run for the one
// literal of its table where it lies, a block at a time (TEditorRunText::FindLiteral), never read
// whole: the search costs what it reads, holds no copy of the line and looks at Esc every
// megabyte. A shorter line, and every other run and table, is read as any line.
constexpr std::int64_t kLongEditorLine = std::int64_t(1) << 20;

enum class LongLineSearch { Read, Passed, Found, Stopped, RecordGone };

// The search of line LineNumber (just taken up, not resumed) where it lies, when it is a long line
// of the editor's text and the search page's run looks for one literal; as the passes over the
// line read whole would have left the record: a find is the editor's selection, and a line
// without one is passed.
LongLineSearch SearchLongEditorLine(TEditRec& e) {
  if (!e.EditorDriven || !EditorRunText || e.ProtocolKind >= 0 || e.StepMode != StepSkipOnce || EditorFileRewrite ||
      RunLineSpan.Lines > 0 || EditorRunText->HexView())
    return LongLineSearch::Read;
  const int n = e.LineNumber;
  if (n < 1 || n > EditorRunText->LineCount()) return LongLineSearch::Read;
  std::string literal;
  if (!OneLiteralSearch(SearchPatList, literal)) return LongLineSearch::Read;
  const std::int64_t length = EditorRunText->KnownLineLength(n);
  if (length <= kLongEditorLine) return LongLineSearch::Read;
  // The first line of a call starts at the caret: forward at its column, backward with only the
  // characters before it.
  const bool backward = BackwardEditorRun(e);
  std::int64_t from = 1, to = length;
  if (e.StartPending) {
    e.StartPending = false;
    if (backward) to = std::min<std::int64_t>(length, std::max(e.StartColumn, 0));
    else from = std::max(e.StartColumn, 1);
  }
  e.PrevLineNumber = n;
  e.FileLineCount = EditorRunText->LineCount();
  bool gone = false;
  const auto goOn = [&gone] {
    if (RunEventsDue()) {
      if (!ProcessRunEvents()) {
        gone = true;
        return false;
      }
      FillPositionInfo(*EDR);
      ShowEditProgress();
    }
    return !EDR->StopRequested;
  };
  const std::int64_t c = EditorRunText->FindLiteral(n, from, to, literal, e.IgnoreCase, backward, goOn);
  if (gone || !EDR) return LongLineSearch::RecordGone;
  if (c < 0) {
    e.StepMode = StepStop;
    return LongLineSearch::Stopped;
  }
  if (c == 0) {
    e.LineChanged = false;
    return LongLineSearch::Passed;
  }
  const int m = static_cast<int>(literal.size());
  if (e.StatisticsOn && !e.Statistics.empty()) ++e.Statistics[static_cast<size_t>(e.StatisIndex)].FoundContexts;
  ++e.FoundCount;
  e.FileChanged = true;
  e.LineChanged = true;
  e.FoundLine = e.LastFoundLine = n;
  e.FoundFirstCol = static_cast<int>(c);
  e.FoundLastCol = static_cast<int>(c) + m - 1;
  e.LinePos = backward ? static_cast<int>(c) - 1 : static_cast<int>(c) + m;
  e.ChoicePending = false;
  return LongLineSearch::Found;
}

}  // namespace

TLineCycleEnd RunLineCycle() {
  // A line of the protocol for each changed line: written together, not a write each.
  const ProtocolLinesBatched protocolLines;
  for (;;) {
    if (!EDR) return TLineCycleEnd::RecordGone;
    TEditRec& e = *EDR;
    // 1. Events; a stop ends the file at the line in hand. A pause pressed during the step is
    // taken here, between two lines, from the run as it stands: a file whose result was put in
    // place before is finished, and the next one is in hand. (The line a resumed call goes on
    // with is taken up first: the pause then comes between the passes over it, or after it. A
    // file whose last line is written is finished first: how its end is written, the line end
    // after a last line that had none cut, belongs to the run that wrote that line.)
    // The rest of a file passed over ("Пропустить до конца файла") has no boundary of its own: it
    // is neither searched nor counted, and a pause taken inside it would have the continue search
    // it. The pause comes at the next file's first line, or not at all after the last file.
    if (RunEventsDue() && !ProcessRunEvents()) return TLineCycleEnd::RecordGone;
    const bool resumed = e.LineNumber == e.PrevLineNumber;
    const bool linesDone = e.FileLineCount > 0 && e.LineNumber > e.FileLineCount;
    TakeStopAsPause(e);
    if (e.PauseRequested && !resumed && !linesDone && e.StepMode != StepSkipFile) {
      TakeRequestedPause();
      if (!EDR) return TLineCycleEnd::RecordGone;
    }
    const bool stopping = e.StopRequested;
    if (stopping) e.StepMode = StepStop;
    if (stopping && !resumed && e.InputLine.empty() && !e.LineChanged) return TLineCycleEnd::FileEnd;

    // 2. Which line (the buffer is kept between lines: no allocation per line). A resumed line
    // is the one in hand.
    static std::string line;
    bool pastEnd = false;
    if (!resumed) {
      // The line a continue goes on in (its text in hand) keeps the finds the paused run made in it.
      const bool foundBefore = std::exchange(e.LineFoundBeforePause, false) && !e.InputLine.empty();
      // Lines outside the line range of the context page go to the output as they are.
      if (e.PageIndex == 0 && PageRunOptions.LineRangeOn &&
          (e.LineNumber < LineRangeFirst || (LineRangeLast != -1 && e.LineNumber > LineRangeLast))) {
        if (ReadEditLine(line)) return TLineCycleEnd::FileEnd;
        e.PrevLineNumber = e.LineNumber;
        e.LineChanged = false;
        if (WriteEditLine(RunOutput, line)) {
          e.StepMode = StepStop;
          return TLineCycleEnd::RunEnd;
        }
        ++e.LineNumber;
        continue;
      }
      switch (SearchLongEditorLine(e)) {
        case LongLineSearch::Read:
          break;
        case LongLineSearch::Found:
          return TLineCycleEnd::Interactive;
        case LongLineSearch::Stopped:
          return TLineCycleEnd::FileEnd;
        case LongLineSearch::RecordGone:
          return TLineCycleEnd::RecordGone;
        case LongLineSearch::Passed:
          RestartTableRow(true);
          if (BackwardEditorRun(e)) {
            if (--e.LineNumber < 1) return TLineCycleEnd::FileEnd;
          } else {
            ++e.LineNumber;
          }
          continue;
      }
      if (ReadEditLine(line)) {
        if (!e.GroupOpen) return TLineCycleEnd::FileEnd;
        pastEnd = true;  // an open group ends on an empty line after the last
        line.clear();
      }
      if (!EDR) return TLineCycleEnd::RecordGone;
      if (e.RowIndex == 0 && !e.GroupFlags.empty()) RestartTableRow(false);
      e.PrevLineNumber = e.LineNumber;
      e.LineChanged = foundBefore;
    }

    // 3. Start or resume the line. A line held across the answers is resumed where it is held;
    // any other line the sweep still holds belongs to no run any more.
    bool finished = false;
    bool fresh = false;
    TLineSweep& sweep = LineSweep();
    const bool held = resumed && sweep.HoldsAnswered(e);
    if (!held && sweep.Active()) sweep.Drop();
    if (held) {
      if (e.LinePos > sweep.Size()) {
        sweep.End();
        e.OutputLine = e.InputLine;
        finished = true;
      } else {
        const int column = static_cast<int>(e.SavedInputLine.size()) + e.LinePos - sweep.Size();
        if (column > e.OutputPos) e.OutputPos = column;
      }
    } else if (e.LineChanged || !e.InputLine.empty()) {
      if (e.LinePos > static_cast<int>(e.InputLine.size())) {
        e.OutputLine = e.InputLine;
        finished = true;
      } else {
        const int column =
            static_cast<int>(e.SavedInputLine.size()) + e.LinePos - static_cast<int>(e.InputLine.size());
        if (column > e.OutputPos) e.OutputPos = column;
      }
    } else {
      fresh = true;
      // What the direct step knew of the record's lines belongs to the line before (of this file,
      // another file or another run): it knows lines by their number and lengths only.
      ForgetKnownLines();
      const std::string& read = resumed ? e.SavedInputLine : line;
      if (&read != &e.SavedInputLine) e.SavedInputLine = read;
      e.InputLine = read;
      e.LinePos = e.InputLine.empty() ? 0 : 1;
      e.LineLength = pastEnd ? 0 : static_cast<int>(e.InputLine.size());
      if (e.LineNumber == 1) e.LineStartOffset = 0;
      e.OutputPos = 0;
      if (e.EditorDriven) {
        if (EditorRunText) e.LineStartOffset = static_cast<double>(EditorRunText->LineStart(e.LineNumber));
        // The first line of a call starts at the caret: forward at its column, backward with
        // only the characters before it; later lines start at their start or their end.
        if (e.StartPending) {
          e.StartPending = false;
          if (BackwardEditorRun(e)) e.LineLength = std::min(e.LineLength, std::max(e.StartColumn, 0));
          else e.LinePos = std::max(e.StartColumn, 1);
        }
        if (BackwardEditorRun(e)) e.LinePos = e.LineLength;
      }
    }

    // 4. Passes.
    if (!finished) {
      switch (RunPasses(e, fresh)) {
        case Pass::Interactive: return TLineCycleEnd::Interactive;
        case Pass::RunEnd: return TLineCycleEnd::RunEnd;
        case Pass::RecordGone: return TLineCycleEnd::RecordGone;
        case Pass::LineDone: break;
      }
    }

    // 5. Writing the line; 6. its protocol.
    int madeLines = 0;
    if (e.EditorDriven && !EditorFileRewrite) {
      const int linesBefore = EditorRunText ? EditorRunText->LineCount() : 0;
      if (e.LineChanged && e.OutputLine != e.SavedInputLine && WriteEditLine(RunOutput, e.OutputLine)) {
        e.StepMode = StepStop;
        return TLineCycleEnd::RunEnd;
      }
      // A replacement that holds line ends split the line: the lines it made are its own text.
      if (EDR && EditorRunText) madeLines = std::max(0, EditorRunText->LineCount() - linesBefore);
    } else if (WriteCycleLine(e.OutputLine, !pastEnd || !e.OutputLine.empty())) {
      // The empty line after the last one only lets an open group end: it goes to no file.
      return TLineCycleEnd::RunEnd;
    } else if (e.EditorDriven) {
      e.RewrittenLines = e.LineNumber;
    }
    WriteLineProtocol(e);

    // 7. End of the line.
    if (e.StepMode == StepStop || e.StepMode == StepFinish || e.StepMode == StepTableStop) return TLineCycleEnd::FileEnd;
    e.InputLine.clear();
    e.OutputLine.clear();
    RestartTableRow(true);
    e.LineChanged = false;
    if (BackwardEditorRun(e)) {
      if (--e.LineNumber < 1) return TLineCycleEnd::FileEnd;
    } else {
      // The pass goes on after the replacement's text, never searching it again.
      e.LineNumber += 1 + madeLines;
    }
    if (pastEnd) return TLineCycleEnd::FileEnd;
  }
}
