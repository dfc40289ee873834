// The statements of a group expression at work on a replacement build: the value of each
// statement and its placement into groups, the whole line, the edit block, archive cells,
// system variables and lists; block-function statements with their prepared arguments.
#include <algorithm>
#include <array>
#include <vector>

#include "context/BlockFunctions.h"
#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/Expression.h"
#include "context/ExpressionForms.h"
#include "context/GroupExpression.h"
#include "context/LanguageHooks.h"
#include "context/LineRanges.h"
#include "context/RecordLines.h"
#include "context/ReplaceBuilder.h"
#include "context/RowConditions.h"
#include "context/Substitution.h"
#include "foundation/EditRec.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

const std::string kEmptyMark = "\"\"";

// ---- Spans of the group list ------------------------------------------------------------------

struct Span {
  int index = -1;  // index of the span item in the group list
  int from = 0, to = 0;
};

bool ParseSpan(const std::string& item, int& from, int& to) {
  const size_t bar = item.find('|');
  return bar != std::string::npos && ParseIntText(item.substr(0, bar), from) &&
         ParseIntText(item.substr(bar + 1), to);
}

// The span of group n in the list, or false when the list holds no such group.
bool GroupSpan(const TStringList* groups, int n, Span& span) {
  if (!groups) return false;
  const int i = groups->IndexOf(">" + std::to_string(n));
  if (i < 0 || i + 1 >= groups->Count()) return false;
  span.index = i + 1;
  return ParseSpan((*groups)[i + 1], span.from, span.to);
}

// The first group of the list (the first that took part in the match).
bool FirstGroupSpan(const TStringList* groups, Span& span) {
  if (!groups) return false;
  for (int i = 0; i + 1 < groups->Count(); ++i)
    if (!(*groups)[i].empty() && (*groups)[i][0] == '>') {
      span.index = i + 1;
      return ParseSpan((*groups)[i + 1], span.from, span.to);
    }
  return false;
}

// The group's text as the line holds it; empty for a group that matched nothing.
std::string SpanText(const TLineText& line, const Span& s) {
  if (s.from < 1 || s.to < s.from || s.from > static_cast<int>(line.size())) return {};
  return line.substr(static_cast<size_t>(s.from - 1), static_cast<size_t>(s.to - s.from + 1));
}

// The shift of every group written before: the running shift at the time it was written is
// kept per group number in the sorted list.
void NoteGroupShift(TReplaceBuild& b, int group) {
  const std::string key = std::to_string(group) + " ";
  for (int i = 0; i < b.GroupShifts.Count(); ++i)
    if (b.GroupShifts[i].rfind(key, 0) == 0) {
      b.GroupShifts.Delete(i);
      break;
    }
  b.GroupShifts.Add(key + std::to_string(b.Shift));
  std::sort(b.GroupShifts.Items().begin(), b.GroupShifts.Items().end(),
            [](const TStringList::Item& x, const TStringList::Item& y) { return x.Str < y.Str; });
}

// ---- Substitution helpers ---------------------------------------------------------------------

std::string SysVars(const std::string& t) {
  std::string r;
  SubstituteSystemVariables(t, r, false);
  return r;
}

// Parameters followed by quoting, as the block-function arguments take them.
bool Params(const TReplaceBuild& b, std::string& t) {
  std::string r;
  if (!Raise(SubstituteParameters(b.Groups, b.InputLine, "-1", t, r, false, true, nullptr))) return false;
  QuoteText(r);
  t = r;
  return true;
}

bool Markers(const TReplaceBuild& b, std::string& t) {
  if (t.find("_{") == std::string::npos && t.find("}_") == std::string::npos) return true;
  std::string r;
  if (!Raise(SubstitutePositionMarkers(b.Groups, b.InputLine, t, nullptr, r))) return false;
  t = r;
  return true;
}

bool StartsNoCase(const std::string& t, const char* w) { return LowerAscii(t).rfind(w, 0) == 0; }

