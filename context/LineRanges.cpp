// Line ranges, side lists, loop references, archive growth and the "{{...}}" finder.
#include "context/LineRanges.h"

#include <filesystem>
#include <system_error>

#include "context/LanguageHooks.h"
#include "context/Substitution.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

// Cuts runs of lines out of a string list and joins them into text, sends such text to the run's
// output, and fills references to window lists and script loops into a text. The functions that
// cut text resolve negative numbers against the list's count and leave the joining to
// GetLinesText, which yields empty text for a range that does not fit. CopyLinesToResult builds on
// it and relies on the caller handing the same `written` mark from call to call. SubstLoopRefs
// resolves side-list references first, through GetSideListRef and the SideLists model, and then
// walks the loop references.
TSideListModel SideLists;
const TKeptStartState kKeptForTests(SideLists);

namespace {

// Both forms of an empty item count, the bare one and the one carrying its own break; a line of
// blanks does not.
bool IsEmptyLine(const std::string& s) { return s.empty() || s == "\r\n"; }

// With 5 lines, -1 becomes 5 and -5 becomes 1; 0 stays 0 and -7 becomes -1, so a result below 1 is
// still possible.
int Absolute(int n, int count) { return n < 0 ? n + count + 1 : n; }

}  // namespace

// Both numbers are rewritten even when the call then fails. The test covers the upper end only.
ContextStatus NormalizeLineRange(const TStringList& list, int& from, int& to) {
  const int count = list.Count();
  from = Absolute(from, count);
  to = Absolute(to, count);
  if (count == 0 || (from <= count && to <= count)) return {};
  return ContextStatus::Failure();
}

void GetLinesText(const TStringList* list, int from, int to, std::string& text, bool skipEmpty) {
  text.clear();
  if (!list || list->Empty()) return;
  const int count = list->Count();
  from = Absolute(from, count);
  to = Absolute(to, count);
  if (from < 1 || to < 1 || from > count || to > count || to < from) return;
  // The lines to keep are collected first so that the last kept line is known: with skipEmpty, "a"
  // followed by an empty line gives "a" without a trailing break.
  std::vector<int> kept;
  for (int i = from; i <= to; ++i)
    if (!skipEmpty || !IsEmptyLine((*list)[i - 1])) kept.push_back(i);
  for (size_t k = 0; k < kept.size(); ++k) {
    const std::string& line = (*list)[kept[k] - 1];
    const bool last = k + 1 == kept.size();
    // This item is its own break; adding another would turn one empty line into two.
    if (line == "\r\n") {
      text += "\r\n";
    } else if (last) {
      text += line.empty() ? "\r\n" : line;
    } else {
      text += line + "\r\n";
    }
  }
}

void GetTextOutsideRange(const TStringList* list, int from, int to, std::string& after, std::string& before,
                         bool skipEmpty) {
  after.clear();
  before.clear();
  if (!list || list->Empty()) return;
  const int count = list->Count();
  from = Absolute(from, count);
  to = Absolute(to, count);
  if (to < from) return;
  // The clamp lets a range starting behind the end still deliver the whole list as `before`, where
  // GetLinesText would refuse the number.
  if (from > 1) GetLinesText(list, 1, std::min(from - 1, count), before, skipEmpty);
  if (to < count) GetLinesText(list, std::max(to + 1, 1), count, after, skipEmpty);
}

void GetTextAroundRange(const TStringList* list, int from, int to, bool inclusive, std::string& after,
                        std::string& before, bool skipEmpty) {
  after.clear();
  before.clear();
  if (!list || list->Empty()) return;
  const int count = list->Count();
  from = Absolute(from, count);
  to = Absolute(to, count);
  if (to < from) {
    // An empty range: with the flag everything but the last line lies before it; without the
    // flag it stands at the start, so everything lies after it.
    if (inclusive) GetLinesText(list, 1, count - 1, before, skipEmpty);
    else GetLinesText(list, 1, count, after, skipEmpty);
    return;
  }
  const int beforeLast = inclusive ? from : from - 1;
  const int afterFirst = inclusive ? to + 1 : to;
  if (beforeLast >= 1) GetLinesText(list, 1, std::min(beforeLast, count), before, skipEmpty);
  if (afterFirst <= count) GetLinesText(list, std::max(afterFirst, 1), count, after, skipEmpty);
}

