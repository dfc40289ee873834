// A run of direct steps over one line, the line held with a gap where the search goes on.
//
//   buffer:  [ front: the line up to the gap | ....gap.... | back: the rest of the line ]
//            0                               gl            gr                           end
//
// A forward step moves the characters it passes over from the back's start to the front's end,
// then puts its replacement in place of the found context at the back's start; a backward step
// moves the characters between the place its search begins and the gap the other way. Nothing
// else of the line moves, so a run over a line costs the line once and its finds, where the
// record's strings cost the whole line at every find.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "context/DirectStep.h"
#include "context/ContextState.h"
#include "context/DirectStepCore.h"
#include "context/GapText.h"
#include "context/LineInterpreter.h"
#include "context/StepDialogFill.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"

namespace {

using GapLine = TGapText;

// The characters [from, to) of the held line as the pieces they lie in (at most two: before the
// gap and after it).
void Pieces(const GapLine& line, int from, int to, TFillPieces& out) {
  AddLineWork(to - from);
  const int gl = line.Gap();
  if (from < gl) out.Add(line.Front() + from, std::min(to, gl) - from);
  if (to > gl) {
    const int a = std::max(from, gl) - gl, b = to - gl;
    out.Add(line.Back() + a, b - a);
  }
}

// The held line as the core step reads it.
class GapSource : public TStepSource {
 public:
  explicit GapSource(GapLine& line) : line_(line) {}
  int Size() const override { return line_.Size(); }
  TStepLine Tail(int from) override {
    line_.MoveGap(from);
    return {line_.Back(), from, line_.Size()};
  }
  void Copy(int from, int to, std::string& out) const override { line_.Copy(from, to, out); }
  const std::string* Whole() const override { return nullptr; }

 private:
  GapLine& line_;
};

}  // namespace

struct TLineSweep::State {
  TEditRec* rec = nullptr;
  const TSearchPatList* search = nullptr;
  const TReplacePatList* replace = nullptr;
  GapLine line;
  // The last step's proposal, until it is taken: [from, from + newLength) of the held line read
  // oldText before it.
  bool pending = false;
  int from = 0;
  std::string oldText;
  int newLength = 0;
  TNeededCache needed;  // where the rows' literals are on the held line
  TLiteralRow literal;  // the table as one literal replaced by one literal, when it is
  const TReplacePat1* literalReplace = nullptr;  // ... and the replacement it was made for
  // Whether the held line is the line as read (the record's SavedInputLine): known alike for
  // their first `sameFront` characters and their last `sameBack`; the rest is compared when asked,
  // from the front, and what it finds alike stays known until a step changes the line before it.
  int sameFront = 0, sameBack = 0;
  TWalkHold walk;  // a pass of the full walk over the held line
  // The held line holds no control code (known while the line is shown in the step dialog: the
  // boxes then show its stretches without looking through them for one).
  bool plain = false;
  // What these were before the last step, for a refused proposal.
  int sameFrontBefore = 0, sameBackBefore = 0;
  bool plainBefore = false;
  bool lastKept = false;  // the last step left the line's characters as they were
  bool quietShown = false;  // the step dialog was told of a quiet find
  // A run that asks about every find: the finds are shown in the step dialog, and the line stays
  // held (line `lineNumber` of the record) while the run waits for the answer.
  bool answered = false;
  int lineNumber = 0;
  int titledRow = -1;  // the row whose titles the dialog's fill holds (-1: none yet)
  std::string scratch;
  // When the line was last given back, and what that took.
  std::chrono::steady_clock::time_point lastEnd{};
  std::chrono::steady_clock::duration endCost{};
};

TLineSweep::TLineSweep() : s_(std::make_unique<State>()) {}
TLineSweep::~TLineSweep() = default;

namespace {

bool AsksEachFind(const TEditRec& e) {
  return e.StepMode == StepStart || e.StepMode == StepReplaceOnce || e.StepMode == StepSkipOnce;
}

}  // namespace

bool TLineSweep::Begin(const TSearchPatList& search, const TReplacePatList& replace, int sameAsRead) {
  return Load(search, replace, sameAsRead, false);
}

bool TLineSweep::BeginAnswered(const TSearchPatList& search, const TReplacePatList& replace, int sameAsRead) {
  return Load(search, replace, sameAsRead, true);
}