// The arguments of a call "name(a, b, ...)" split at the commas outside quotes and brackets.
struct CallText {
  std::string head;  // up to and with the "("
  std::vector<std::string> args;
  std::string tail;  // from the closing ")"
};

bool SplitCall(const std::string& s, CallText& c) {
  const size_t open = s.find('(');
  const size_t close = s.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  c.head = s.substr(0, open + 1);
  c.tail = s.substr(close);
  const std::string inner = s.substr(open + 1, close - open - 1);
  c.args.clear();
  bool quoted = false;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    const char ch = inner[i];
    if (ch == '"') quoted = !quoted;
    else if (!quoted && ch == '(') ++depth;
    else if (!quoted && ch == ')') --depth;
    else if (!quoted && depth == 0 && ch == ',') {
      c.args.push_back(inner.substr(start, i - start));
      start = i + 1;
    }
  }
  c.args.push_back(inner.substr(start));
  return true;
}

std::string JoinCall(const CallText& c) {
  std::string r = c.head;
  for (size_t i = 0; i < c.args.size(); ++i) r += (i ? "," : "") + c.args[i];
  return r + c.tail;
}

bool LooksNumeric(const std::string& t) {
  std::string s = Trim(t);
  char found = 0;
  return IsIntegerText(s) || NormalizeNumberText(s, &found);
}