// `written` counts lines while output is held and bytes when it goes to the file. Output beyond
// that mark is dropped before the new text is added, so a call without `update` leaves the mark
// where it was and the next call replaces what this one wrote. The shared cells at the end change
// only on success.
ContextStatus CopyLinesToResult(const TStringList* list, const std::string& outputFile, std::int64_t& written,
                                bool update, bool dropFinalBreak, bool skipEmpty, int to, int from) {
  // A failed write of the output is the run's input/output error 5 (access denied).
  const ContextStatus ioError = ContextError{ContextErrorCode::InputOutput, "", 5};
  std::string text;
  // Empty lines inside the range are kept here whatever skipEmpty says; that flag only decides
  // whether an entirely empty text is written.
  GetLinesText(list, from, to, text, false);
  if (dropFinalBreak && text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  const bool writeNothing = skipEmpty && text.empty();
  if (HoldOutputLines) {
    // The second condition stops the deletion at an empty list should `written` be negative.
    while (HeldOutputLines.Count() > written && HeldOutputLines.Count() > 0)
      HeldOutputLines.Delete(HeldOutputLines.Count() - 1);
    if (!writeNothing)
      for (const std::string& line : SplitLines(text)) HeldOutputLines.Add(line);
    if (update) written = HeldOutputLines.Count();
  } else {
    std::error_code ec;
    const auto path = ToFsPath(outputFile);
    if (std::filesystem::exists(path, ec)) {
      const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
      if (ec) return ioError;
      // The run's own output is cut back to what it holds of this result.
      if (written < size && !CutOwnFile(path, std::max<std::int64_t>(written, 0))) return ioError;
    }
    if (!writeNothing && !AppendToFile(outputFile, text)) return ioError;
    if (update) {
      // The size is read back from the file; if no file exists because nothing was written, the
      // query fails and the mark becomes 0.
      const auto size = std::filesystem::file_size(path, ec);
      written = ec ? 0 : static_cast<std::int64_t>(size);
    }
  }
  if (InBoundaryContexts) {
    BoundaryOutputWritten = true;
    if (EDR) EDR->NewOutputPending = false;
  }
  if (EDR && EDR->LineNumber == EDR->FileLineCount) BlockStartLine = EDR->LineNumber;
  return {};
}

// A true result with an empty value means the reference is well formed but has no line to offer:
// the window does not exist, the row is 0 or behind the end, or the line itself is empty.
// "leftlist:3" reads Left[2], and a missing row means row 1.
bool GetSideListRef(const std::string& reference, std::string& value) {
  value.clear();
  const std::string ref = Trim(reference);
  const std::string low = LowerCaseRu(ref);
  const bool left = low.rfind("leftlist", 0) == 0;
  if (!left && low.rfind("rightlist", 0) != 0) return false;
  std::string rest = Trim(ref.substr(left ? 8 : 9));
  int row = 1;
  if (!rest.empty()) {
    if (rest[0] != ':') return false;
    std::string num = Trim(rest.substr(1));
    if (LowerCaseRu(num).rfind("sysvar", 0) == 0) {
      // This local hides the output parameter, so the variable's text does not leak into the
      // caller's value.
      std::string value;
      SubstituteSystemVariables(num, value, false);
      num = Trim(Unquote(value, true));
    }
    const bool neg = !num.empty() && num[0] == '-';
    const std::string digits = neg ? num.substr(1) : num;
    // At most nine digits keep std::stoi within int.
    if (!IsDigits(digits) || digits.size() > 9) return false;
    row = std::stoi(digits) * (neg ? -1 : 1);
  }
  if (row < -1) return false;
  if (row == -1) {
    // Row -1 needs a current row; outside a list-driven position the reference is unusable.
    if (CurrentListRow <= 0) return false;
    row = CurrentListRow;
  }
  const std::vector<std::string>& list = left ? SideLists.Left : SideLists.Right;
  if (SideLists.Exists && row >= 1 && row <= static_cast<int>(list.size())) value = list[static_cast<size_t>(row - 1)];
  return true;
}

void ReportNoSideListLine() { RaiseContextError({ContextErrorCode::SideListLine}); }

namespace {

// Word n of a loop line (blanks collapsed; quote-aware when it holds a double quote).
std::string LoopWord(const std::string& line, int n) {
  std::string collapsed;
  for (char c : Trim(line)) {
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed += c;
  }
  const bool quoted = collapsed.find('"') != std::string::npos;
  const std::vector<std::string> words =
      quoted ? SplitQuoteAware(collapsed, " ") : SplitQuoteAware(collapsed, "\x01");
  std::vector<std::string> plain;
  if (!quoted) {
    size_t from = 0;
    while (from <= collapsed.size()) {
      size_t sp = collapsed.find(' ', from);
      plain.push_back(collapsed.substr(from, sp == std::string::npos ? std::string::npos : sp - from));
      if (sp == std::string::npos) break;
      from = sp + 1;
    }
  }
  const std::vector<std::string>& list = quoted ? words : plain;
  if (n < 1 || n > static_cast<int>(list.size())) return {};
  return quoted ? Unquote(list[static_cast<size_t>(n - 1)], true) : list[static_cast<size_t>(n - 1)];
}

// The reference runs to the next blank and takes that blank with it: "&leftlist:2 z" becomes the
// line directly followed by "z". An unusable reference is removed without an error; a usable one
// without text raises it.
void ReplaceFirstSideRef(std::string& text, const std::string& key) {
  const std::string low = LowerCaseRu(text);
  const size_t at = low.find("&" + key);
  if (at == std::string::npos) return;
  size_t end = text.find(' ', at);
  end = end == std::string::npos ? text.size() : end + 1;
  std::string value;
  const bool usable = GetSideListRef(text.substr(at + 1, end - at - 1), value);
  if (usable && value.empty()) ReportNoSideListLine();
  text.replace(at, end - at, value);
}

// Finds the lowest nonzero byte value absent from the text, so it can stand in for "&" and be
// turned back without touching other characters. Zero means that none is free.
char FreeMask(const std::string& text) {
  for (int c = 1; c < 256; ++c)
    if (text.find(static_cast<char>(c)) == std::string::npos) return static_cast<char>(c);
  return '\0';
}

void Unmask(std::string& text, char mask) {
  for (char& c : text)
    if (c == mask) c = '&';
}

}  // namespace

// Each "&" is either replaced or, when it cannot be resolved, masked so that the search does not
// meet it again; the masks become "&" again at the end. With the loop line "foo bar", "&1 and &2"
// becomes "fooand bar", since the blank ending a reference is consumed.
void SubstLoopRefs(const std::vector<TScriptLoop>& loops, int innermost, std::string& text) {
  if (text.find('&') == std::string::npos) return;
  ReplaceFirstSideRef(text, "leftlist");
  ReplaceFirstSideRef(text, "rightlist");
  int restarts = 0;
restart:
  const char mask = FreeMask(text);
  if (mask == '\0') return;  // every byte value is in use: nothing can be masked safely
  bool masked = false;
  size_t at;
  size_t from = 0;  // inserted values are data: the scan goes on behind them
  while ((at = text.find('&', from)) != std::string::npos) {
    from = at;
    size_t end = text.find(' ', at);
    // The field reaches to the next blank, so "&1,x" has the field "1,x", which is no number and
    // stays as written.
    const std::string field = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    auto keep = [&] {
      text[at] = mask;
      masked = true;
    };
    if (field.empty() || field[0] == '|') {
      keep();
      continue;
    }
    std::string n = field;
    const TScriptLoop* loop = innermost >= 0 && innermost < static_cast<int>(loops.size())
                                  ? &loops[static_cast<size_t>(innermost)]
                                  : nullptr;
    const size_t bar = field.find('|');
    if (bar != std::string::npos) {
      n = field.substr(0, bar);
      const std::string x = field.substr(bar + 1);
      if (IsDigits(x) && x.size() <= 9) {
        // An explicit number replaces the innermost loop as the choice. If no loop carries it, the
        // pointer stays null and the reference is kept.
        loop = nullptr;
        const int number = std::stoi(x);
        for (const TScriptLoop& l : loops)
          if (l.Number == number) {
            loop = &l;
            break;
          }
      } else {
        const std::string lx = LowerCaseRu(x);
        if (lx.find("sysfile") != std::string::npos || lx.find("leftlist") != std::string::npos ||
            lx.find("rightlist") != std::string::npos) {
          std::string ref = "&" + field;
          if (SubstituteListLineRef(ref)) {
            // Unlike a loop reference, a list-line reference leaves the blank behind it in place.
            text.replace(at, field.size() + 1, ref);
            from = at + ref.size();
            continue;
          }
        }
        keep();
        continue;
      }
    }
    if (!loop || !IsDigits(n) || n.size() > 9 || loop->Current < 0 || loop->Current >= loop->Values.Count() ||
        loop->Values[loop->Current].empty()) {
      keep();
      continue;
    }
    const int word = std::stoi(n);
    // Word 0 stands for the loop's current index, which counts from 0.
    const std::string value = word == 0 ? std::to_string(loop->Current) : LoopWord(loop->Values[loop->Current], word);
    const bool clash = masked && value.find(mask) != std::string::npos;
    // The masks must be turned back before the value goes in; afterwards its own bytes could not
    // be told from them. The scan then starts over with a mask free in the changed text, and the
    // count bounds these restarts.
    if (clash) Unmask(text, mask);
    const size_t refLen = field.size() + 1 + (end == std::string::npos ? 0 : 1);
    text.replace(at, refLen, value);
    from = at + value.size();
    if (clash && ++restarts < 64) goto restart;
    if (clash) return;
  }
  Unmask(text, mask);
}

void EnsureArchiveCells(int n) {
  while (ArchiveCells.Count() < n) ArchiveCells.Add("");
}

// In "a, {{1}} ,b" with start 4 the length is 5. Blanks around the argument are skipped, but a
// comma must follow on both sides, so an argument at either end of the text fails. Only the first
// "}}" from start is tried, and `length` is set only on success.
bool FindExprClose(const std::string& text, int start, int& length) {
  if (start < 1 || start > static_cast<int>(text.size())) return false;
  const size_t from = static_cast<size_t>(start - 1);
  const size_t close = text.find("}}", from);
  if (close == std::string::npos) return false;
  size_t b = from;
  while (b > 0 && text[b - 1] == ' ') --b;
  size_t a = close + 2;
  while (a < text.size() && text[a] == ' ') ++a;
  if (b == 0 || text[b - 1] != ',' || a >= text.size() || text[a] != ',') return false;
  length = static_cast<int>(close + 2 - from);
  return true;
}
