// The replacement builder: group references, "#*", "%", "$", literals and the failure path.
#include "context/ReplaceBuilder.h"

#include <algorithm>

#include "context/ContextState.h"
#include "context/DirectStep.h"
#include "context/LanguageHooks.h"
#include "context/RecordLines.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

const std::string kEmptyMark = "\"\"";

// ReplaceAtPositions done in the working text itself: value into the input span [from, to],
// both shifted by `shift`. A copy (a group reference's text of the line) is written as it is.
void PlaceAtPositions(TWorkText& text, int& position, int from, int to, int shift, const std::string& value,
                      bool copy = false) {
  const int len = text.size();
  from = std::clamp(from + shift, 1, len + 1);
  to = std::clamp(to + shift, from - 1, len);
  if (value.empty()) {
    position = to;
    return;
  }
  const std::string v = copy ? value : WrittenText(value);
  text.replace(from - 1, to - from + 1, v);
  // The search goes on right behind what was written (see ReplaceAtPositions).
  position = from - 1 + static_cast<int>(v.size());
}

class Builder {
 public:
  Builder(const TReplacePat1& pattern, const TLineText& line, int position, const TStringList& groups)
      : pat_(pattern) {
    b_.Groups = &groups;
    b_.Start(line);
    b_.Position = position;
    b_.GroupCount = CurrentGroupCount;
  }

  // False on failure, with error_ set.
  bool Run() {
    const auto& el = pat_.Elems;
    for (size_t i = 0; i < el.size() && el[i].Kind != ReplaceElemKind::End && !b_.EndBuild;) {
      const ReplaceElem& x = el[i];
      switch (x.Kind) {
        case ReplaceElemKind::Empty:
          Empty();
          ++i;
          break;
        case ReplaceElemKind::Hash: {
          ReplaceStatus = "#";
          b_.GroupSeen = true;
          if (i + 1 >= el.size() || el[i + 1].Kind != ReplaceElemKind::GroupSpec) return Fail(StructureError("#"));
          const ReplaceElem& spec = el[i + 1];
          BuildGroupList = b_.Groups;
          BuildLineRef = &b_.InputLine;
          BuildPositionRef = &b_.Position;
          if (!GroupElement(spec)) return false;
          i += 2;
          break;
        }
        case ReplaceElemKind::NewLine:
          ReplaceStatus = "$";
          NewLine();
          ++i;
          break;
        case ReplaceElemKind::Delete:
          ReplaceStatus = "%";
          Delete();
          ++i;
          break;
        case ReplaceElemKind::Literal:
          Literal(x.Text);
          ++i;
          break;
        default:
          ++i;
          break;
      }
    }
    return true;
  }

  TReplaceBuild b_;
  std::string error_;

 private:
  const TStringList& G() const { return *b_.Groups; }
  int LastIndex() const { return G().Count() - 1; }
  // The list ends with a group's span (the item before the last is a group header).
  bool EndsWithGroup() const { return G().Count() >= 2 && !G()[G().Count() - 2].empty() && G()[G().Count() - 2][0] == '>'; }

  // Shift that applies to a span beginning at input position `from`.
  int ShiftAt(int from) const { return WorkingPos(b_, from) - from; }

  // Writes value into the input span [from, to] of the working text (a copy of the line's text
  // as it is).
  void Place(int from, int to, const std::string& value, int key, bool copy = false) {
    const int shift = ShiftAt(from);
    const int before = static_cast<int>(b_.WorkText.size());
    PlaceAtPositions(b_.WorkText, b_.Position, from, to, shift, value, copy);
    const int delta = static_cast<int>(b_.WorkText.size()) - before;
    if (!value.empty()) {
      // The span as ReplaceAtPositions took it in the working text.
      const int a = std::clamp(from + shift, 1, before + 1);
      const int length = std::clamp(to + shift, a - 1, before) - a + 1;
      NoteWritten(b_.WrittenEnd, a, length, length + delta);
    }
    if (delta != 0) b_.Edits.push_back({from, key, delta});
    b_.Shift = static_cast<int>(b_.WorkText.size()) - static_cast<int>(b_.InputLine.size());
    b_.Changed = b_.WorkText.Changed();
    if (EDR) {
      EDR->MatchStart = from + shift;
      EDR->MatchShift = to - from + 1;
      EDR->MatchCount = static_cast<int>(value == kEmptyMark && !copy ? 0 : value.size());
    }
  }