// The arguments of a block-function statement prepared as its group needs them.
bool PrepareBlockStatement(const TReplaceBuild& b, int code, std::string& statement) {
  if (code == 11) return Markers(b, statement);
  if (code == 13) return true;
  CallText c;
  if (!SplitCall(statement, c)) return true;  // the parser reports the malformed call
  auto& a = c.args;
  const size_t n = a.size();
  auto arg = [&](size_t k) -> std::string& { return a[k - 1]; };
  auto sysvarsIf = [&](size_t k) { arg(k) = SysVars(arg(k)); };
  auto sysvarsAndParams = [&](size_t k) {
    sysvarsIf(k);
    return arg(k).find('{') == std::string::npos || Params(b, arg(k));
  };
  switch (code) {
    case 12:  // blockfile
      for (size_t k = 2; k <= 3 && k <= n; ++k)
        if (Trim(arg(k)).rfind('"', 0) == 0) sysvarsIf(k);
      for (size_t k = 4; k <= n; ++k) {
        if (!sysvarsAndParams(k)) return false;
        if (Trim(arg(k)).empty() && (k <= 7 || k == n)) arg(k) = "@";
      }
      break;
    case 14:  // blockoper
      if (n >= 3) {
        arg(2) = SysVars(Trim(arg(2)));
        const std::string low = LowerAscii(Unquote(arg(2)));
        if (low.rfind("sysvar", 0) != 0 && low.rfind("syslist", 0) != 0 && !Markers(b, arg(2))) return false;
        for (size_t k = 4; k <= n; ++k) {
          sysvarsIf(k);
          if (!Markers(b, arg(k))) return false;
        }
      }
      break;
    case 15:  // blockconv
      if (n >= 2) sysvarsIf(2);
      break;
    case 16: {  // blocklexm
      for (size_t k = 1; k <= 3 && k <= n; ++k) arg(k) = Trim(arg(k));
      if (n >= 3 && arg(3).empty() && LowerAscii(Unquote(arg(1))) != "artlex") arg(3) = arg(2);
      if (n >= 2 && LowerAscii(arg(2)).find("sysvar") != std::string::npos) {
        std::string r;
        if (!Raise(SubstituteParameters(b.Groups, b.InputLine, "-1", arg(2), r, false, true, nullptr))) return false;
        arg(2) = r;
        if (r.find(',') != std::string::npos) QuoteText(arg(2));
      }
      if (n >= 3 && arg(3).rfind('{', 0) == 0) sysvarsIf(3);
      if (n >= 4) {
        std::string tail;
        for (size_t k = 4; k <= n; ++k) tail += (k > 4 ? "," : "") + arg(k);
        std::string r;
        if (!Raise(SubstituteParameters(b.Groups, b.InputLine, "-1", tail, r, false, true, nullptr))) return false;
        CallText t{"(", {}, ")"};
        SplitCall("(" + r + ")", t);
        for (size_t k = 4; k <= n && k - 4 < t.args.size(); ++k) arg(k) = Trim(t.args[k - 4]);
        for (size_t k = 4; k <= n && k <= 7; ++k) {
          if ((k == 5 || k == 6) && LowerAscii(arg(k)).rfind("sys", 0) == 0) sysvarsIf(k);
          const bool quoteNow = (k == 4 || k == 7) && (arg(k).find('[') != std::string::npos || LooksNumeric(arg(k)));
          if (!quoteNow && !arg(k).empty() && arg(k) != kEmptyMark) {
            std::string v = arg(k);
            if (!Raise(EvaluateExpression(v, true, true, true))) return false;
            arg(k) = v;
          }
          if (k == 4 || k == 7) QuoteText(arg(k));
        }
      }
      break;
    }
    case 17:  // blockfind
      if (n > 5) {
        sysvarsIf(4);
        sysvarsIf(5);
      } else {
        for (size_t k = 4; k <= n; ++k) sysvarsIf(k);
      }
      if (n >= 2 && !sysvarsAndParams(2)) return false;
      break;
    case 18:  // blockeval
      if (n >= 1) sysvarsIf(1);
      break;
    case 19:  // blockinfo
      if (n >= 1) sysvarsIf(1);
      break;
    case 20:  // blocklist
      if (n >= 1 && LowerAscii(arg(1)).find("text") == std::string::npos) {
        if (n >= 2 && !sysvarsAndParams(2)) return false;
        for (size_t k = 4; k <= n; ++k) sysvarsIf(k);
      }
      break;
    case 21:  // blockform
      for (size_t k = 4; k <= n; ++k) sysvarsIf(k);
      if (n >= 2 && !sysvarsAndParams(2)) return false;
      break;
    case 22:  // blocknumb
      for (size_t k = 1; k <= 2 && k <= n; ++k)
        if (!sysvarsAndParams(k)) return false;
      if (n >= 3) sysvarsIf(3);
      break;
    case 23:  // blockorfg
      for (size_t k = 1; k <= 2 && k <= n; ++k) {
        if (!sysvarsAndParams(k)) return false;
        const std::string low = LowerAscii(Unquote(Trim(arg(k))));
        if (low.rfind("leftlist", 0) == 0 || low.rfind("rightlist", 0) == 0) {
          std::string line;
          if (!GetSideListRef(low, line) || line.empty()) {
            RaiseContextError({ContextErrorCode::SideListLine});
            return false;
          }
          arg(k) = QuoteAlways(line);
        }
      }
      if (n >= 3) sysvarsIf(3);
      break;
    default:
      break;
  }
  statement = JoinCall(c);
  return true;
}

// ---- One statement ----------------------------------------------------------------------------

struct Statement {
  std::string text;      // the value part
  int code = 0;          // block-function code
  TGroupPlace place;
  bool explicitPlace = false;
};

bool Fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