bool TLineSweep::HoldsAnswered(const TEditRec& e) const {
  return active_ && s_->answered && s_->rec == &e && EDR.get() == &e && s_->lineNumber == e.LineNumber;
}

bool TLineSweep::Load(const TSearchPatList& search, const TReplacePatList& replace, int sameAsRead, bool answered) {
  if (!EDR || active_) return false;
  TEditRec& e = *EDR;
  // The steps the step dialog waits for are shown by the sweep that holds the line for them only.
  if (answered ? !AsksEachFind(e) : AsksEachFind(e) && EditStepView) return false;
  if (!DirectStepStateAllows(e) && (answered || !FullWalkMayHold(e))) return false;
  // A line held across the answers is taken only for a table the steps take.
  if (answered && !DirectStepMayTake(search, replace, false)) return false;
  State& s = *s_;
  s.rec = &e;
  s.search = &search;
  s.replace = &replace;
  s.pending = false;
  s.quietShown = false;
  const int held = static_cast<int>((answered ? e.InputLine : e.OutputLine).size());
  s.sameFront = s.sameBack = sameAsRead == 1 ? held : 0;
  s.answered = answered;
  s.lineNumber = e.LineNumber;
  s.titledRow = -1;
  s.plain = false;
  if (answered) {
    AddLineWork(static_cast<std::int64_t>(e.InputLine.size()));
    s.plain = !HasControlChars(e.InputLine);
  }
  // What the rows' literals were on another line (or in another run) says nothing of this one.
  s.needed.Forget();
  s.walk.Needed.Forget();
  s.walk.NeededFor = nullptr;
  if (!s.literal.Row || search.empty() || search[0].get() != s.literal.Row || search[0]->Serial != s.literal.Serial ||
      s.literal.Fold != e.IgnoreCase || s.literal.Editor != e.EditorDriven || replace.empty() ||
      replace[0].get() != s.literalReplace)
    LiteralRowOf(search, replace, e.IgnoreCase, e.EditorDriven, s.literal);
  s.literalReplace = replace.empty() ? nullptr : replace[0].get();
  s.line.Load(answered ? e.InputLine : e.OutputLine);
  // While the line is held the record holds no line: the step dialog takes nothing it shows for
  // the whole output line.
  if (answered) e.OutputLine.clear();
  active_ = true;
  return true;
}

bool TLineSweep::Step(bool& found) {
  State& s = *s_;
  if (!active_ || s.pending || EDR.get() != s.rec) return false;
  TEditRec& e = *s.rec;
  TStepOutcome outcome = TStepOutcome::Declined;
  GapSource source(s.line);
  TStepEdit edit;
  if (DirectStepStateAllows(e)) {
    // Events are looked at between the passes, when the record holds the line again (End): the
    // step itself only asks whether the run is to stop.
    outcome = s.literal.Holds(*s.search, e)
                  ? DirectLiteralStep(s.literal, source, edit)
                  : DirectStepCore(*s.search, *s.replace, source, [&e] { return e.StopRequested; }, edit, &s.needed,
                                   s.answered);
  }
  switch (outcome) {
    case TStepOutcome::Declined:
      // The full walk's pass over the held line, where the run lets it hold the line.
      if (s.answered || !FullWalkMayHold(e)) return false;
      return WalkStep(found);
    case TStepOutcome::None:
    case TStepOutcome::Halted:
      found = false;
      return true;
    case TStepOutcome::Found:
      break;
  }
  GapLine& line = s.line;
  const int newText = static_cast<int>(edit.Text->size());
  const int pos = edit.Pos;
  const bool kept = DirectStepKeptLine == 1;
  s.sameFrontBefore = s.sameFront;
  s.sameBackBefore = s.sameBack;
  s.plainBefore = s.plain;
  s.walk.Needed.Forget();
  s.plain = s.plain && !HasControlChars(*edit.Text);
  // The stretch the proposal changes, kept to give the line the step read back.
  line.Copy(edit.From, edit.From + edit.Length, s.oldText);
  line.Replace(edit.From, edit.Length, *edit.Text);
  s.needed.Changed(edit.From, edit.Length, newText, line.Size(), DirectStepLiterals());
  s.from = edit.From;
  s.newLength = newText;
  s.pending = true;
  s.lastKept = kept;
  if (!kept) NoteChange(s.from, static_cast<int>(s.oldText.size()), s.newLength);
  found = true;
  e.LinePos = pos + 1;
  e.LineLength = line.Size();
  if (s.answered) {
    if (EditStepView) ShowFound(edit, pos);
  } else {
    // The step dialog is told once that the finds of the sweep go on quietly (its titles are
    // cleared then and stay so).
    if (EditStepView && !s.quietShown) EditStepView->ShowQuiet();
    s.quietShown = true;
  }
  if (LineProgressTurn()) {
    // The progress may show the line the step read.
    if (ShowInputLine && !e.EditorDriven && !e.BinaryFile) {
      CopyTo(e.InputLine);
      ReplaceCounted(e.InputLine, static_cast<size_t>(s.from), static_cast<size_t>(s.newLength), s.oldText.data(),
                     s.oldText.size());
    }
    ShowEditProgress();
  }
  return true;
}