  void AfterStatement() {
    if (EDR) {
      EDR->StatementChangedLine = true;
      StandForWorkText(b_);
    }
  }

  void Empty() {
    if (G().Empty()) return;
    int from = 0, to = 0;
    if (!ReadSpan(G()[LastIndex()], from, to)) return;
    PlaceAtPositions(b_.WorkText, b_.Position, from, to, ShiftAt(from), "");
  }

  // A plain group reference "#N" (the statement N for the k-th "#"), or "#*".
  bool GroupElement(const ReplaceElem& spec) {
    const std::string& s = spec.Text;
    const bool plain = s.size() == 1 && s[0] >= '1' && s[0] <= '9' && spec.Ordinal < 10;
    if (!plain && s != "*") {
      std::string error;
      if (!RunGroupExpression(b_, spec.Ordinal, s, error)) return Fail(error);
      AfterStatement();
      return true;
    }
    if (EDR) {
      EDR->MatchStart = -1;
      EDR->MatchShift = 0;
    }
    int target = -1, source = -1;
    if (s == "*") {
      // The first group of the list receives its own text; a context without groups keeps its line.
      if (G().Count() < 2 || G()[0].empty() || G()[0][0] != '>') return true;
      target = source = 1;
    } else {
      target = GroupSpanIndex(G(), spec.Ordinal);
      if (target < 0) return Fail(TranslateStr("Нет входного контекста группы ") + std::to_string(spec.Ordinal));
      source = GroupSpanIndex(G(), s[0] - '0');
      if (source < 0) return Fail(TranslateStr("Нет выходного контекста группы ") + s);
    }
    // The group's text as the line holds it; a group that matched nothing empties the target.
    const std::string value = GroupSpanText(G(), source, b_.InputLine);
    b_.LastSource = source;
    b_.LastTarget = target;
    int from = 0, to = 0;
    ReadSpan(G()[target], from, to);
    if (from == 0) from = to + 1;  // a group that matched nothing: the empty span behind `to`
    AdvanceOverFoundContext();
    const int shiftBefore = ShiftAt(from);
    Place(from, to, value.empty() ? kEmptyMark : value, to, !value.empty());
    b_.GroupShifts.Add(std::to_string(spec.Ordinal) + " " + std::to_string(shiftBefore));
    SortShifts();
    AfterStatement();
    return true;
  }

  // Before a statement's value is placed the position moves over the found context (counted
  // from the start of its first group), not past the end of the working text.
  void AdvanceOverFoundContext() {
    if (DropEmptyLine || SetstPending || G().Empty()) return;
    int wf = 0, wt = 0, gf = 0, gt = 0;
    if (!ReadSpan(G()[LastIndex()], wf, wt)) return;
    if (G().Count() >= 2 && !G()[0].empty() && G()[0][0] == '>' && ReadSpan(G()[1], gf, gt) && gf > 0) wf = gf;
    const int length = wt - wf + 1;
    if (length > 0) b_.Position = std::min(b_.Position + length - 1, static_cast<int>(b_.WorkText.size()));
  }