// Evaluates the statement's expression into value.
bool EvaluateStatement(TReplaceBuild& b, const Statement& st, PlaceKind target, std::string& value,
                       std::string& error) {
  std::string t = st.text;
  if (st.code == 0) {
    if (target == PlaceKind::EditBlock) {
      if (!Markers(b, t)) return Fail(error, StructureErrorText(st.text));
      std::string r;
      if (!Raise(SubstituteParameters(b.Groups, b.InputLine, "-1", t, r, true, false, nullptr)))
        return Fail(error, StructureErrorText(st.text));
      t = r;
    } else {
      if (!Markers(b, t)) return Fail(error, StructureErrorText(st.text));
      if (StartsNoCase(t, "loop")) {
        t = SysVars(t);
      } else {
        std::string r;
        if (!Raise(SubstituteParameters(b.Groups, b.InputLine, "-1", t, r, true, false, nullptr)))
          return Fail(error, StructureErrorText(st.text));
        t = r;
      }
    }
    for (size_t i = 0; i + 1 < t.size(); ++i)
      if (t[i] == '&' && t[i + 1] >= '0' && t[i + 1] <= '9') {
        std::string r;
        if (!Raise(SubstituteListLine(t, r))) return Fail(error, StructureErrorText(st.text));
        t = r;
        break;
      }
  }
  TExpressTree tree;
  int pos = 1;
  tree.ExprParenDepth = 0;
  std::string parsed = t;
  if (!Raise(ParseContextExpression(tree, parsed, pos, true, true, false, false))) return Fail(error, StructureErrorText(st.text));
  if (tree.ExprParenDepth != 0) {
    RaiseContextError({ContextErrorCode::ReplaceBracket, "", 0, st.text, 1});
    return Fail(error, StructureErrorText(st.text));
  }
  if (EDR) StandForWorkText(b);
  std::string v = parsed;
  if (TExpress* root = tree.Root()) {
    if (!Raise(EvalExpressionNode(*root, v, true))) return Fail(error, StructureErrorText(st.text));
  }
  FreeExpressionTree(tree);
  DollarToLineBreaks(v, value);
  if (EDR) EDR->GroupExpressionEvaluated = true;
  return true;
}

// The value as ReplaceAtPositions writes it: the empty-text mark empties, a quoted value loses
// its quotes and has its "#13#10" decoded.
std::string WrittenValue(const std::string& value) {
  if (value == kEmptyMark) return {};
  if (value.size() > 1 && value[0] == '"') {
    std::string v = DecodeLineBreaks(value);
    v = Unquote(std::move(v), true);
    return v;
  }
  return value;
}

// A computed value goes into the line as WrittenText; a copy of a group's text (copy) as it is.
void PlaceIntoGroup(TReplaceBuild& b, const Span& span, int group, const std::string& value,
                    const TGroupPlace& place, bool copy) {
  if (span.from < 1) return;  // a group that matched nothing has no place in the line
  int wf = 0, wt = 0;
  WorkingSpan(b, span.from, span.to, wf, wt);
  const int size = b.WorkText.size();
  if (wf < 1 || wf > size + 1 || wt < wf - 1 || wt > size) return;
  const std::string current = b.WorkText.substr(wf - 1, wt - wf + 1);
  std::string written;
  if (!place.hasRange && !place.wordRange && place.mode == PlaceMode::Replace) {
    // The plain case: the group's whole span takes the value; an empty value leaves it.
    if (value.empty()) return;
    written = copy ? value : WrittenText(value);
  } else {
    written = PlaceInText(current, copy ? value : WrittenText(value), place);
  }
  b.WorkText.replace(wf - 1, static_cast<int>(current.size()), written);
  NoteWritten(b.WrittenEnd, wf, static_cast<int>(current.size()), static_cast<int>(written.size()));
  NoteBuildEdit(b, span.from, span.to, static_cast<int>(written.size()));
  b.LastTarget = span.index;
  NoteGroupShift(b, group);
  if (EDR) {
    EDR->MatchStart = wf;
    EDR->MatchShift = static_cast<int>(written.size());
    EDR->MatchCount = static_cast<int>(written.size());
  }
  b.Position = written.empty() ? std::min(b.Position, b.WorkText.size())
                               : wf + static_cast<int>(written.size()) - 1;
}