namespace {

// The held line as the step dialog's fill reads it, and the line the last step read: the held
// line with the stretch it changed as it was.
class HeldFillLine : public TStepFillLine {
 public:
  HeldFillLine(const GapLine& line, bool plain) : line_(line), plain_(plain) {}
  int Size() const override { return line_.Size(); }
  void Pieces(int from, int to, TFillPieces& out) const override { ::Pieces(line_, from, to, out); }
  bool Plain() const override { return plain_; }

 private:
  const GapLine& line_;
  const bool plain_;
};
class ReadFillLine : public TStepFillLine {
 public:
  ReadFillLine(const GapLine& line, int from, const std::string& oldText, int newLength, bool plain)
      : line_(line), from_(from), old_(oldText), newLength_(newLength), plain_(plain) {}
  bool Plain() const override { return plain_; }
  int Size() const override { return line_.Size() - newLength_ + static_cast<int>(old_.size()); }
  // The held line before the stretch, the stretch as it was, the held line after it.
  void Pieces(int a, int b, TFillPieces& out) const override {
    const int oldEnd = from_ + static_cast<int>(old_.size()), shift = newLength_ - static_cast<int>(old_.size());
    if (a < from_) ::Pieces(line_, a, std::min(b, from_), out);
    if (b > from_ && a < oldEnd) {
      const int x = std::max(a, from_), y = std::min(b, oldEnd);
      out.Add(old_.data() + (x - from_), y - x);
    }
    if (b > oldEnd) ::Pieces(line_, std::max(a, oldEnd) + shift, b + shift, out);
  }

 private:
  const GapLine& line_;
  const int from_;
  const std::string& old_;
  const int newLength_;
  const bool plain_;
};

}  // namespace

void TLineSweep::ShowFound(const TStepEdit& edit, int pos) {
  State& s = *s_;
  const TEditRec& e = *s.rec;
  // Kept from find to find: its texts keep their room.
  static TEditStepFill f;
  static const std::string none;
  const size_t row = static_cast<size_t>(edit.Row);
  // The titles stay what they are while the sweep holds its line and the same row finds.
  if (s.titledRow != edit.Row || ArchiveCellTarget || !f.StatusPrefix.empty()) {
    FillStepTitles(f, e, (*s.search)[row]->Text,
                   row < s.replace->size() && (*s.replace)[row] ? (*s.replace)[row]->Text : none);
    s.titledRow = edit.Row;
  }
  TStepFillMarks m;
  m.FoundFrom = edit.MarkFrom;
  m.FoundLength = edit.MarkLength;
  m.Status = ReplaceStatus;
  m.MatchStart = e.MatchStart;
  m.Pos = pos;
  m.PrevPos = edit.MarkFrom + 1;
  m.SpanSelection = e.SpanSelection;
  m.ChangedFrom = s.from;
  m.ChangedOld = static_cast<int>(s.oldText.size());
  m.ChangedNew = s.newLength;
  FillStepLines(f, ReadFillLine(s.line, s.from, s.oldText, s.newLength, s.plainBefore), HeldFillLine(s.line, s.plain),
                m);
  EditStepView->ShowFound(f);
}

void TLineSweep::Accept() { s_->pending = false; }

void TLineSweep::Reject() {
  State& s = *s_;
  if (!active_ || !s.pending) return;
  const int oldLength = static_cast<int>(s.oldText.size());
  s.line.Replace(s.from, s.newLength, s.oldText);
  s.needed.Changed(s.from, s.newLength, oldLength, s.line.Size(), DirectStepLiterals());
  s.sameFront = s.sameFrontBefore;
  s.sameBack = s.sameBackBefore;
  s.plain = s.plainBefore;
  s.walk.Needed.Forget();
  s.pending = false;
}