  void SortShifts() {
    auto& items = b_.GroupShifts.Items();
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.Str < b.Str; });
  }

  void NewLine() {
    int at = -1;  // input position in front of which the line break goes
    const bool hasGroups = G().Count() >= 2 && !G()[0].empty() && G()[0][0] == '>';
    int from = 0, to = 0;
    if (hasGroups) {
      const int header = b_.LastSource < 0 ? 0 : b_.LastSource + 1;
      if (header + 1 < G().Count() && !G()[header].empty() && G()[header][0] == '>' && ReadSpan(G()[header + 1], from, to))
        at = from == 0 ? to + 1 : from;
    }
    if (at < 0) {
      // After the found context (also when the group last used is the last one).
      if (G().Empty() || !ReadSpan(G()[LastIndex()], from, to)) return;
      at = to + 1;
    }
    const int shift = ShiftAt(at);
    const int index = std::clamp(at - 1 + shift, 0, static_cast<int>(b_.WorkText.size()));
    b_.WorkText.insert(index, "\r\n");
    NoteWritten(b_.WrittenEnd, index + 1, 0, 2);
    b_.Edits.push_back({at, at - 1, 2});
    b_.Shift += 2;
    b_.Changed = true;
    b_.Position = index + 2;
  }

  void Delete() {
    const int i = b_.LastSource >= 0 ? b_.LastSource : LastIndex();
    if (i < 0) return;
    int from = 0, to = 0;
    if (!ReadSpan(G()[i], from, to) || from == 0) return;
    Place(from, to, kEmptyMark, to);
    if (LineEndsCRLF) {
      b_.Position = static_cast<int>(b_.WorkText.size());
      if (b_.WorkText.empty() && EDR && EDR->GroupOpen) DropEmptyLine = true;
    }
  }

  // Where the found context begins: its first group (the place behind it when it matched
  // nothing), or the whole find.
  int FoundStart() const {
    int from = 0, to = 0;
    if (G().Count() >= 2 && !G()[0].empty() && G()[0][0] == '>' && ReadSpan(G()[1], from, to))
      return from > 0 ? from : to + 1;
    ReadSpan(G()[LastIndex()], from, to);
    return from;
  }

  void Literal(const std::string& text) {
    if (G().Empty()) return;
    int from = 0, to = 0;
    if (!ReadSpan(G()[LastIndex()], from, to)) return;
    const bool atPosition = EndsWithGroup() && pat_.Elems.size() > 2;
    if (text == kEmptyMark) {
      Place(from, to, kEmptyMark, to);
    } else if (atPosition) {
      // Text written around the groups stands where it is written: in front of the found context
      // before a group is written, behind what was written after that ("<#1>" puts the group
      // between the two literals, whichever position the search had reached).
      const int at = b_.GroupSeen ? b_.Position - b_.Shift : FoundStart() - 1;  // input coordinates
      Place(at + 1, at, text, at);
    } else {
      const int shift = ShiftAt(from);
      if (b_.Position < to + shift || to == from) Place(from, to, text, to);
      else Place(to + 1, to, text, to);
    }
    if (!(ReplaceStatus == "#" && b_.Position >= static_cast<int>(b_.WorkText.size()))) ReplaceStatus += "@" + text;
  }

  bool Fail(const std::string& error) {
    error_ = error;
    return false;
  }

  static std::string StructureError(const std::string& statement) {
    return TranslateStr("Неверная структура в контексте замены:") + "\r\n" + statement;
  }

  const TReplacePat1& pat_;
};

int RefusedChar = -1;
const TKeptStartState kKeptForTests(RefusedChar);

void FailurePath(const TLineText& line, const std::string& error, const std::string& rangeError) {
  if (ScriptRunning) {
    ScriptStopRequest = true;
    ScriptProtocolOn = true;
  }
  const bool alreadyFailed = ReplaceFailed;
  if (InBoundaryContexts) ReplaceFailed = true;
  if (!alreadyFailed || (EDR && EDR->ProtocolKind == 1)) NoteRowError(line.str(), error, rangeError);
  ReplaceStatus = "?ERR: " + error;
  // The run stops for the error, and tells it as such (the run driver asks whether to go on).
  if (EDR && !EDR->PageStarted) {
    EDR->StopRequested = true;
    EDR->StopError = error;
  }
}

}  // namespace