bool PlaceValue(TReplaceBuild& b, const Statement& st, PlaceKind kind, int number, const Span& span,
                const std::string& value, bool copy) {
  const TGroupPlace& p = st.place;
  switch (kind) {
    case PlaceKind::Archive:
    case PlaceKind::AllArchive: {
      std::string v = value;
      v = Unquote(std::move(v), true);
      if (v == kEmptyMark) v.clear();
      if (kind == PlaceKind::Archive) EnsureArchiveCells(number);
      const int first = kind == PlaceKind::Archive ? number : 1;
      const int last = kind == PlaceKind::Archive ? number : ArchiveCells.Count();
      for (int c = first; c <= last; ++c) ArchiveCells[c - 1] = PlaceInText(ArchiveCells[c - 1], v, p);
      return true;
    }
    case PlaceKind::SysVar: {
      while (SysVarValues.Count() <= number) SysVarValues.Add("");
      SysVarValues[number] = PlaceInText(SysVarValues[number], WrittenValue(value.empty() ? kEmptyMark : value), p);
      return true;
    }
    case PlaceKind::SysList: {
      int index = -1;
      std::string numberText;
      if (!ReadSysListRef("syslist" + std::to_string(number), index, numberText, 1) || index < 0) return false;
      SysListRegistry->List(index).SetText(WrittenValue(value.empty() ? kEmptyMark : value));
      return true;
    }
    case PlaceKind::EditBlock: {
      if (!EDR) return false;
      if (!EDR->BlockList) EDR->BlockList = std::make_unique<TStringList>();
      TStringList& lines = *EDR->BlockList;
      std::string inside, after, before;
      GetLinesText(&lines, p.l1, p.l2, inside, false);
      GetTextOutsideRange(&lines, p.l1, p.l2, after, before, false);
      const std::string placed = PlaceInText(inside, WrittenValue(value), p);
      std::string all = before;
      for (const std::string& part : {placed, after}) {
        if (part.empty()) continue;
        if (!all.empty() && all.size() >= 2 && all.compare(all.size() - 2, 2, "\r\n") != 0) all += "\r\n";
        all += part;
      }
      lines.SetText(all);
      return true;
    }
    case PlaceKind::Line: {
      const std::string v = copy ? value : WrittenText(value);
      std::string& w = b.WorkText.Whole();
      if (p.mode != PlaceMode::Replace) {
        int from = 0, to = 0;
        RangeSpan(w, p, from, to);
        const size_t at = p.mode == PlaceMode::Before ? static_cast<size_t>(from - 1)
                                                      : static_cast<size_t>(std::max(to, from - 1));
        w.insert(at, v);
        NoteWritten(b.WrittenEnd, static_cast<int>(at) + 1, 0, static_cast<int>(v.size()));
        if (EDR) {
          EDR->MatchStart = static_cast<int>(at) + 1;
          EDR->MatchShift = 1;
        }
        b.Position = static_cast<int>(at + v.size());
      } else {
        if (value.empty()) return true;
        const bool addBreak = p.hasRange ? (ContextHasCR || ContextHasLF) : LineEndsCRLF;
        const int before = static_cast<int>(w.size());
        w = PlaceInText(w, v, p);
        if (addBreak && (w.size() < 2 || w.compare(w.size() - 2, 2, "\r\n") != 0)) w += "\r\n";
        NoteWritten(b.WrittenEnd, 1, before, static_cast<int>(w.size()));
        if (EDR) {
          EDR->MatchStart = 1;
          EDR->MatchShift = static_cast<int>(w.size());
          SetRunInputLine(w);
        }
        b.Position = static_cast<int>(w.size());
      }
      // The whole line is one edit now: the group spans keep their input positions.
      NoteBuildEdit(b, 1, static_cast<int>(b.InputLine.size()), static_cast<int>(w.size()));
      return true;
    }
    case PlaceKind::Group:
    case PlaceKind::AllGroups:
      PlaceIntoGroup(b, span, number, value.empty() ? kEmptyMark : value, p, copy);
      return true;
  }
  return true;
}