int TLineSweep::Size() const { return s_->line.Size(); }

bool TLineSweep::SameAsRead() {
  State& s = *s_;
  if (!s.rec) return false;
  const std::string& read = s.rec->SavedInputLine;
  const int size = s.line.Size();
  if (static_cast<int>(read.size()) != size) return false;
  // Compared from the first character not known alike up to the last ones known alike.
  const int end = size - s.sameBack;
  if (s.sameFront < end) {
    const TLineText held = s.line.View();
    const int from = s.sameFront;
    while (s.sameFront < end && held[static_cast<size_t>(s.sameFront)] == read[static_cast<size_t>(s.sameFront)])
      ++s.sameFront;
    AddLineWork(s.sameFront - from + 1);
  }
  return s.sameFront >= end;
}

void TLineSweep::NoteChange(int from, int oldLength, int newLength) {
  State& s = *s_;
  // The held line before the change was the line after it with the stretch as it was.
  const int before = s.line.Size() - newLength + oldLength;
  s.sameFront = std::min(s.sameFront, from);
  s.sameBack = std::min(s.sameBack, before - (from + oldLength));
}

// A pass of the full walk over the held line: it reads and changes the line where it stands, and
// what it changed is the proposal, as a direct step's is.
bool TLineSweep::WalkStep(bool& found) {
  State& s = *s_;
  TEditRec& e = *s.rec;
  TWalkHold& w = s.walk;
  w.Line = &s.line;
  // The direct steps' knowledge of the line's literals does not follow the walk's changes.
  s.needed.Forget();
  found = ApplyContextsToHeldLine(*s.search, *s.replace, w);
  if (!EDR || EDR.get() != s.rec || w.HandBack) {
    // The record holds the lines as the pass leaves them (or the record went away).
    Drop();
    return true;
  }
  if (!found) return true;
  s.sameFrontBefore = s.sameFront;
  s.sameBackBefore = s.sameBack;
  s.plainBefore = s.plain;
  s.plain = false;
  if (w.Changed) {
    s.from = w.From;
    s.newLength = w.NewLength;
    s.oldText = w.OldText;
  } else {
    s.from = s.newLength = 0;
    s.oldText.clear();
  }
  // Whether the pass left the line's characters as they were.
  bool kept = static_cast<int>(s.oldText.size()) == s.newLength;
  if (kept && s.newLength > 0) {
    const TLineText held = s.line.View();
    kept = held.SameAt(static_cast<size_t>(s.from), s.oldText);
  }
  s.lastKept = kept;
  if (!kept) NoteChange(s.from, static_cast<int>(s.oldText.size()), s.newLength);
  s.pending = true;
  e.LineLength = s.line.Size();
  return true;
}

const char* TLineSweep::Front(int cut) {
  GapLine& line = s_->line;
  if (line.Gap() < cut) line.MoveGap(std::min(cut, line.Size()));
  return line.Front();
}

void TLineSweep::CopyTo(std::string& line) const { s_->line.Copy(0, s_->line.Size(), line); }

bool TLineSweep::MayPause() const {
  const auto now = std::chrono::steady_clock::now();
  return now - s_->lastEnd >= 30 * s_->endCost;
}

void TLineSweep::End() {
  State& s = *s_;
  if (!active_) return;
  active_ = false;
  const auto start = std::chrono::steady_clock::now();
  struct Timed {
    State& s;
    std::chrono::steady_clock::time_point start;
    ~Timed() {
      s.lastEnd = std::chrono::steady_clock::now();
      s.endCost = s.lastEnd - start;
    }
  } timed{s, start};
  if (!EDR || EDR.get() != s.rec) {
    Drop();
    return;
  }
  TEditRec& e = *s.rec;
  ForgetKnownLines();
  s.line.Unload(e.OutputLine);
  AssignCounted(e.InputLine, e.OutputLine);
  if (s.pending)
    ReplaceCounted(e.InputLine, static_cast<size_t>(s.from), static_cast<size_t>(s.newLength), s.oldText.data(),
                   s.oldText.size());
  s.pending = false;
  s.answered = false;
}

void TLineSweep::Drop() {
  active_ = false;
  std::string none;
  s_->line.Unload(none);
  s_->pending = false;
  s_->answered = false;
}