bool ReadSpan(const std::string& item, int& from, int& to) {
  const size_t bar = item.find('|');
  if (bar == std::string::npos || bar == 0 || bar + 1 >= item.size() || item.size() > 24) return false;
  try {
    from = std::stoi(item.substr(0, bar));
    to = std::stoi(item.substr(bar + 1));
  } catch (...) {
    return false;
  }
  return true;
}

int GroupSpanIndex(const TStringList& groups, int k) {
  const std::string header = ">" + std::to_string(k);
  for (int i = 0; i + 1 < groups.Count(); ++i)
    if (groups[i] == header) return i + 1;
  return -1;
}

std::string WrittenText(const std::string& value) {
  if (value.size() > 1 && value[0] == '"') return value == kEmptyMark ? std::string() : Unquote(DecodeLineBreaks(value), true);
  if (value.find("#13#10") != std::string::npos) return DecodeLineBreaks(value);
  return value;
}

std::string GroupSpanText(const TStringList& groups, int i, const TLineText& line) {
  int from = 0, to = 0;
  if (i < 0 || i >= groups.Count() || !ReadSpan(groups[i], from, to) || from < 1 || to < from) return {};
  if (from > static_cast<int>(line.size())) return {};
  to = std::min(to, static_cast<int>(line.size()));
  return line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

void ReplaceAtPositions(const std::string& text, int& position, const std::string& span, std::string& result,
                        int shift, const std::string& value) {
  int from = 0, to = 0;
  if (!ReadSpan(span, from, to)) {
    result = text;
    return;
  }
  const int len = static_cast<int>(text.size());
  from = std::clamp(from + shift, 1, len + 1);
  to = std::clamp(to + shift, from - 1, len);
  result = text.substr(0, static_cast<size_t>(from - 1));
  if (value.empty()) {
    result += text.substr(static_cast<size_t>(from - 1));
    position = to;
    return;
  }
  result += WrittenText(value);
  // The search goes on right behind what was written: a deleted span leaves the position in
  // front of the text that followed it, so a context is never found across the place of the
  // deletion (the text before it was searched already).
  position = static_cast<int>(result.size());
  if (to < len) result += text.substr(static_cast<size_t>(to));
}

void BuildReplacement(const TReplacePat1& pattern, const TLineText& line, int& position, TLinePatch& patch,
                      const TStringList& groups) {
  ReplaceStatus.clear();
  SetcnPending = false;
  RefusedChar = -1;
  if (EDR) EDR->GroupExpressionEvaluated = false;
  patch.From = patch.OldLength = 0;
  patch.Text.clear();
  // What the record's OutputLine stood for when the build began (a replacement inside a
  // replacement runs inside the build around it).
  const TOutputLineStand before = CurrentOutputLineStand();
  Builder b(pattern, line, position, groups);
  const bool ok = b.Run();
  BuildGroupList = nullptr;
  BuildLineRef = nullptr;
  BuildPositionRef = nullptr;
  // A failed build leaves OutputLine as its statements left it; a build that ends well hands its
  // text to the caller, for which OutputLine stands from now on.
  EndBuildStand(b.b_, ok && b.b_.Refused < 0, before);
  if (b.b_.Refused >= 0) {
    // Nothing of the find is written; the search goes on behind it.
    RefusedChar = b.b_.Refused;
    ReplaceStatus.clear();
    int from = 0, to = 0;
    if (!groups.Empty() && ReadSpan(groups[groups.Count() - 1], from, to)) position = std::max(position, to);
    return;
  }
  if (!ok) {
    FailurePath(line, b.error_, b.b_.RangeError);
    return;
  }
  if (b.b_.EndBuild) {
    int from = 0, to = 0;
    if (!groups.Empty() && ReadSpan(groups[groups.Count() - 1], from, to)) b.b_.Position = to;
  }
  const TWorkText& work = b.b_.WorkText;
  position = b.b_.Position;
  // Neither what was written nor the found context is searched again in this pass over the line:
  // a replacement that writes text around its own find ("<#1>", "$") would find it there without
  // end.
  if (!SetstPending) {
    position = std::max(position, b.b_.WrittenEnd);
    int from = 0, to = 0;
    if (!groups.Empty() && ReadSpan(groups[groups.Count() - 1], from, to))
      position = std::max(position, std::min(WorkingEnd(b.b_.Edits, to), work.size()));
  }
  patch.From = work.From();
  patch.OldLength = work.OldLength();
  patch.Text = work.Text();
}

void BuildReplacement(const TReplacePat1& pattern, const std::string& line, int& position, std::string& result,
                      const TStringList& groups) {
  TLinePatch patch;
  BuildReplacement(pattern, TLineText(line), position, patch, groups);
  ApplyPatch(line, patch, result);
}

void ApplyPatch(const TLineText& line, const TLinePatch& patch, std::string& result) {
  std::string made;
  made.reserve(line.size() + patch.Text.size() - static_cast<size_t>(patch.OldLength));
  line.AppendTo(made, 0, static_cast<size_t>(patch.From));
  made += patch.Text;
  line.AppendTo(made, static_cast<size_t>(patch.From + patch.OldLength));
  AddLineWork(static_cast<std::int64_t>(made.size()));
  result.swap(made);
}

// ---- The working text of a build ----

void TWorkText::Start(const TLineText& input) {
  in_ = input;
  win_.clear();
  lo_ = inLength_ = 0;
  open_ = false;
}

char TWorkText::operator[](int i) const {
  const int hi = lo_ + static_cast<int>(win_.size());
  if (i < lo_) return in_[static_cast<size_t>(i)];
  if (i < hi) return win_[static_cast<size_t>(i - lo_)];
  return in_[static_cast<size_t>(i - hi + lo_ + inLength_)];
}

std::string TWorkText::substr(int pos, int n) const {
  const int end = std::min(pos + std::max(n, 0), size());
  std::string s;
  if (pos >= end) return s;
  s.reserve(static_cast<size_t>(end - pos));
  const int hi = lo_ + static_cast<int>(win_.size());
  // In front of the window, in it, behind it.
  if (pos < lo_) in_.AppendTo(s, static_cast<size_t>(pos), static_cast<size_t>(std::min(end, lo_) - pos));
  if (end > lo_ && pos < hi) {
    const int a = std::max(pos, lo_), b = std::min(end, hi);
    s.append(win_, static_cast<size_t>(a - lo_), static_cast<size_t>(b - a));
  }
  if (end > hi) {
    const int a = std::max(pos, hi);
    in_.AppendTo(s, static_cast<size_t>(a - hi + lo_ + inLength_), static_cast<size_t>(end - a));
  }
  return s;
}

void TWorkText::Widen(int a, int b) {
  const int size = this->size();
  a = std::clamp(a, 0, size);
  b = std::clamp(b, a, size);
  if (!open_) {
    open_ = true;
    lo_ = a;
    inLength_ = b - a;
    win_.clear();
    in_.AppendTo(win_, static_cast<size_t>(a), static_cast<size_t>(b - a));
    AddLineWork(b - a);
    return;
  }
  if (a < lo_) {
    // In front of the window the working text is the input line.
    std::string front = in_.substr(static_cast<size_t>(a), static_cast<size_t>(lo_ - a));
    AddLineWork(lo_ - a + static_cast<int>(win_.size()));
    win_.insert(0, front);
    inLength_ += lo_ - a;
    lo_ = a;
  }
  const int hi = lo_ + static_cast<int>(win_.size());
  if (b > hi) {
    // Behind it, the input line moved by what the window grew.
    const int from = lo_ + inLength_;
    in_.AppendTo(win_, static_cast<size_t>(from), static_cast<size_t>(b - hi));
    AddLineWork(b - hi);
    inLength_ += b - hi;
  }
}

void TWorkText::replace(int pos, int n, const std::string& text) {
  Widen(pos, pos + n);
  win_.replace(static_cast<size_t>(pos - lo_), static_cast<size_t>(n), text);
  AddLineWork(lo_ + static_cast<int>(win_.size()) - pos);
}

std::string& TWorkText::Whole() {
  Widen(0, size());
  return win_;
}

bool TWorkText::Changed() const {
  if (!open_) return false;
  if (static_cast<int>(win_.size()) != inLength_) return true;
  AddLineWork(inLength_);
  for (int i = 0; i < inLength_; ++i)
    if (win_[static_cast<size_t>(i)] != in_[static_cast<size_t>(lo_ + i)]) return true;
  return false;
}

bool TWorkText::operator==(const std::string& text) const {
  if (static_cast<int>(text.size()) != size()) return false;
  for (int i = 0; i < size(); ++i)
    if ((*this)[i] != text[static_cast<size_t>(i)]) return false;
  return true;
}

void TWorkText::CopyTo(std::string& out) const { ApplyPatch(in_, TLinePatch{lo_, inLength_, win_}, out); }

void TWorkText::Make(const TLinePatch& patch) {
  Start(in_);
  open_ = true;
  lo_ = patch.From;
  inLength_ = patch.OldLength;
  win_ = patch.Text;
}

int BuildRefusedChar() { return RefusedChar; }

void RefuseBuildChar(int c) { RefusedChar = c; }

void NoteRowError(const std::string& line, const std::string& error, const std::string& rangeError) {
  if (!EDR) return;
  const std::string lineNo = EDR->CurrentFileParts && EDR->CurrentFileParts->Count() > 2
                                 ? (*EDR->CurrentFileParts)[2]
                                 : std::to_string(EDR->LineNumber);
  const std::vector<std::string> lines = {TranslateStr("~~Строка: ") + lineNo, TranslateStr("Ошибка редактирования:"),
                                          std::string(22, '~'), line, error};
  if (EDR->ProtocolKind == 1) {
    for (const std::string& l : lines) AppendProtocolLine(l);
    if (!rangeError.empty()) AppendProtocolLine("( " + rangeError + " )");
    AppendProtocolLine("");
    return;
  }
  if (!EDR->FileProtocolLines) EDR->FileProtocolLines = std::make_unique<TStringList>();
  for (const std::string& l : lines) EDR->FileProtocolLines->Add(l);
  EDR->FileProtocolLines->Add("");
}

// ---- The working state of a build ----

int WorkingPos(const TReplaceBuild& build, int p) {
  int shift = 0;
  for (const TBuildEdit& e : build.Edits)
    if (e.to < p) shift += e.delta;
  return p + shift;
}

void WorkingSpan(const TReplaceBuild& build, int from, int to, int& workFrom, int& workTo) {
  workFrom = WorkingPos(build, from);
  workTo = WorkingEnd(build.Edits, to);
}

int WorkingEnd(const std::vector<TBuildEdit>& edits, int to) {
  int shift = 0;
  for (const TBuildEdit& e : edits)
    if (e.to < to || (e.to == to && e.from <= to)) shift += e.delta;
  return to + shift;
}

void NoteWritten(int& writtenEnd, int workFrom, int oldLength, int newLength) {
  const int a = workFrom - 1, oldEnd = a + oldLength;
  if (writtenEnd >= oldEnd) writtenEnd += newLength - oldLength;  // written before: it moves
  else if (writtenEnd > a) writtenEnd = a;                          // partly overwritten
  if (newLength > 0) writtenEnd = std::max(writtenEnd, a + newLength);
}

void NoteBuildEdit(TReplaceBuild& build, int from, int to, int newLength) {
  auto& edits = build.Edits;
  // Edits inside the span are part of its new length now; insertions at its edges stay.
  edits.erase(std::remove_if(edits.begin(), edits.end(),
                             [&](const TBuildEdit& e) {
                               return e.from >= from && e.from <= to && e.to >= from && e.to <= to;
                             }),
              edits.end());
  edits.push_back({from, to, newLength - (to - from + 1)});
  build.Shift = static_cast<int>(build.WorkText.size()) - static_cast<int>(build.InputLine.size());
}