// A computed text cannot tell the characters it carries over from the file's text: in a KOI8-R or
// 866 file a byte that stands in for one of the file's own characters (box drawing) is also the
// Windows-1251 character that the code page lacks ("»"), which a constant, a variable or a block
// function gives. So a computed value holding such a byte is refused for the file; what a plain
// group reference copies is the file's own text.
bool RefusedValue(TReplaceBuild& b, const std::string& value, std::string& error) {
  const int lacking = FirstCharTextPageLacks(WrittenValue(value));
  if (lacking < 0) return false;
  b.Refused = lacking;
  error.clear();
  return true;
}

// The first character a block function's line holds more often than the line before it did that
// the code page of the file's text lacks (a nested build that refused one gives it), -1 when none.
int CharAddedThatPageLacks(const std::string& before, const std::string& after) {
  if (BuildRefusedChar() >= 0) return BuildRefusedChar();
  if (ContextTextPage() == CyrPage::Win || before == after) return -1;
  std::array<int, 256> count{};
  for (const char c : before) ++count[static_cast<unsigned char>(c)];
  for (const char c : after) --count[static_cast<unsigned char>(c)];
  for (const char c : after) {
    const auto u = static_cast<unsigned char>(c);
    if (count[u] < 0 && FirstCharTextPageLacks(std::string(1, c)) >= 0) return u;
  }
  return -1;
}

// Whether two working texts over the same input line hold the same characters: outside both
// windows both are the input line (behind them moved alike, their lengths being equal).
bool SameWorkText(const TWorkText& a, const TWorkText& b) {
  if (a.size() != b.size()) return false;
  const int from = std::min(a.From(), b.From());
  const int to = std::max(a.From() + static_cast<int>(a.Text().size()), b.From() + static_cast<int>(b.Text().size()));
  for (int i = from; i < to && i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// CharAddedThatPageLacks over two working texts of the same input line: the characters they hold
// differ only in their windows.
int CharAddedThatPageLacks(const TWorkText& before, const TWorkText& after, const TLineText& input) {
  if (BuildRefusedChar() >= 0) return BuildRefusedChar();
  if (ContextTextPage() == CyrPage::Win || SameWorkText(before, after)) return -1;
  std::array<int, 256> count{};
  auto add = [&](const TWorkText& w, int sign) {
    for (const char c : w.Text()) count[static_cast<unsigned char>(c)] += sign;
    for (int i = 0; i < w.OldLength(); ++i) count[static_cast<unsigned char>(input[static_cast<size_t>(w.From() + i)])] -= sign;
  };
  add(before, 1);
  add(after, -1);
  std::array<bool, 256> lacking{};
  bool any = false;
  for (int u = 0; u < 256; ++u)
    if (count[static_cast<size_t>(u)] < 0 && FirstCharTextPageLacks(std::string(1, static_cast<char>(u))) >= 0)
      lacking[static_cast<size_t>(u)] = any = true;
  if (!any) return -1;
  for (int i = 0; i < after.size(); ++i) {
    const auto u = static_cast<unsigned char>(after[i]);
    if (lacking[u]) return u;
  }
  return -1;
}

bool RunStatement(TReplaceBuild& b, int k, const std::string& raw, bool queueEmpty, std::string& error) {
  ArchiveCellTarget = false;
  Statement st;
  st.text = raw;
  const std::vector<std::string> parts = [&] {
    std::vector<std::string> v;
    bool quoted = false;
    for (size_t i = 0; i + 1 < raw.size(); ++i) {
      if (raw[i] == '"') quoted = !quoted;
      else if (!quoted && raw[i] == '/' && raw[i + 1] == '/') {
        v.push_back(raw.substr(0, i));
        v.push_back(raw.substr(i + 2));
        return v;
      }
    }
    return v;
  }();
  std::string place;
  if (!parts.empty()) {
    place = parts[1];
    if (!place.empty() && place[0] == ' ') return Fail(error, StructureErrorText(raw));
    if (place.rfind('{', 0) == 0) place = SysVars(place);
    if (place.find("_{") != std::string::npos || place.find("}_") != std::string::npos) {
      std::string r;
      if (!Raise(SubstitutePositionMarkers(b.Groups, b.InputLine, place, nullptr, r))) return Fail(error, StructureErrorText(raw));
      place = r;
    }
    std::string rangeError;
    if (!ParseGroupRange(place, rangeError)) {
      b.RangeError = rangeError;
      return Fail(error, StructureErrorText(raw));
    }
    st.text = Trim(parts[0]);
    st.explicitPlace = true;
  }
  if (StartsNoCase(st.text, "block") && st.text.find('&') != std::string::npos) {
    std::string r;
    if (!Raise(SubstituteListLine(st.text, r))) return Fail(error, StructureErrorText(raw));
    st.text = r;
  }
  st.code = BlockStatementCode(st.text);
  if (st.code) {
    if (!PrepareBlockStatement(b, st.code, st.text)) return Fail(error, StructureErrorText(raw));
  } else if (st.explicitPlace) {
    if (!DecodeGroupPlace(place, st.place)) return Fail(error, StructureErrorText(raw));
    ArchiveCellTarget = st.place.kind == PlaceKind::Archive || st.place.kind == PlaceKind::AllArchive;
  } else if (k == 10) {
    st.place.kind = PlaceKind::EditBlock;
  } else {
    st.place.kind = PlaceKind::Group;
    st.place.number = k;
  }

  // The targets: every group, one group, or one pass for the other places.
  std::vector<int> targets;
  if (st.code == 0 && st.place.kind == PlaceKind::AllGroups)
    for (int g = 1; g <= b.GroupCount; ++g) targets.push_back(g);
  else
    targets.push_back(st.place.number);
  // Writing the groups from the last to the first keeps the earlier spans valid.
  std::reverse(targets.begin(), targets.end());

  for (int target : targets) {
    Span span;
    const PlaceKind kind = st.code ? PlaceKind::Line : st.place.kind;
    if (st.code == 0 && (kind == PlaceKind::Group || kind == PlaceKind::AllGroups)) {
      if (!GroupSpan(b.Groups, target, span)) {
        if (kind == PlaceKind::AllGroups || st.text == "*") {
          if (!FirstGroupSpan(b.Groups, span)) return true;  // no group at all: nothing to place
        } else {
          return Fail(error, TranslateStr("Нет входного контекста группы ") + std::to_string(target));
        }
      }
    }
    // The value.
    std::string value;
    int n = 0;
    // A group's text copied from the line is written as the line holds it (a group that matched
    // nothing empties the place).
    bool copy = false;
    auto copied = [&](const Span& source) {
      value = SpanText(b.InputLine, source);
      copy = !value.empty();
      if (!copy) value = kEmptyMark;
      b.LastSource = source.index;
    };
    if (st.code == 0 && IsDigits(st.text) && ParseIntText(st.text, n)) {
      Span source;
      if (!GroupSpan(b.Groups, n, source))
        return Fail(error, TranslateStr("Нет выходного контекста группы ") + std::to_string(n));
      copied(source);
    } else if (st.code == 0 && st.text == "*") {
      Span source;
      if (!FirstGroupSpan(b.Groups, source)) return true;
      copied(source);
    } else if (!EvaluateStatement(b, st, kind, value, error)) {
      return false;
    } else if (st.code == 0 && kind != PlaceKind::Archive && kind != PlaceKind::AllArchive &&
               kind != PlaceKind::SysVar && kind != PlaceKind::SysList && RefusedValue(b, value, error)) {
      return false;
    }
    // The position after the last statement: the end of the found context.
    if (queueEmpty && b.Groups && b.Groups->Count() > 0 && !DropEmptyLine && !SetstPending) {
      Span whole, first;
      if (ParseSpan((*b.Groups)[b.Groups->Count() - 1], whole.from, whole.to) && FirstGroupSpan(b.Groups, first)) {
        const int length = whole.to - std::max(1, first.from) + 1;
        if (length > 0)
          b.Position = std::min(b.Position + length - 1, b.WorkText.size());
      }
    }
    if (st.code) {
      // A block function places nothing; the line is what it left: the working text, a
      // replacement inside the replacement made in the input line, or a line of its own.
      bool changed = false;
      const TOutputLineStand& left = OutputLineStand();
      if (left.Stands == TOutputLineStand::Patch && left.Input == &b.InputLine) {
        TWorkText made;
        made.Start(b.InputLine);
        made.Make(left.Made);
        const int lacking = CharAddedThatPageLacks(b.WorkText, made, b.InputLine);
        if (lacking >= 0) {
          b.Refused = lacking;
          error.clear();
          return false;
        }
        changed = !SameWorkText(made, b.WorkText);
        if (changed) {
          b.WorkText = made;
          NoteBuildEdit(b, 1, static_cast<int>(b.InputLine.size()), b.WorkText.size());
        }
      } else if (left.Stands != TOutputLineStand::Build || left.Input != &b.InputLine) {
        std::string before;
        b.WorkText.CopyTo(before);
        const std::string& after = RunOutputLine();
        const int lacking = CharAddedThatPageLacks(before, after);
        if (lacking >= 0) {
          b.Refused = lacking;
          error.clear();
          return false;
        }
        changed = after != before;
        if (changed) {
          b.WorkText.Assign(after);
          NoteBuildEdit(b, 1, static_cast<int>(b.InputLine.size()), b.WorkText.size());
        }
      } else if (BuildRefusedChar() >= 0) {
        b.Refused = BuildRefusedChar();
        error.clear();
        return false;
      }
      // Selection files, lexemes and the jumps of setcn and setst go on behind the found
      // context when they left the line as it was.
      const std::string low = LowerAscii(st.text);
      const bool movesOn = st.code == 11 || st.code == 16 ||
                           (st.code == 14 && (low.find("setst") != std::string::npos ||
                                              low.find("setcn") != std::string::npos));
      Span whole;
      if (movesOn && !changed && b.Groups && b.Groups->Count() > 0 &&
          ParseSpan((*b.Groups)[b.Groups->Count() - 1], whole.from, whole.to))
        b.Position = std::min(WorkingPos(b, whole.to + 1) - 1, b.WorkText.size());
      ReplaceStatus.clear();
      continue;
    }
    if (!PlaceValue(b, st, kind, target, span, value, copy)) return Fail(error, StructureErrorText(raw));
  }
  if (EDR) {
    EDR->StatementChangedLine = true;
    StandForWorkText(b);
  }
  b.Changed = b.WorkText.Changed();
  return true;
}

}  // namespace

bool RunGroupExpression(TReplaceBuild& build, int k, const std::string& spec, std::string& error) {
  error.clear();
  build.RangeError.clear();
  build.GroupSeen = true;
  std::string statements;
  if (spec == "*" || IsDigits(spec)) {
    statements = spec;
  } else {
    int number = TrueConditionNumber;
    if (!PrepareGroupStatements(spec, number, statements, error)) return false;
    TrueConditionNumber = number;
  }
  if (EDR) {
    EDR->MatchStart = -1;
    EDR->MatchShift = 0;
  }
  if (Trim(statements).empty()) {
    build.EndBuild = true;
    return true;
  }
  TStatementHooks hooks;
  hooks.EvalConditional = [](const std::string& statement, std::string& branch, bool& loop, bool& held) {
    branch = statement;
    if (!Raise(EvalCondOperator(branch))) return false;
    loop = CondOutcome.rfind("l:", 0) == 0;
    held = !CondOutcome.empty() && CondOutcome.back() == 't';
    CondOutcome.clear();
    return true;
  };
  hooks.RunStatement = [&build, k](const std::string& statement, bool queueEmpty, std::string& err) {
    return RunStatement(build, k, statement, queueEmpty, err);
  };
  return RunGroupStatements(statements, hooks, error);
}
